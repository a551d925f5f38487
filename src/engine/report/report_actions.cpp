#include "engine/report/report_actions.h"

#include "engine/setup/setup_validation.h"
#include "engine/station.h"

namespace vx {

namespace {

void repaint(Station& st) {
    st.view().controlsChanged();
}

void selectPlotRange(Station& st, int range) {
    st.setup.plotRange = uint8_t(range);
    st.setupPanels.RadioGroup2 = range;
    repaint(st);
}

} // namespace

void Button7Click(Station& st) {
    st.setup.plotRange = uint8_t(st.setupPanels.RadioGroup2);
    if (!st.setupPanels.RadioGroup1Enabled) {
        switch (st.testMode) {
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
    auto& p = st.setupPanels;
    p.setuppanelVisible = p.CustompanelVisible = p.SFPanelVisible = false;
    p.ReportpanelVisible = true;
    repaint(st);
}

void RadioButton1Click(Station& st) {
    selectPlotRange(st, 0);
}

void RadioButton2Click(Station& st) {
    selectPlotRange(st, 1);
}

void RadioButton3Click(Station& st) {
    selectPlotRange(st, 2);
}

void Button9Click(Station& st) {
    st.report.showPreScan = !st.report.showPreScan;
    st.view().plotChanged();
    repaint(st);
}

void ShowFieldWarningMessages1Click(Station& st) {
    st.report.showFieldWarnings = !st.report.showFieldWarnings;
    repaint(st);
}

} // namespace vx
