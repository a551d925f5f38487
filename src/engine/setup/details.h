#pragma once

#include <optional>
#include <string>

// The Details window's settings: file delimiter, current cell number and the two working folders.
namespace vx {

struct Setup;

// The Details window's boxes as typed, 8-bit text. A box whose text has no 8-bit form is nullopt.
struct DetailsEntry {
    std::optional<std::string> delimiter;  // "File Delimitor"
    std::optional<std::string> cellNumber; // "Current Cell Number"
    std::string resultsPath;               // "Path for Storing Results"
    std::string appsDataPath;              // "Path for Application Data, Cell Files etc"
};

// Accept: the delimiter (a single blank is refused with "Invalid delimitor"), the cell number
// (padded as the settings file keeps it), the results and application data folders (each ending
// with the separator), then the cell characteristics of the cell number in the folder now set are
// loaded. A field that is refused or left empty keeps its value and says so; the others still
// apply.
void acceptDetails(Setup& setup, const DetailsEntry& entry);

} // namespace vx
