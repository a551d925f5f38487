#include "engine/results/results.h"

namespace vx {

Results::Results(Services services, TickClock& clock, ViewHandle& viewHandle, Setup& setupIn,
                 const std::string& shownClockText)
    : ComponentBase(services, clock, viewHandle), setup(setupIn), clockText(shownClockText) {}

} // namespace vx
