#include "engine/report/report_actions.h"

#include "engine/setup/setup_validation.h"
#include "engine/station.h"

namespace vx {

namespace {

void repaint(Station& st) {
    st.view().controlsChanged();
}

void selectPlotRange(Station& st, int range) {
    st.setup.values.plotRange = uint8_t(range);
    st.setup.panels.RadioGroup2 = range;
    repaint(st);
}

} // namespace

void showReportResults(Station& st) {
    st.setup.values.plotRange = uint8_t(st.setup.panels.RadioGroup2);
    if (!st.setup.panels.RadioGroup1Enabled) {
        switch (st.setup.mode) {
        case TestMode::Standard:
        case TestMode::PreScanStandard:
            standardValidation(st);
            break;
        case TestMode::SingleFrequency:
            singleFrequencyValidation(st);
            break;
        case TestMode::Custom:
        case TestMode::PreScanCustom:
            customValidation(st);
            break;
        default:
            break;
        }
    }
    auto& p = st.setup.panels;
    p.setuppanelVisible = p.CustompanelVisible = p.SFPanelVisible = false;
    p.ReportpanelVisible = true;
    repaint(st);
}

void plotRangeTo1GHz(Station& st) {
    selectPlotRange(st, 0);
}

void plotRange1To3GHz(Station& st) {
    selectPlotRange(st, 1);
}

void plotRangeTo3GHz(Station& st) {
    selectPlotRange(st, 2);
}

void togglePreScanPlot(Station& st) {
    st.report.showPreScan = !st.report.showPreScan;
    st.view().plotChanged();
    repaint(st);
}

void toggleFieldWarnings(Station& st) {
    st.report.showFieldWarnings = !st.report.showFieldWarnings;
    repaint(st);
}

} // namespace vx
