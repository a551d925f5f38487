/*
 * Chooses the test mode and the setup panels it shows. Pre-scan modes are handled as the plain
 * mode plus 10: the request functions pick the pre-scan form while pre-scan is active, and
 * testTypeClick moves the mode between the two forms. selectMode passes a change through the
 * pre-scan guard, shows one panel per mode, refills the custom grid from the setup's custom
 * points, then updates the caption and calls the run-button and repaint hooks.
 */
#include "engine/modes.h"

#include "engine/setup_display.h"
#include "engine/setup_validation.h"
#include "engine/station.h"
#include "platform/formats.h"

namespace vx {

uint8_t standardModeRequest(const Station& st) {
    return st.setupState.preScanActive ? ModePreScanStandard : ModeStandard;
}

uint8_t customModeRequest(const Station& st) {
    return st.setupState.preScanActive ? ModePreScanCustom : ModeCustom;
}

void refillCustomGrid(Station& st) {
    auto& grid = st.setupPanels.StringGrid1;
    // Rows 1 to 30 are blanked first, so a point that has been removed leaves no old row behind;
    // row 0 holds the column headings.
    for (int r = 1; r <= 30; ++r) grid[0][r] = grid[1][r] = "";
    grid[0][0] = "MHz";
    grid[1][0] = "V/m";
    for (int r = 1; r <= 30; ++r) {
        const FrequencyLevel& point = st.setup.customPoints[r - 1];
        // A zero frequency marks an unused point, and its row stays empty.
        if (point.frequency != 0) {
            grid[0][r] = fmt::fixed(point.frequency, 5, 3);
            grid[1][r] = fmt::fixed(point.level, 0, 2);
        }
    }
}

void selectMode(Station& st, uint8_t requested) {
    uint8_t m = requested;
    // Only a change of mode is checked. When the guard refuses it, the current mode is kept and
    // its panel is shown again. When pre-scan is no longer active, a mode above 10 drops by 10 to
    // its plain form.
    if (m != st.testMode) {
        if (!preScanGuard(st))
            m = st.testMode;
        else if (m > 10 && !st.setupState.preScanActive)
            m = uint8_t(m - 10); // the pre-scan settings were just given up
    }
    st.testMode = m;

    auto& p = st.setupPanels;
    p.ReportpanelVisible = p.SFPanelVisible = p.setuppanelVisible = p.CustompanelVisible = false;
    switch (m) {
    case ModeStandard:
    case ModePreScanStandard:
        p.setuppanelVisible = true;
        p.Label16 = "STANDARD";
        displaySetup(st);
        break;
    case ModeSingleFrequency:
    case ModePreScanSingleFrequency:
        p.SFPanelVisible = true;
        p.Label16 = "SINGLE FREQUENCY CONTROL";
        break;
    case ModeCustom:
    case ModePreScanCustom:
        p.setuppanelVisible = p.CustompanelVisible = true;
        p.Label16 = "CUSTOM";
        refillCustomGrid(st);
        break;
    default:
        break;
    }
    updateModeCaption(st);
    callHook(st.setupState.hooks.updateRunButtons);
    callHook(st.setupState.hooks.repaint);
}

void testTypeClick(Station& st, int index) {
    st.setupPanels.RadioGroup1 = index;
    st.setup.preScanned = index == 1;
    int m = st.testMode;
    // Example: mode 12 with index 0 becomes 2, and mode 2 with index 1 becomes 12. Only the
    // caption is updated here, not the panels.
    if (m > 10) m -= 10;
    m += 10 * index;
    st.testMode = uint8_t(m);
    updateModeCaption(st);
}

} // namespace vx
