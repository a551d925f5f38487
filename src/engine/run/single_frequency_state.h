#pragma once

namespace vx {

// What the single-frequency control keeps between its events.
struct SingleFrequencyState {
    // The strip chart asks for the level and the status on alternate ticks.
    bool levelRequestNext = true;
    // The held point's frequency, level or modulation changed: the run re-does the point at the
    // new settings. Also ends an arrow button's repeat.
    bool settingsChanged = false;
    // An arrow button's repeat is running (its mouse-down handler is on the stack).
    bool arrowRepeating = false;
};

} // namespace vx
