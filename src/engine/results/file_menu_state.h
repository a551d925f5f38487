#pragma once

#include <string>

namespace vx {

// What the File menu shows on the main window, named after the controls.
struct FileMenuState {
    std::string titleCaption = "Title :"; // title strip: the test title
    // Monitor panel: "File : " + the name of the results file whose results are in memory.
    std::string resultsFileCaption;
    std::string setupFileCaption; // setup panel caption: path of the loaded setup-only file
    bool saveResultsEnabled = false;
    bool savePreScansEnabled = false; // Save As, "&Pre-Scans...": pre-scan data present
};

} // namespace vx
