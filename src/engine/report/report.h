#pragma once

#include "engine/component.h"
#include "engine/report/report_state.h"

namespace vx {

struct Results;
struct Setup;

// The report panel and the results plot: what the plot shows (ranges, the pre-scan curve, the
// single-frequency chart's labels), where its pen was left, and the Display menu's check mark.
// It reads the results and the setup it draws; it writes neither.
struct Report : ComponentBase, ReportState {
    Report(Services services, TickClock& clock, ViewHandle& viewHandle, const Results& resultsIn,
           Setup& setupIn);

    const Results& results;
    // "REPORT RESULTS" validates the setup and shows the report panel through the setup's
    // operations.
    Setup& setup;
};

} // namespace vx
