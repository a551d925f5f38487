#pragma once

// An observer that counts what the core tells it, and runs what a test asks on each notice.

#include "engine/station_observer.h"

#include <functional>

namespace vx::test {

struct CountingObserver : StationObserver {
    int controls = 0, plots = 0, engineeringTests = 0;
    std::function<void()> onControls, onPlot;

    void controlsChanged() override {
        ++controls;
        if (onControls) onControls();
    }
    void plotChanged() override {
        ++plots;
        if (onPlot) onPlot();
    }
    void engineeringTestRequested() override { ++engineeringTests; }
};

} // namespace vx::test
