#include "engine/results/results.h"

namespace vx {

Results::Results(Services services, TickClock& clock, ViewHandle& viewHandle, Setup& setupIn,
                 Run& runIn, const ShownClock& shownClock)
    : ComponentBase(services, clock, viewHandle), setup(setupIn), run(runIn), clock(shownClock) {}

} // namespace vx
