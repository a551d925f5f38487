/*
 * Constructs the lifecycle: it keeps references to the instruments, setup, results and run
 * components, and its data creates the start-up timer (2500 ms) and the clock timer (1000 ms) from
 * the services' time source.
 */
#include "engine/lifecycle/lifecycle_component.h"

namespace vx {

Lifecycle::Lifecycle(Services services, TickClock& clock, ViewHandle& viewHandle,
                     Instruments& instrumentsIn, Setup& setupIn, Results& resultsIn, Run& runIn)
    : ComponentBase(services, clock, viewHandle), instruments(instrumentsIn), setup(setupIn),
      results(resultsIn), run(runIn), s_(services) {}

LifecycleData::LifecycleData(const Services& services)
    : startupTimer(services.time.createTimer("starttimer", 2500, true)),
      clockTimer(services.time.createTimer("Clocktimer", 1000, true)) {}

} // namespace vx
