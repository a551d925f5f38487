#pragma once

#include <array>
#include <string>
#include <vector>

// The cell characteristics loader: installs a cell file under a cell number into the application
// data folder, makes it the current cell's data, and draws the loaded table.
namespace vx {

class CellCharacteristics;
struct Setup;

// Asks for the cell number (a cancel keeps the current one), pads it to four characters, lets the
// operator choose the source file and copies it line by line to "cell" + number + ".csv" in the
// application data folder. The copy replaces the old file whole or not at all. The current cell's
// characteristics are loaded again whatever came of the copy; a cancelled file choice stops before
// that.
void installCellFile(Setup& setup);

// The window's two lines about the current cell.
std::string cellSerialNumberLine(const Setup& setup);    // "Cell Serial Number : 0007"
std::string cellChangeFrequencyLine(const Setup& setup); // "Cell Change Frequency :    200.0MHz."

// The characteristics graph: probe volts (0 V at the bottom, 3.0 V at the top of 120 pixels)
// against frequency (0 to 3000 MHz over 300 pixels). One polyline for each of the four voltage
// columns, through the first row and every tenth row after it; rows at x 0 are left out.
struct CellGraphPoint {
    int x = 0, y = 0;
    bool operator==(const CellGraphPoint&) const = default;
};
constexpr int kCellGraphWidth = 300;
constexpr int kCellGraphHeight = 120;
std::array<std::vector<CellGraphPoint>, 4> cellGraphCurves(const CellCharacteristics& cell);

} // namespace vx
