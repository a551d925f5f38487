#pragma once

#include <string>

namespace vx {

// What the main window shows of its lifecycle, as plain values the window reflects after each
// change. Names are the controls'.
struct MainWindowState {
    std::string clockText; // Label14, "d mmmm yyyy hh:nn"
    double clockTime = 0;  // the moment of the last clock tick

    bool splashVisible = true;
    bool splashPending = false; // set by the first start-up pass; cleared by "Re Connect"

    bool Panel10Visible = false; // "Engineering Access"

    bool mayClose = false; // the last close query allowed the window to close
};

} // namespace vx
