/*
 * Handlers the window calls after copying control texts into the panels. Each one writes the owned
 * setup's panels or values through own(setup). Where needed it then runs validation,
 * estimatedTime, a caption update, displaySetup or the view's controlsChanged. The combo-box
 * handlers ignore a negative index, which means no item is selected, and otherwise keep the panel
 * index and the stored enum equal.
 */
#include "engine/setup/setup_actions.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/modes.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "store/settings_file.h"

namespace vx {

// Validation runs first so that estimatedTime reads the values just accepted. A rejected box keeps
// its previous stored value, and the estimate uses that value.
void setupEditExit(Setup& setup) {
    validateForMode(setup);
    estimatedTime(setup);
}

void toleranceEditExit(Setup& setup) {
    validateForMode(setup);
}

// In the single-frequency modes and None, the dwell box is neither validated nor timed.
void dwellEdited(Setup& setup) {
    switch (own(setup).mode) {
    case TestMode::Standard:
    case TestMode::Custom:
    case TestMode::PreScanStandard:
    case TestMode::PreScanCustom:
        dwellValidation(setup);
        estimatedTime(setup);
        break;
    default:
        break;
    }
}

void chooseModulation(Setup& setup, int index) {
    if (index < 0) return; // no item selected
    own(setup).values.modulation = Modulation(index);
    updateModulationCaption(setup);
}

void chooseTestType(Setup& setup, int index) {
    testTypeClick(setup, index);
}

// The index is kept twice: as the combo's index, and narrowed to uint8_t as the stored plot range,
// which takePlotRange also writes.
void choosePlotRange(Setup& setup, int index) {
    if (index < 0) return;
    own(setup).panels.plotRangeIndex = index;
    own(setup).values.plotRange = uint8_t(index);
    setup.view().controlsChanged();
}

void chooseEutPrompt(Setup& setup, int index) {
    if (index < 0) return;
    own(setup).panels.eutPromptIndex = index;
    own(setup).values.eutPrompt = EutPrompt(index);
}

void setAutoIncrease(Setup& setup, bool checked) {
    own(setup).panels.useAutoIncrease = checked;
    displaySetup(setup);
}

void setPaType(Setup& setup, int paType) {
    own(setup).values.paType = uint8_t(paType);
    setup.view().controlsChanged();
}

void applyDomesticCommercialPreset(Setup& setup) {
    applyIecPreset(setup, IecPreset::DomesticCommercial);
}
void applyIndustrialPreset(Setup& setup) {
    applyIecPreset(setup, IecPreset::Industrial);
}

// Stores the frequency and rewrites the box with fmt::fixed and 3 as its last argument, where
// displaySetup uses 2 for the same box.
void setSingleFrequency(Setup& setup, float f) {
    own(setup).values.currentFrequency = f;
    own(setup).panels.singleFrequencyText = fmt::fixed(f, 0, 3);
}

void setSingleLevel(Setup& setup, double level) {
    own(setup).values.singleLevel = float(level);
    showSingleLevel(setup, level);
}

// A successful read leaves the values as read. Any failure logs its reason after "Settings: " and
// replaces both settings and values with the recovery defaults.
void readSettingsOrRecover(Setup& setup) {
    SetupData& s = own(setup);
    if (Result<> read = readSettings(s.settings, s.values); !read) {
        setup.sv.diag.append("Settings: " + read.reason());
        loadRecoveryDefaults(s.settings, s.values, setup.sv.op);
    }
}

void useSettingsFile(Setup& setup, const std::string& path) {
    own(setup).settings.path = path;
}

void typePanelText(Setup& setup, std::string SetupPanels::*box, std::string text) {
    own(setup).panels.*box = std::move(text);
}

// at() throws std::out_of_range for a column outside 0..1 or a row outside 0..30. Row 0 holds the
// headings and is written like any other row.
void typeCustomCell(Setup& setup, int column, int row, std::string text) {
    own(setup).panels.customGridCells.at(size_t(column)).at(size_t(row)) = std::move(text);
}

void setStopOnEutFault(Setup& setup, bool on) {
    own(setup).panels.stopOnEutFault = on;
}

void enableSingleFrequencyEdits(Setup& setup, bool on) {
    SetupPanels& p = own(setup).panels;
    p.arrowButtonsEnabled = p.singleFrequencyEnabled = p.singleLevelEnabled = on;
}

void noteRunFrequency(Setup& setup, float f) {
    own(setup).values.currentFrequency = f;
}

void noteRunLevel(Setup& setup, float level) {
    own(setup).values.singleLevel = level;
}

void showSingleLevel(Setup& setup, double level) {
    own(setup).panels.singleLevelText = fmt::fixed(level, 0, 2);
}

void allowAutoIncrease(Setup& setup, bool allowed) {
    own(setup).panels.useAutoIncreaseEnabled = allowed;
}

void takePlotRange(Setup& setup) {
    own(setup).values.plotRange = uint8_t(own(setup).panels.plotRangeIndex);
}

void showReportPanel(Setup& setup) {
    auto& p = own(setup).panels;
    p.setupPanelVisible = p.customPanelVisible = p.singlePanelVisible = false;
    p.reportPanelVisible = true;
}

// The plot range is taken before validation and before the panel switch. Validation runs only
// while the test type group is disabled, and it may warn and clear setupValid before the report
// shows.
void showResultsReport(Setup& setup) {
    takePlotRange(setup);
    if (!own(setup).panels.testTypeEnabled) validateForMode(setup);
    showReportPanel(setup);
}

void showStandardPanel(Setup& setup) {
    own(setup).mode = TestMode::Standard;
    auto& p = own(setup).panels;
    p.reportPanelVisible = p.singlePanelVisible = p.customPanelVisible = false;
    p.setupPanelVisible = true;
    p.panelTitle = "STANDARD";
}

void takeEutStatus(Setup& setup, int index) {
    if (index < 0) return;
    own(setup).panels.eutStatusIndex = index;
    own(setup).values.eutStatus = EutStatus(index);
}

// Unlike the choose handlers, this stores a negative index too. updateModulationCaption then
// rewrites singleModulationIndex from the unchanged modulation, so the -1 does not stay.
void takeSingleModulation(Setup& setup, int index) {
    own(setup).panels.singleModulationIndex = index;
    if (index >= 0) own(setup).values.modulation = Modulation(index);
    updateModulationCaption(setup);
}

// An f equal to bandSplitFrequency counts as above the split: split 1000 with f 1000 gives false.
void startSweepAt(Setup& setup, float f) {
    own(setup).cell.belowSplitStart = f < own(setup).cell.bandSplitFrequency;
}

} // namespace vx
