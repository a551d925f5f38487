#pragma once

#include <functional>
#include <string>

namespace vx {

// Operations of the setup area that the File menu's loads call. An unset hook runs the setup
// area's own operation (selectMode, displaySetup, updateModulationCaption, the validations, the
// RadioGroup1 and RadioGroup2 state); a window or test may set one to take its place.
struct FileMenuHooks {
    std::function<void()> resetTestType;     // "Normal", group disabled, pre-scan settings off
    std::function<void()> showModePanel;     // the panel of the (already set) TestMode
    std::function<void()> displaySetup;      // the setup into the panels' controls
    std::function<void()> refreshModulation; // captions and combo boxes after a setup block
    std::function<bool()> testTypeEnabled;   // RadioGroup1 enabled
    std::function<int()> plotRangeChoice;    // RadioGroup2's item index
    std::function<void()> standardValidation;
    std::function<void()> singleFrequencyValidation;
    std::function<void()> customValidation;
};

// What the File menu shows on the main window, named after the controls.
struct FileMenuState {
    std::string Label15 = "Title :"; // title strip: the test title
    std::string Label50;             // Monitor panel: "File : " + the loaded results file's name
    std::string Label43;             // setup panel caption: path of the loaded setup-only file
    bool SaveResults1Enabled = false;
    FileMenuHooks hooks;
};

} // namespace vx
