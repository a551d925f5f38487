#include "engine/setup/modes.h"

#include "engine/run/run_sequencer.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "platform/formats.h"

namespace vx {

TestMode standardModeRequest(const Station& st) {
    return st.setup.state.preScanActive ? TestMode::PreScanStandard : TestMode::Standard;
}

TestMode customModeRequest(const Station& st) {
    return st.setup.state.preScanActive ? TestMode::PreScanCustom : TestMode::Custom;
}

void refillCustomGrid(Station& st) {
    auto& grid = st.setup.panels.StringGrid1;
    for (int r = 1; r <= 30; ++r) grid[0][r] = grid[1][r] = "";
    grid[0][0] = "MHz";
    grid[1][0] = "V/m";
    for (int r = 1; r <= 30; ++r) {
        const FrequencyLevel& point = st.setup.values.customPoints[r - 1];
        if (point.frequency != 0) {
            grid[0][r] = fmt::fixed(point.frequency, 5, 3);
            grid[1][r] = fmt::fixed(point.level, 0, 2);
        }
    }
}

void selectMode(Station& st, TestMode requested) {
    TestMode m = requested;
    if (m != st.setup.mode) {
        if (!preScanGuard(st))
            m = st.setup.mode;
        else if (isPreScanned(m) && !st.setup.state.preScanActive)
            m = baseMode(m); // the pre-scan settings were just given up
    }
    st.setup.mode = m;

    auto& p = st.setup.panels;
    p.ReportpanelVisible = p.SFPanelVisible = p.setuppanelVisible = p.CustompanelVisible = false;
    switch (m) {
    case TestMode::Standard:
    case TestMode::PreScanStandard:
        p.setuppanelVisible = true;
        p.Label16 = "STANDARD";
        displaySetup(st);
        break;
    case TestMode::SingleFrequency:
    case TestMode::PreScanSingleFrequency:
        p.SFPanelVisible = true;
        p.Label16 = "SINGLE FREQUENCY CONTROL";
        break;
    case TestMode::Custom:
    case TestMode::PreScanCustom:
        p.setuppanelVisible = p.CustompanelVisible = true;
        p.Label16 = "CUSTOM";
        refillCustomGrid(st);
        break;
    default:
        break;
    }
    updateModeCaption(st);
    updateRunButtons(st);
    st.view().controlsChanged();
}

void testTypeClick(Station& st, int index) {
    st.setup.panels.RadioGroup1 = index;
    st.setup.values.preScanned = index == 1;
    const TestMode base = baseMode(st.setup.mode);
    st.setup.mode = index == 1 ? preScannedVariant(base) : base;
    updateModeCaption(st);
}

} // namespace vx
