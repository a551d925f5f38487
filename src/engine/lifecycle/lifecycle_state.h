#pragma once

#include <string>

namespace vx {

// The clock the main window shows, updated every 30 s: saved files and the strip chart's time
// labels carry it.
struct ShownClock {
    std::string text; // Label14, "d mmmm yyyy hh:nn"
    double time = 0;  // the moment of the last clock tick
};

// What the main window shows of its lifecycle, as plain values the window reflects after each
// change. Names are the controls'.
struct MainWindowState {
    ShownClock clock;

    bool splashVisible = true;
    bool splashPending = false; // set by the first start-up pass; cleared by "Re Connect"

    bool engineeringAccessVisible = false; // "Engineering Access"

    bool mayClose = false; // the last close query allowed the window to close
};

} // namespace vx
