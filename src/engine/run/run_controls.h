#pragma once

// The run's side of the main window's controls: the mode buttons (whose choice decides what the
// run buttons allow), the single-frequency modulation and the EUT status choice.
namespace vx {

struct Run;

// STANDARD SCAN / "&Standard Mode", CUSTOM SCAN / "&Custom Scan", SINGLE POINT /
// "Single &Frequency Mode": the mode's panel, then the run buttons for it.
void showStandardScan(Run& run);
void showCustomScan(Run& run);
void showSingleFrequency(Run& run);

// Single-frequency modulation: chooseSingleModulation in modulation.h.
// EUT status "Off", "Halt", "Continue": a fault latched so far is forgotten.
void chooseEutStatus(Run& run, int index);

} // namespace vx
