#pragma once

namespace vx {

struct Setup;

// What the setup controls do when left or clicked. The window copies the controls' texts into
// Setup::panels, calls one of these, and shows the panels again.

// Edit2, Edit4, Stepedit, Edit5 left: the validation of the mode, then the estimated time.
void setupEditExit(Setup& setup);
// Edit14, Edit22 left: the validation of the mode only.
void toleranceEditExit(Setup& setup);
// Edit7 left: the dwell and the estimated time in the scan modes.
void dwellEdited(Setup& setup);

void chooseModulation(Setup& setup, int index);
void chooseTestType(Setup& setup, int index);
void choosePlotRange(Setup& setup, int index);
void chooseEutPrompt(Setup& setup, int index);
void setAutoIncrease(Setup& setup, bool checked);

// Configure menu's PA types: "&KX Series" 1, "&Tolva10" 2, "&PA Other" 0.
void setPaType(Setup& setup, int paType);

// "&IEC Tests..." entries.
void applyDomesticCommercialPreset(Setup& setup);
void applyIndustrialPreset(Setup& setup);

} // namespace vx
