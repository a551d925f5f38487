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

// What a run holds, written only by its own operations (run_writes.h).
struct RunData : RunValues {
    RunData(Services services, Instruments& instruments);

    RunStateValue state;
    double startTime = 0; // date-time the current run began; 0 before the first run
    bool stopRequest = false;
    RunEndCode pendingEndCode = RunEndCode::Ended; // how the End state will end the run
    std::string dwellText = "0.0";                 // the monitor's Dwell box
    bool autoIncreaseEnabled = true;               // "Use Auto Increase" may be ticked
    SingleFrequencyState single;

    std::unique_ptr<WindowTimer> singlePlotTimer; // 1000 ms
    std::unique_ptr<WindowTimer> eutPulseTimer;   // 1000 ms
    std::unique_ptr<WindowTimer> modulationTimer; // 3000 ms
};

// A run as it goes: the sequencer's state and values, how it is to end, the levelling values and
// timer slots, what the monitor shows of it, the single-frequency control and the run's timers.
// It drives the units through the instruments, takes its points from the setup and records into
// the results. Others read it through the const views below and change it through its
// operations.
struct Run : ComponentBase {
    Run(Services services, TickClock& clock, ViewHandle& viewHandle, Instruments& instrumentsIn,
        Setup& setupIn, Results& resultsIn, Report& reportIn, const ShownClock& shownClock);

    Instruments& instruments;
    Setup& setup;
    Results& results;
    Report& report;
    // The strip chart's time labels carry the clock the main window shows.
    const ShownClock& clock;

    const RunStateValue& state() const { return s_.state; }
    const RunDisplay& display() const { return s_.display; }
    bool running() const { return s_.running; }
    // Everything else the run holds, read-only.
    const RunData& values() const { return s_; }

private:
    friend struct RunWrites;
    RunData s_;
};

} // namespace vx
