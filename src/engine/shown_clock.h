#pragma once

#include <string>

namespace vx {

// The clock the main window shows, updated every 30 s: saved files and the strip chart's time
// labels carry it. The lifecycle keeps it; the results and the run read it.
struct ShownClock {
    std::string text; // "d mmmm yyyy hh:nn"
    double time = 0;  // the moment of the last clock tick
};

} // namespace vx
