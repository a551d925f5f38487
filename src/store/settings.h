#pragma once

#include "store/test_setup.h"

#include <cstdint>
#include <string>
#include <utility>

namespace vx {

class Operator;

// Colour values: red in the low byte, then green, then blue (0x0000FF is red).
struct Colours {
    uint32_t border = 0xFFFF00;   // bordercolor
    uint32_t grid = 0;            // gridcolor
    uint32_t screen = 0xFFFFFF;   // screencolor
    uint32_t eutOk = 0xFFFF;      // eutokcolor
    uint32_t eutFail = 0x0000FF;  // eutfailcolor
    uint32_t achieve = 0xFF0000;  // achievecolor
    uint32_t setpoint = 0x0000FF; // setpointcolor
    uint32_t preScan = 0x8000;    // pscancolor
    uint32_t printGrid = 0;       // pgridcolor
    uint32_t printText = 0;       // ptextcolor
};

// The settings values that are not part of the test setup.
struct Settings {
    std::string path; // the settings file; empty: the default place (settingsFilePath())
    Colours colours;
    char fileDelimiter = ';';    // first character of "stuff"
    uint16_t probeScale = 26214; // proberange, probe counts per volt
    // Cell serial number, padded to at least 4 characters on reading.
    std::string serialNumber = "0";
    std::string cellFileName; // "cell" + serial + ".csv"
    std::string cellFilePath; // appsdatapath + "/" + cell file name
    std::string resultsPath;
    std::string appsDataPath;
    // settlelimit: a point that has not settled after this long is an unreachable set point.
    uint32_t settleLimitSeconds = 60;
    // The printer and paper of the last print or Printer Setup: printer (a print queue; empty,
    // the default one), paper (a paper name such as "A4" or "Letter"; empty, the queue's own) and
    // paperlandscape (1 landscape, 0 portrait).
    std::string printer;
    std::string paper;
    bool paperLandscape = false;
};

} // namespace vx
