#pragma once

namespace vx {

// What the single-frequency control keeps between its events.
struct SingleFrequencyState {
    // The strip chart asks for the level and the status on alternate ticks.
    bool levelRequestNext = true;
    // An arrow button's repeat is running (its mouse-down handler is on the stack).
    bool arrowRepeating = false;
};

} // namespace vx
