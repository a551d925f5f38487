#include "engine/setup/setup_actions.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/modes.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"

namespace vx {

void setupEditExit(Setup& setup) {
    validateForMode(setup);
    estimatedTime(setup);
}

void toleranceEditExit(Setup& setup) {
    validateForMode(setup);
}

void dwellEdited(Setup& setup) {
    switch (setup.mode) {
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
    setup.values.modulation = Modulation(index);
    updateModulationCaption(setup);
}

void chooseTestType(Setup& setup, int index) {
    testTypeClick(setup, index);
}

void choosePlotRange(Setup& setup, int index) {
    if (index < 0) return;
    setup.panels.plotRangeIndex = index;
    setup.values.plotRange = uint8_t(index);
    setup.view().controlsChanged();
}

void chooseEutPrompt(Setup& setup, int index) {
    if (index < 0) return;
    setup.panels.eutPromptIndex = index;
    setup.values.eutPrompt = EutPrompt(index);
}

void setAutoIncrease(Setup& setup, bool checked) {
    setup.panels.useAutoIncrease = checked;
    displaySetup(setup);
}

void setPaType(Setup& setup, int paType) {
    setup.values.paType = uint8_t(paType);
    setup.view().controlsChanged();
}

void applyDomesticCommercialPreset(Setup& setup) {
    applyIecPreset(setup, IecPreset::DomesticCommercial);
}
void applyIndustrialPreset(Setup& setup) {
    applyIecPreset(setup, IecPreset::Industrial);
}

void setSingleFrequency(Setup& setup, float f) {
    setup.values.currentFrequency = f;
    setup.panels.singleFrequencyText = fmt::fixed(f, 0, 3);
}

void setSingleLevel(Setup& setup, double level) {
    setup.values.singleLevel = float(level);
    showSingleLevel(setup, level);
}

void noteRunFrequency(Setup& setup, float f) {
    setup.values.currentFrequency = f;
}

void noteRunLevel(Setup& setup, float level) {
    setup.values.singleLevel = level;
}

void showSingleLevel(Setup& setup, double level) {
    setup.panels.singleLevelText = fmt::fixed(level, 0, 2);
}

void allowAutoIncrease(Setup& setup, bool allowed) {
    setup.panels.useAutoIncreaseEnabled = allowed;
}

void takePlotRange(Setup& setup) {
    setup.values.plotRange = uint8_t(setup.panels.plotRangeIndex);
}

void showReportPanel(Setup& setup) {
    auto& p = setup.panels;
    p.setupPanelVisible = p.customPanelVisible = p.singlePanelVisible = false;
    p.reportPanelVisible = true;
}

void showResultsReport(Setup& setup) {
    takePlotRange(setup);
    if (!setup.panels.testTypeEnabled) validateForMode(setup);
    showReportPanel(setup);
}

void showStandardPanel(Setup& setup) {
    setup.mode = TestMode::Standard;
    auto& p = setup.panels;
    p.reportPanelVisible = p.singlePanelVisible = p.customPanelVisible = false;
    p.setupPanelVisible = true;
    p.panelTitle = "STANDARD";
}

void takeEutStatus(Setup& setup, int index) {
    if (index < 0) return;
    setup.panels.eutStatusIndex = index;
    setup.values.eutStatus = EutStatus(index);
}

void takeSingleModulation(Setup& setup, int index) {
    setup.panels.singleModulationIndex = index;
    if (index >= 0) setup.values.modulation = Modulation(index);
    updateModulationCaption(setup);
}

void startSweepAt(Setup& setup, float f) {
    setup.cell.belowSplitStart = f < setup.cell.bandSplitFrequency;
}

} // namespace vx
