/*
 * Moves the setup between test modes and their pre-scanned variants, and keeps the panels,
 * captions and test-type group in step. selectMode picks the visible panel, and the test-type
 * calls move the mode between its base and pre-scanned forms. The pre-scan calls mark acquisition
 * and active pre-scan settings in the setup state. Opening or rereading a pre-scan file fills the
 * setup values from that file and shows them again.
 */
#include "engine/setup/modes.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "store/prescan_file.h"

namespace vx {

TestMode standardModeRequest(const Setup& setup) {
    return setup.state().preScanActive ? TestMode::PreScanStandard : TestMode::Standard;
}

TestMode customModeRequest(const Setup& setup) {
    return setup.state().preScanActive ? TestMode::PreScanCustom : TestMode::Custom;
}

void refillCustomGrid(Setup& setup) {
    auto& grid = own(setup).panels.customGridCells;
    // Row 0 is the heading and rows 1 to 30 hold the 30 custom points in order, so row r shows
    // customPoints[r - 1].
    for (int r = 1; r <= 30; ++r) grid[0][r] = grid[1][r] = "";
    grid[0][0] = "MHz";
    grid[1][0] = "V/m";
    for (int r = 1; r <= 30; ++r) {
        const FrequencyLevel& point = own(setup).values.customPoints[r - 1];
        // A point with frequency 0 is an unused slot and leaves its row blank.
        if (point.frequency != 0) {
            grid[0][r] = fmt::fixed(point.frequency, 5, 3);
            grid[1][r] = fmt::fixed(point.level, 0, 2);
        }
    }
}

std::array<FrequencyLevel, 30> sweepBreakpoints(const Setup& setup) {
    const TestSetup& s = setup.values();
    std::array<FrequencyLevel, 30> points{};
    if (isCustom(setup.mode())) {
        points = s.customPoints;
    } else {
        points[0] = {s.startFrequency, s.field};
        points[1] = {s.finishFrequency, s.field};
    }
    return points;
}

void selectMode(Setup& setup, TestMode requested) {
    TestMode m = requested;
    // Only a change of mode asks preScanGuard; choosing the current mode again just redraws its
    // panel.
    if (m != own(setup).mode) {
        if (!preScanGuard(setup))
            m = own(setup).mode;
        else if (isPreScanned(m) && !own(setup).state.preScanActive)
            m = baseMode(m); // the pre-scan settings were just given up
    }
    own(setup).mode = m;

    auto& p = own(setup).panels;
    // All four panels are hidden first, so only the new mode's panels show; the default case
    // leaves them all hidden.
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
    // Only plain Standard and Custom are converted; single frequency and modes already pre-scanned
    // are left as they are.
    if ((own(setup).mode == TestMode::Standard || own(setup).mode == TestMode::Custom) &&
        own(setup).values.preScanned)
        own(setup).mode = preScannedVariant(own(setup).mode);
}

void testTypeClick(Setup& setup, int index) {
    own(setup).panels.testTypeIndex = index;
    own(setup).values.preScanned = index == 1;
    const TestMode base = baseMode(own(setup).mode);
    // Index 1 gives the pre-scanned variant of the base mode and any other index the base mode;
    // for example, PreScanCustom with index 0 becomes Custom.
    own(setup).mode = index == 1 ? preScannedVariant(base) : base;
    updateModeCaption(setup);
}

void takeAcquiredPreScan(Setup& setup) {
    own(setup).state.preScanActive = true;
    own(setup).panels.testTypeEnabled = true;
    own(setup).panels.testTypeIndex = 1;
    own(setup).values.preScanned = true;
    own(setup).panels.plotPreScanVisible = true;
}

void endPreScanAcquisition(Setup& setup) {
    own(setup).state.preScanAcquiring = false;
}

void resetTestTypeToNormal(Setup& setup) {
    own(setup).panels.testTypeIndex = 0;
    own(setup).panels.testTypeEnabled = false;
    own(setup).state.preScanActive = false;
    own(setup).values.preScanned = false;
}

void takeBaseMode(Setup& setup) {
    own(setup).mode = baseMode(own(setup).mode);
}

void beginPreScanAcquisition(Setup& setup) {
    // Choosing test type Normal first puts the mode back to its plain form for the acquisition.
    testTypeClick(setup, 0);
    own(setup).state.preScanAcquiring = true;
}

void takePreScanFile(Setup& setup, const std::string& path) {
    own(setup).state.preScanFile = path;
}

void activateOpenedPreScan(Setup& setup) {
    displaySetup(setup);
    // Validated whatever mode the file stored: a file saved right after an acquisition holds the
    // plain mode, and its setup must be valid for the pre-scanned test to run.
    own(setup).mode = preScannedVariant(own(setup).mode);
    validateForMode(setup);
    takeAcquiredPreScan(setup);
    showReportPanel(setup);
    updateModeCaption(setup);
    updateModulationCaption(setup);
}

void rereadActivePreScan(Setup& setup) {
    const std::string& path = own(setup).state.preScanFile;
    if (path.empty()) return;
    LineReader in;
    // The open's failure reason becomes the error and reading is skipped; an empty reason means
    // the open succeeded.
    std::string error = in.open(path).reason();
    PreScanTable scratch; // the drives in memory are those of this file already
    if (error.empty())
        error = readPreScanFile(in, own(setup).values, own(setup).mode, scratch,
                                own(setup).settings.fileDelimiter)
                    .reason();
    // On any failure only the message is shown; the panels and captions are not redrawn.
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
    own(setup).values = values;
    own(setup).mode = mode;
}

} // namespace vx
