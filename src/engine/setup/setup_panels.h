#pragma once

#include <array>
#include <string>

namespace vx {

// What the three setup panels show, as plain values named after their controls. The main window
// copies the operator's typing into these members before it calls a core operation and shows them
// again afterwards; the core reads and writes only these, never a widget.
struct SetupPanels {
    // Which central panel is visible.
    bool setuppanelVisible = true;
    bool CustompanelVisible = false;
    bool SFPanelVisible = false;
    bool ReportpanelVisible = false;
    std::string Label16 = "STANDARD"; // panel title

    // Standard panel.
    std::string Edit2 = "50";   // start frequency, MHz
    std::string Edit4 = "100";  // finish frequency, MHz
    std::string Stepedit = "5"; // step, %
    std::string Edit5 = "5";    // field, V/m
    std::string Edit7 = "5.0";  // dwell, s
    std::string Edit14 = "1";   // plus tolerance (hidden)
    std::string Edit22 = "1";   // minus tolerance (hidden)
    std::string Edit6 = "0.0";  // estimated time, read only
    int ComboBox1 = 0;          // modulation
    std::string ComboBox1Text = "None";
    std::string Label28 = "No Modulation";
    int EUTprompt = 0;   // "Off", "Pulse", "On"
    int EUTstatus = 0;   // "Off", "Halt", "Continue"
    int RadioGroup1 = 0; // test type "Normal", "Pre-Scanned"
    bool RadioGroup1Enabled = false;
    int RadioGroup2 = 0; // plot range

    // Custom grid over the standard panel, Cells[column][row] as the grid addresses them; row 0
    // holds the headings.
    std::array<std::array<std::string, 31>, 2> StringGrid1 = [] {
        // Default-initialised (empty strings) rather than g{}, which crashes clang 14 in C++20.
        std::array<std::array<std::string, 31>, 2> g;
        g[0][0] = "MHz";
        g[1][0] = "V/m";
        return g;
    }();

    // Single-frequency panel.
    std::string Edit15 = "100"; // single frequency, MHz
    std::string Edit16 = "3";   // single level, V/m
    std::string Edit1 = "2.0";  // frequency step of the arrow buttons, MHz
    std::string Edit3 = "0.1";  // level step of the arrow buttons, V/m
    std::string Edit17 = "0.0"; // auto-increase start level
    std::string Edit18 = "0.0"; // auto-increase end level
    std::string Edit19 = "0.0"; // auto-increase step
    std::string Edit20 = "5";   // auto-increase dwell
    bool CheckBox1 = false;     // "Stop on EUT Fault"
    bool CheckBox2 = false;     // "Use Auto Increase"
    bool CheckBox1Enabled = false;
    bool CheckBox2Enabled = true;
    bool Edit17Enabled = false, Edit18Enabled = false, Edit19Enabled = false, Edit20Enabled = false;
    bool Edit15Enabled = true, Edit16Enabled = true;
    bool BitBtnEnabled = true; // the level buttons BitBtn1..BitBtn4
    int ComboBox2 = 0;
    std::string ComboBox2Text = "None";
    std::string Label61 = "No Modulation";

    // Monitor panel and report panel values written by the setup logic.
    std::string Label46;         // mode caption
    std::string Edit21;          // modulation text
    bool Button9Visible = false; // "Plot Pre-Scan"
};

// Item texts of the modulation combo boxes.
inline constexpr std::array<const char*, 5> kModulationItems = {"None", "1 Hz Pulse", "20 Hz Pulse",
                                                                "200 Hz Pulse", "1 KHz AM"};

} // namespace vx
