#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace vx {

enum class LampColour { Off, Green, Blue, Red };

enum Lamp {
    LampReady,      // Shape1
    LampRunning,    // shape2
    LampSettling,   // Shape3
    LampModulation, // Shape4
    LampStandby,    // Shape5
    LampEutOk,      // Shape6
    LampEutFault,   // Shape7
    LampPrompt,     // Shape8
    LampSynth,      // Shape10
    LampPA,         // Shape11
    LampHardware,   // Shape9
    LampCount
};

// What the link and the instruments show on the main window's fault panel and in the Details and
// About windows. Plain state: the windows reflect it, the core never touches a widget.
struct FrontPanel {
    std::array<LampColour, LampCount> lamps{};
    std::string warnLabel = "Simulation"; // warnlabel
    bool warnLabelVisible = true;
    bool reconnectVisible = false; // Button11 "Re Connect"
    // Details window's USB device grid: one row per adapter instance number, 0..20 from the
    // start-up search and up to 127 from the engineering window's wider one; columns "No.",
    // "Handle", "Description", "Serial", "Version".
    static constexpr size_t kDeviceGridRows = 128;
    std::array<std::array<std::string, 5>, kDeviceGridRows> deviceGrid{};
    std::string aboutHardwareLabel; // About window: "Hardware Version " + version
    bool busyCursor = false;

    // Called after changes so an open window can show them.
    std::function<void()> changed;
    void notify() const {
        if (changed) changed();
    }
};

} // namespace vx
