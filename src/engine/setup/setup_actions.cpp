#include "engine/setup/setup_actions.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/modes.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"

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
    setup.values.modulation = uint8_t(index);
    updateModulationCaption(setup);
}

void chooseTestType(Setup& setup, int index) {
    testTypeClick(setup, index);
}

void choosePlotRange(Setup& setup, int index) {
    if (index < 0) return;
    setup.panels.RadioGroup2 = index;
    setup.values.plotRange = uint8_t(index);
    setup.view().controlsChanged();
}

void chooseEutPrompt(Setup& setup, int index) {
    if (index < 0) return;
    setup.panels.EUTprompt = index;
    setup.values.eutPrompt = uint8_t(index);
}

void setAutoIncrease(Setup& setup, bool checked) {
    setup.panels.CheckBox2 = checked;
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

} // namespace vx
