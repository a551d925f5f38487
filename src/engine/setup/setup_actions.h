#pragma once

namespace vx {

class Station;

// What the setup controls do when left or clicked. The window copies the controls' texts into
// Station::setupPanels, calls one of these, and shows setupPanels again.

// Edit2, Edit4, Stepedit, Edit5 left: the validation of the mode, then the estimated time.
void setupEditExit(Station& st);
// Edit14, Edit22 left: the validation of the mode only.
void toleranceEditExit(Station& st);
// Edit7 left: the dwell and the estimated time in the scan modes.
void dwellEdited(Station& st);

void chooseModulation(Station& st, int index);
// Single-frequency modulation; the change itself belongs to the single-frequency control.
void chooseSingleModulation(Station& st, int index);
void chooseTestType(Station& st, int index);
void choosePlotRange(Station& st, int index);
void chooseEutStatus(Station& st, int index);
void chooseEutPrompt(Station& st, int index);
void setAutoIncrease(Station& st, bool checked);

// Configure menu's PA types: "&KX Series" 1, "&Tolva10" 2, "&PA Other" 0.
void setPaType(Station& st, int paType);

// Mode buttons and menu entries: STANDARD SCAN / "&Standard Mode", CUSTOM SCAN / "&Custom Scan",
// SINGLE POINT / "Single &Frequency Mode".
void showStandardScan(Station& st);
void showCustomScan(Station& st);
void showSingleFrequency(Station& st);

// "&IEC Tests..." entries.
void applyDomesticCommercialPreset(Station& st);
void applyIndustrialPreset(Station& st);

} // namespace vx
