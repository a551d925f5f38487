#pragma once

#include "engine/component.h"
#include "engine/report/report_state.h"

namespace vx {

struct Results;
struct Setup;

// The report panel and the results plot: what the plot shows (ranges, the pre-scan curve, the
// single-frequency chart's labels), where its pen was left, and the Display menu's check mark.
// It reads the results and the setup it draws; it writes neither. Its own state others read as
// const; only the report's operations (report_writes.h) change it.
class Report : public ComponentBase {
public:
    Report(Services services, TickClock& clock, ViewHandle& viewHandle, const Results& resultsIn,
           Setup& setupIn);

    const ReportState& state() const { return state_; }

    const Results& results;
    // "REPORT RESULTS" validates the setup and shows the report panel through the setup's
    // operations.
    Setup& setup;

private:
    friend struct ReportWrites;
    ReportState state_;
};

} // namespace vx
