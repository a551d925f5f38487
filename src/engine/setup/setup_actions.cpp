#include "engine/setup/setup_actions.h"

#include "engine/run/modulation.h"
#include "engine/setup/modes.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"

namespace vx {

namespace {

void validateForMode(Station& st) {
    if (st.setup.mode == TestMode::Standard || st.setup.mode == TestMode::PreScanStandard)
        standardValidation(st);
    else
        customValidation(st);
}

} // namespace

void setupEditExit(Station& st) {
    validateForMode(st);
    estimatedTime(st);
}

void toleranceEditExit(Station& st) {
    validateForMode(st);
}

void dwellEdited(Station& st) {
    switch (st.setup.mode) {
    case TestMode::Standard:
    case TestMode::Custom:
    case TestMode::PreScanStandard:
    case TestMode::PreScanCustom:
        dwellValidation(st);
        estimatedTime(st);
        break;
    default:
        break;
    }
}

void chooseModulation(Station& st, int index) {
    if (index < 0) return; // no item selected
    st.setup.values.modulation = uint8_t(index);
    updateModulationCaption(st);
}

void chooseSingleModulation(Station& st, int index) {
    st.setup.panels.ComboBox2 = index;
    singleModulationChanged(st);
}

void chooseTestType(Station& st, int index) {
    testTypeClick(st, index);
}

void choosePlotRange(Station& st, int index) {
    if (index < 0) return;
    st.setup.panels.RadioGroup2 = index;
    st.setup.values.plotRange = uint8_t(index);
    st.view().controlsChanged();
}

void chooseEutStatus(Station& st, int index) {
    if (index < 0) return;
    st.setup.panels.EUTstatus = index;
    st.setup.values.eutStatus = uint8_t(index);
    st.instruments.replies.eutFaultLatch = false;
}

void chooseEutPrompt(Station& st, int index) {
    if (index < 0) return;
    st.setup.panels.EUTprompt = index;
    st.setup.values.eutPrompt = uint8_t(index);
}

void setAutoIncrease(Station& st, bool checked) {
    st.setup.panels.CheckBox2 = checked;
    displaySetup(st);
}

void setPaType(Station& st, int paType) {
    st.setup.values.paType = uint8_t(paType);
    st.view().controlsChanged();
}

void showStandardScan(Station& st) {
    selectMode(st, standardModeRequest(st));
}
void showCustomScan(Station& st) {
    selectMode(st, customModeRequest(st));
}
void showSingleFrequency(Station& st) {
    selectMode(st, TestMode::SingleFrequency);
}

void applyDomesticCommercialPreset(Station& st) {
    applyIecPreset(st, IecPreset::DomesticCommercial);
}
void applyIndustrialPreset(Station& st) {
    applyIecPreset(st, IecPreset::Industrial);
}

} // namespace vx
