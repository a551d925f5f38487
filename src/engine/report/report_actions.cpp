/*
 * Carries out the report panel's buttons and the Display toggles. Range choices and REPORT RESULTS
 * go through the setup's operations. The pre-scan and field-warning flags are flipped in the
 * report's own state through ReportWrites. The controls are repainted after each of these, and the
 * pre-scan toggle also asks for the plot to be redrawn.
 */
#include "engine/report/report_actions.h"

#include "engine/report/report.h"
#include "engine/report/report_writes.h"
#include "engine/results/results.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"

namespace vx {

namespace {

void repaint(Report& report) {
    report.view().controlsChanged();
}

void selectPlotRange(Report& report, int range) {
    choosePlotRange(report.setup, range);
}

} // namespace

void showReportResults(Report& report) {
    showResultsReport(report.setup);
    repaint(report);
}

void plotRangeTo1GHz(Report& report) {
    selectPlotRange(report, 0);
}

void plotRange1To3GHz(Report& report) {
    selectPlotRange(report, 1);
}

void plotRangeTo3GHz(Report& report) {
    selectPlotRange(report, 2);
}

void togglePreScanPlot(Report& report) {
    ReportWrites::of(report).showPreScan = !ReportWrites::of(report).showPreScan;
    report.view().plotChanged();
    repaint(report);
}

void toggleFieldWarnings(Report& report) {
    ReportWrites::of(report).showFieldWarnings = !ReportWrites::of(report).showFieldWarnings;
    repaint(report);
}

// Changes the flag only, with no repaint; the next redraw reads it.
void clearPreScanPlot(Report& report) {
    ReportWrites::of(report).showPreScan = false;
}

} // namespace vx
