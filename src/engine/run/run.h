#pragma once

#include "engine/component.h"
#include "engine/run/run_values.h"
#include "engine/run/single_frequency_state.h"
#include "engine/run_state.h"
#include "engine/shown_clock.h"

#include <memory>
#include <string>

namespace vx {

struct Instruments;
struct Setup;
struct Results;
class Report;

// The run's state. Each change is handed down to the instruments as it is made, so the traffic
// log's "Ph" prefix follows the run without the link ever asking for it.
class RunStateValue {
public:
    explicit RunStateValue(Instruments& instruments) : instruments_(instruments) {}
    RunStateValue(const RunStateValue&) = delete;
    RunStateValue& operator=(const RunStateValue&) = delete;
    RunStateValue& operator=(RunState state);
    operator RunState() const { return value_; }
    // For a component that only watches the run.
    const RunState* address() const { return &value_; }

private:
    Instruments& instruments_;
    RunState value_ = RunState::Idle;
};

// A run as it goes: the sequencer's state and values, how it is to end, the levelling values and
// timer slots, what the monitor shows of it, the single-frequency control and the run's timers.
// It drives the units through the instruments, takes its points from the setup and records into
// the results.
struct Run : ComponentBase, RunValues {
    Run(Services services, TickClock& clock, ViewHandle& viewHandle, Instruments& instrumentsIn,
        Setup& setupIn, Results& resultsIn, Report& reportIn, const ShownClock& shownClock);

    Instruments& instruments;
    Setup& setup;
    Results& results;
    Report& report;
    // The strip chart's time labels carry the clock the main window shows.
    const ShownClock& clock;

    RunStateValue state;
    double startTime = 0; // date-time the current run began; 0 before the first run
    bool stopRequest = false;
    RunEndCode pendingEndCode = RunEndCode::Ended; // how the End state will end the run
    std::string dwellText = "0.0";                 // Edit9, the monitor's Dwell box
    bool autoIncreaseEnabled = true;               // useAutoIncrease "Use Auto Increase"
    SingleFrequencyState single;

    std::unique_ptr<WindowTimer> singleplottimer; // 1000 ms
    std::unique_ptr<WindowTimer> eutpulse;        // 1000 ms
    std::unique_ptr<WindowTimer> modtimer;        // 3000 ms
};

} // namespace vx
