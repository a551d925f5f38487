#pragma once

#include <cstdint>
#include <string>

namespace vx {

class Operator;
class Station;

// Reads a numeric edit box: keeps only '-', '.' and digits; text that still does not convert warns
// "Invalid String : " with the text quoted, and gives 0.
float parseNumber(const std::string& text, Operator& op);

// A frequency within 999.9..1000.1 MHz moves to the side of 1000 MHz that the sweep is heading for:
// 1000.1 when comparison lies above it, else 999.9.
float snapNear1000(float x, float comparison);
float snapNear1000(Station& st, float x);

// Asks before a change that would leave the active pre-scan data unmatched; false when declined.
bool preScanGuard(Station& st);

// maxField, breakpoints and plot top from the cell's field range, at the current frequency.
void fieldCeiling(Station& st);
// The cell lookup with the station's frequency limits, finish and current frequency.
uint16_t cellLookup(Station& st, float field, float frequency);
// Loads the current cell's characteristics file.
void loadCellFile(Station& st);

// The validations: read the panels, store accepted values, show one message per rejected field and
// keep setupValid.
void standardValidation(Station& st);
void customValidation(Station& st);
void singleFrequencyValidation(Station& st);
void dwellValidation(Station& st);

} // namespace vx
