#pragma once

#include "engine/instruments/frequency_control.h"

#include <cstdint>
#include <string>

namespace vx {

class Operator;
struct Setup;

// Reads a numeric edit box: keeps only '-', '.' and digits; text that still does not convert warns
// "Invalid String : " with the text quoted, and gives 0.
float parseNumber(const std::string& text, Operator& op);

// A frequency within 999.9..1000.1 MHz moves to the side of 1000 MHz that the sweep is heading for:
// 1000.1 when comparison lies above it, else 999.9.
float snapNear1000(float x, float comparison);
float snapNear1000(Setup& setup, float x);

// Asks before a change that would leave the active pre-scan data unmatched; false when declined.
bool preScanGuard(Setup& setup);

// maxField, breakpoints and plot top from the cell's field range, at the current frequency.
void fieldCeiling(Setup& setup);
// The cell lookup with the station's frequency limits, finish and current frequency.
uint16_t cellLookup(Setup& setup, float field, float frequency);
// What the unit needs to know of the test to tune: the cell's range and split, the mode, and the
// highest frequency of the sweep.
FrequencyPlan frequencyPlan(const Setup& setup);
// The validation of the current mode, as a change of mode or an edit leaves the fields.
void validateForMode(Setup& setup);

// A shorter dwell is raised to this by the dwell validation, which every run's start repeats.
constexpr uint32_t kMinimumDwellSeconds = 3;

// The validations: read the panels, store accepted values, show one message per rejected field and
// keep setupValid.
void standardValidation(Setup& setup);
void customValidation(Setup& setup);
void singleFrequencyValidation(Setup& setup);
void dwellValidation(Setup& setup);

} // namespace vx
