#pragma once

#include "engine/setup/setup_panels.h"

#include <string>

namespace vx {

struct Setup;

// What the setup controls do when left or clicked. The window copies the controls' texts into
// the panels (typePanelText), calls one of these, and shows the panels again.

// startFrequencyText, finishFrequencyText, stepText, fieldText left: the validation of the mode,
// then the estimated time.
void setupEditExit(Setup& setup);
// plusToleranceText, minusToleranceText left: the validation of the mode only.
void toleranceEditExit(Setup& setup);
// dwellText left: the dwell and the estimated time in the scan modes.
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

// What the other components change in the setup, each through its own operation.

// The single-frequency control's frequency and level, shown in singleFrequencyText and
// singleLevelText.
void setSingleFrequency(Setup& setup, float f);
void setSingleLevel(Setup& setup, double level);
// The settings and the last setup from the settings file; a read that fails in any way gives the
// recovery values instead, and the diagnostics say why.
void readSettingsOrRecover(Setup& setup);
// Where the settings are read from and written to.
void useSettingsFile(Setup& setup, const std::string& path);

// What the operator types into a setup box or a custom grid cell, kept as typed; validation
// takes it from there.
void typePanelText(Setup& setup, std::string SetupPanels::*box, std::string text);
void typeCustomCell(Setup& setup, int column, int row, std::string text);
// "Stop on EUT Fault", read by the run.
void setStopOnEutFault(Setup& setup, bool on);
// The single frequency and level boxes and the arrows: usable or not.
void enableSingleFrequencyEdits(Setup& setup, bool on);
// The single frequency and level follow a run as it goes: the setup file and the single-frequency
// panel show where it stood. The panel's texts are left as the operator typed them.
void noteRunFrequency(Setup& setup, float f);
void noteRunLevel(Setup& setup, float level);
// singleLevelText only: the level the control is about to take.
void showSingleLevel(Setup& setup, double level);
// "Use Auto Increase" may be changed (no single-frequency run holds it).
void allowAutoIncrease(Setup& setup, bool allowed);
// The plot range as plotRangeIndex shows it.
void takePlotRange(Setup& setup);
// The report panel alone in the centre.
void showReportPanel(Setup& setup);
// The standard panel with its title: the mode the program starts in.
void showStandardPanel(Setup& setup);
// EUT status "Off", "Halt", "Continue" (eutStatusIndex).
void takeEutStatus(Setup& setup, int index);
// Single-frequency modulation (singleModulationIndex): stored, and the captions follow.
void takeSingleModulation(Setup& setup, int index);
// A run begins its sweep at f: the cell lookup treats the band split by the side it starts on.
void startSweepAt(Setup& setup, float f);

// The results as a report: the plot range taken from plotRangeIndex, the setup validated by its
// mode unless the pre-scan test type group is enabled, then the report panel alone.
void showResultsReport(Setup& setup);

} // namespace vx
