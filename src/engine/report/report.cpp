/*
 * Keeps references to the results and setup it draws; its own state starts default-constructed.
 */
#include "engine/report/report.h"

namespace vx {

Report::Report(Services services, TickClock& clock, ViewHandle& viewHandle,
               const Results& resultsIn, Setup& setupIn)
    : ComponentBase(services, clock, viewHandle), results(resultsIn), setup(setupIn) {}

} // namespace vx
