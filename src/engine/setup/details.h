#pragma once

#include <optional>
#include <string>

// The settings the service windows change beside the setup: the Details window's file delimiter,
// current cell number and working folders, and the engineering window's probe scale.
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

// The engineering test window's "Probe Range": probe counts per volt, a whole number 0..65535,
// kept and written to the settings file at once. Anything else is refused with a message and
// changes nothing; false then.
bool takeProbeScale(Setup& setup, const std::string& typed);

} // namespace vx
