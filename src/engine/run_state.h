#pragma once

#include <cstdint>

namespace vx {

// The run sequencer's state; the numbers are the phase shown in the diagnostics and the "Ph"
// prefix of the traffic log (8 is not used).
enum class RunState : uint8_t {
    Idle = 0,
    Start = 1,
    NextPoint = 2,
    Settle = 3,
    Relevel = 4,
    Measure = 5,
    Record = 6,
    Dwell = 7,
    End = 9,
};

// How a run ended: chooses the end message and the headless exit status.
enum class RunEndCode : uint8_t {
    Ended = 0,
    StoppedByUser = 1,
    PaStatusError = 2,
    RfBusy = 3,
    EutFailure = 4,
    RangeChange = 5,
    ResultsLimit = 7,
    InvalidConditions = 8,
};

} // namespace vx
