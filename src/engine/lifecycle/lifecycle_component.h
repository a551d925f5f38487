#pragma once

#include "engine/component.h"
#include "engine/lifecycle/engineering_test.h"
#include "engine/lifecycle/lifecycle_state.h"

#include <memory>

namespace vx {

struct Instruments;
struct Setup;
struct Results;
class Report;
struct Run;

// What the lifecycle holds, written only by its own operations (lifecycle_writes.h).
struct LifecycleData {
    explicit LifecycleData(const Services& services);

    MainWindowState window;
    EngineeringBench bench;                    // the engineering test window
    std::unique_ptr<WindowTimer> startupTimer; // 2500 ms, one shot
    std::unique_ptr<WindowTimer> clockTimer;   // 1000 ms, then 30000 ms
};

// The main window's life: start-up, "Re Connect", the clock, close, engineering access and the
// engineering test window. It brings the other components up and down in their order. Others
// read it through the const views below and change it through its operations.
struct Lifecycle : ComponentBase {
    Lifecycle(Services services, TickClock& clock, ViewHandle& viewHandle,
              Instruments& instrumentsIn, Setup& setupIn, Results& resultsIn, Run& runIn);

    Instruments& instruments;
    Setup& setup;
    Results& results;
    Run& run;

    const MainWindowState& window() const { return s_.window; }
    const EngineeringBench& bench() const { return s_.bench; }
    bool startupPending() const { return s_.startupTimer->enabled(); }
    bool clockRunning() const { return s_.clockTimer->enabled(); }

private:
    friend struct LifecycleWrites;
    LifecycleData s_;
};

} // namespace vx
