#pragma once

#include <array>
#include <string>

namespace vx {

// What the three setup panels show, as plain values named after their controls. The main window
// copies the operator's typing into these members before it calls a core operation and shows them
// again afterwards; the core reads and writes only these, never a widget.
struct SetupPanels {
    // Which central panel is visible.
    bool setupPanelVisible = true;
    bool customPanelVisible = false;
    bool singlePanelVisible = false;
    bool reportPanelVisible = false;
    std::string panelTitle = "STANDARD"; // panel title

    // Standard panel.
    std::string startFrequencyText = "50";   // start frequency, MHz
    std::string finishFrequencyText = "100"; // finish frequency, MHz
    std::string stepText = "5";              // step, %
    std::string fieldText = "5";             // field, V/m
    std::string dwellText = "5.0";           // dwell, s
    std::string plusToleranceText = "1";     // plus tolerance (hidden)
    std::string minusToleranceText = "1";    // minus tolerance (hidden)
    std::string estimatedTimeText = "0.0";   // estimated time, read only
    int modulationIndex = 0;                 // modulation
    std::string modulationName = "None";
    std::string modulationCaption = "No Modulation";
    int eutPromptIndex = 0; // "Off", "Pulse", "On"
    int eutStatusIndex = 0; // "Off", "Halt", "Continue"
    int testTypeIndex = 0;  // test type "Normal", "Pre-Scanned"
    bool testTypeEnabled = false;
    int plotRangeIndex = 0; // plot range

    // Custom grid over the standard panel, Cells[column][row] as the grid addresses them; row 0
    // holds the headings.
    std::array<std::array<std::string, 31>, 2> customGridCells = [] {
        // Default-initialised (empty strings) rather than g{}, which crashes clang 14 in C++20.
        std::array<std::array<std::string, 31>, 2> g;
        g[0][0] = "MHz";
        g[1][0] = "V/m";
        return g;
    }();
    // The first wrong cell of the last custom validation, as Cells[column][row]; row 0 when the
    // grid was right.
    int customGridWrongColumn = 0;
    int customGridWrongRow = 0;

    // Single-frequency panel.
    std::string singleFrequencyText = "100"; // single frequency, MHz
    std::string singleLevelText = "3";       // single level, V/m
    std::string frequencyStepText = "2.0";   // frequency step of the arrow buttons, MHz
    std::string levelStepText = "0.1";       // level step of the arrow buttons, V/m
    std::string autoStartLevelText = "0.0";  // auto-increase start level
    std::string autoEndLevelText = "0.0";    // auto-increase end level
    std::string autoLevelStepText = "0.0";   // auto-increase step
    std::string autoDwellText = "5";         // auto-increase dwell
    bool stopOnEutFault = false;             // "Stop on EUT Fault"
    bool useAutoIncrease = false;            // "Use Auto Increase"
    bool stopOnEutFaultEnabled = false;
    bool useAutoIncreaseEnabled = true;
    bool autoStartLevelEnabled = false, autoEndLevelEnabled = false, autoLevelStepEnabled = false,
         autoDwellEnabled = false;
    bool singleFrequencyEnabled = true, singleLevelEnabled = true;
    bool arrowButtonsEnabled = true; // the level buttons BitBtn1..BitBtn4
    int singleModulationIndex = 0;
    std::string singleModulationName = "None";
    std::string singleModulationCaption = "No Modulation";

    // Monitor panel and report panel values written by the setup logic.
    std::string modeCaption;           // mode caption
    std::string monitorModulationText; // modulation text
    bool plotPreScanVisible = false;   // "Plot Pre-Scan"
};

// Item texts of the modulation combo boxes.
inline constexpr std::array<const char*, 5> kModulationItems = {"None", "1 Hz Pulse", "20 Hz Pulse",
                                                                "200 Hz Pulse", "1 KHz AM"};

} // namespace vx
