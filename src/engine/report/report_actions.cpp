#include "engine/report/report_actions.h"

#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_validation.h"

namespace vx {

namespace {

void repaint(Report& report) {
    report.view().controlsChanged();
}

void selectPlotRange(Report& report, int range) {
    report.setup.values.plotRange = uint8_t(range);
    report.setup.panels.RadioGroup2 = range;
    repaint(report);
}

} // namespace

void showReportResults(Report& report) {
    report.setup.values.plotRange = uint8_t(report.setup.panels.RadioGroup2);
    if (!report.setup.panels.RadioGroup1Enabled) validateForMode(report.setup);
    auto& p = report.setup.panels;
    p.setuppanelVisible = p.CustompanelVisible = p.SFPanelVisible = false;
    p.ReportpanelVisible = true;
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
    report.showPreScan = !report.showPreScan;
    report.view().plotChanged();
    repaint(report);
}

void toggleFieldWarnings(Report& report) {
    report.showFieldWarnings = !report.showFieldWarnings;
    repaint(report);
}

} // namespace vx
