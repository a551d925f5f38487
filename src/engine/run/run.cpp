/*
 * Builds the run component and its data. The three run timers are created disabled with their
 * names and periods. Each assignment to the run state also sets the instruments' traffic phase to
 * the state's number.
 */
#include "engine/run/run.h"

#include "engine/instruments/instruments.h"

namespace vx {

Run::Run(Services services, TickClock& clock, ViewHandle& viewHandle, Instruments& instrumentsIn,
         Setup& setupIn, Results& resultsIn, Report& reportIn, const ShownClock& shownClock)
    : ComponentBase(services, clock, viewHandle), instruments(instrumentsIn), setup(setupIn),
      results(resultsIn), report(reportIn), clock(shownClock), s_(services, instrumentsIn) {}

RunData::RunData(Services services, Instruments& instruments)
    : state(instruments),
      singlePlotTimer(services.time.createTimer("singleplottimer", 1000, false)),
      eutPulseTimer(services.time.createTimer("eutpulse", 1000, false)),
      modulationTimer(services.time.createTimer("modtimer", 3000, false)) {}

// The value is stored first, so the phase follows the state just assigned.
RunStateValue& RunStateValue::operator=(RunState state) {
    value_ = state;
    setTrafficPhase(instruments_, int(state));
    return *this;
}

} // namespace vx
