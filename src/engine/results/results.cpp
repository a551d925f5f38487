/*
 * Builds the results component on its base and binds the setup, instruments and shown clock it
 * reads.
 */
#include "engine/results/results.h"

namespace vx {

Results::Results(Services services, TickClock& clock, ViewHandle& viewHandle, Setup& setupIn,
                 const Instruments& instrumentsIn, const ShownClock& shownClock)
    : ComponentBase(services, clock, viewHandle), setup(setupIn), instruments(instrumentsIn),
      clock(shownClock) {}

} // namespace vx
