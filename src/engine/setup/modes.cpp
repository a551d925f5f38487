#include "engine/setup/modes.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"
#include "store/prescan_file.h"

namespace vx {

TestMode standardModeRequest(const Setup& setup) {
    return setup.state.preScanActive ? TestMode::PreScanStandard : TestMode::Standard;
}

TestMode customModeRequest(const Setup& setup) {
    return setup.state.preScanActive ? TestMode::PreScanCustom : TestMode::Custom;
}

void refillCustomGrid(Setup& setup) {
    auto& grid = setup.panels.customGridCells;
    for (int r = 1; r <= 30; ++r) grid[0][r] = grid[1][r] = "";
    grid[0][0] = "MHz";
    grid[1][0] = "V/m";
    for (int r = 1; r <= 30; ++r) {
        const FrequencyLevel& point = setup.values.customPoints[r - 1];
        if (point.frequency != 0) {
            grid[0][r] = fmt::fixed(point.frequency, 5, 3);
            grid[1][r] = fmt::fixed(point.level, 0, 2);
        }
    }
}

std::array<FrequencyLevel, 30> sweepBreakpoints(const Setup& setup) {
    const TestSetup& s = setup.values;
    std::array<FrequencyLevel, 30> points{};
    if (isCustom(setup.mode)) {
        points = s.customPoints;
    } else {
        points[0] = {s.startFrequency, s.field};
        points[1] = {s.finishFrequency, s.field};
    }
    return points;
}

void selectMode(Setup& setup, TestMode requested) {
    TestMode m = requested;
    if (m != setup.mode) {
        if (!preScanGuard(setup))
            m = setup.mode;
        else if (isPreScanned(m) && !setup.state.preScanActive)
            m = baseMode(m); // the pre-scan settings were just given up
    }
    setup.mode = m;

    auto& p = setup.panels;
    p.reportPanelVisible = p.singlePanelVisible = p.setupPanelVisible = p.customPanelVisible =
        false;
    switch (m) {
    case TestMode::Standard:
    case TestMode::PreScanStandard:
        p.setupPanelVisible = true;
        p.panelTitle = "STANDARD";
        displaySetup(setup);
        break;
    case TestMode::SingleFrequency:
    case TestMode::PreScanSingleFrequency:
        p.singlePanelVisible = true;
        p.panelTitle = "SINGLE FREQUENCY CONTROL";
        break;
    case TestMode::Custom:
    case TestMode::PreScanCustom:
        p.setupPanelVisible = p.customPanelVisible = true;
        p.panelTitle = "CUSTOM";
        refillCustomGrid(setup);
        break;
    default:
        break;
    }
    updateModeCaption(setup);
    setup.view().controlsChanged();
}

void takeTestType(Setup& setup) {
    if ((setup.mode == TestMode::Standard || setup.mode == TestMode::Custom) &&
        setup.values.preScanned)
        setup.mode = preScannedVariant(setup.mode);
}

void testTypeClick(Setup& setup, int index) {
    setup.panels.testTypeIndex = index;
    setup.values.preScanned = index == 1;
    const TestMode base = baseMode(setup.mode);
    setup.mode = index == 1 ? preScannedVariant(base) : base;
    updateModeCaption(setup);
}

void takeAcquiredPreScan(Setup& setup) {
    setup.state.preScanActive = true;
    setup.panels.testTypeEnabled = true;
    setup.panels.testTypeIndex = 1;
    setup.values.preScanned = true;
    setup.panels.plotPreScanVisible = true;
}

void endPreScanAcquisition(Setup& setup) {
    setup.state.preScanAcquiring = false;
}

void resetTestTypeToNormal(Setup& setup) {
    setup.panels.testTypeIndex = 0;
    setup.panels.testTypeEnabled = false;
    setup.state.preScanActive = false;
    setup.values.preScanned = false;
}

void takeBaseMode(Setup& setup) {
    setup.mode = baseMode(setup.mode);
}

void beginPreScanAcquisition(Setup& setup) {
    testTypeClick(setup, 0);
    setup.state.preScanAcquiring = true;
}

void takePreScanFile(Setup& setup, const std::string& path) {
    setup.state.preScanFile = path;
}

void activateOpenedPreScan(Setup& setup) {
    displaySetup(setup);
    // Validated whatever mode the file stored: a file saved right after an acquisition holds the
    // plain mode, and its setup must be valid for the pre-scanned test to run.
    setup.mode = preScannedVariant(setup.mode);
    validateForMode(setup);
    takeAcquiredPreScan(setup);
    showReportPanel(setup);
    updateModeCaption(setup);
    updateModulationCaption(setup);
}

void rereadActivePreScan(Setup& setup) {
    const std::string& path = setup.state.preScanFile;
    if (path.empty()) return;
    LineReader in;
    std::string error = in.open(path).reason();
    PreScanTable scratch; // the drives in memory are those of this file already
    if (error.empty())
        error = readPreScanFile(in, setup.values, setup.mode, scratch, setup.settings.fileDelimiter)
                    .reason();
    if (!error.empty()) {
        setup.sv.op.message(MessageKind::Error,
                            "Cannot read the pre-scan file \"" + path + "\" again\n" + error);
        return;
    }
    displaySetup(setup);
    updateModeCaption(setup);
    updateModulationCaption(setup);
}

void takeLoadedSetup(Setup& setup, const TestSetup& values, TestMode mode) {
    setup.values = values;
    setup.mode = mode;
}

} // namespace vx
