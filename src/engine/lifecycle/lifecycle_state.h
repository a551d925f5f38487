#pragma once

#include "platform/time_source.h"

#include <functional>
#include <memory>
#include <string>

namespace vx {

// What the main window shows of the lifecycle and the run controls, as plain values the window
// reflects after each change (captions, panels, enabled buttons). Names are the controls'.
struct MainWindowState {
    std::string clockText; // Label14, "d mmmm yyyy hh:nn"
    double clockTime = 0;  // the moment of the last clock tick
    std::string totalText; // Edit10, elapsed run time

    bool splashVisible = true;
    bool splashPending = false; // set by the first start-up pass; cleared by "Re Connect"

    bool Panel10Visible = false; // "Engineering Access"

    // Run and mode buttons; all disabled until the start-up sequence has run.
    bool Button1Enabled = false;  // "RUN"
    bool Button2Enabled = false;  // "PRE-SCAN"
    bool Button3Enabled = false;  // "CUSTOM SCAN"
    bool Button4Enabled = false;  // "SINGLE POINT"
    bool Button6Enabled = false;  // "STANDARD SCAN"
    bool Button7Enabled = false;  // "REPORT RESULTS"
    bool Button10Enabled = false; // "DWELL"

    bool mayClose = false; // the last close query allowed the window to close
};

// The main window's timers, created with the window (starttimer and Clocktimer running).
struct MainTimers {
    std::unique_ptr<WindowTimer> starttimer;      // 2500 ms, one shot
    std::unique_ptr<WindowTimer> Clocktimer;      // 1000 ms, then 30000 ms
    std::unique_ptr<WindowTimer> statustimer;     // 5000 ms
    std::unique_ptr<WindowTimer> singleplottimer; // 1000 ms
    std::unique_ptr<WindowTimer> eutpulse;        // 1000 ms
    std::unique_ptr<WindowTimer> modtimer;        // 3000 ms

    void create(TimeSource& time) {
        starttimer = time.createTimer("starttimer", 2500, true);
        Clocktimer = time.createTimer("Clocktimer", 1000, true);
        statustimer = time.createTimer("statustimer", 5000, false);
        singleplottimer = time.createTimer("singleplottimer", 1000, false);
        eutpulse = time.createTimer("eutpulse", 1000, false);
        modtimer = time.createTimer("modtimer", 3000, false);
    }
};

} // namespace vx
