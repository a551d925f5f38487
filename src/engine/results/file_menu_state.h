#pragma once

#include <string>

namespace vx {

// What the File menu shows on the main window, named after the controls.
struct FileMenuState {
    std::string Label15 = "Title :"; // title strip: the test title
    std::string Label50;             // Monitor panel: "File : " + the loaded results file's name
    std::string Label43;             // setup panel caption: path of the loaded setup-only file
    bool SaveResults1Enabled = false;
    bool PreScans2Enabled = false; // Save As, "&Pre-Scans...": pre-scan data present
};

} // namespace vx
