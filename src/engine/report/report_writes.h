#pragma once

#include "engine/report/report.h"

namespace vx {

// The report's operations change its state through this; only files of engine/report include it
// (scripts/check-includes.py keeps it so).
struct ReportWrites {
    static ReportState& of(Report& report) { return report.state_; }
};

} // namespace vx
