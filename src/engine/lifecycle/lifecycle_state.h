#pragma once

#include "engine/shown_clock.h"

namespace vx {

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
