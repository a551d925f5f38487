#pragma once

#include "platform/diagnostics.h"
#include "platform/time_source.h"

#include <cstdint>

namespace vx {

// One tick is 55 ms; the count wraps after 2^31 ms.
constexpr uint32_t kTickMs = 55;
constexpr uint32_t kTickWrap = 39045157; // 2^31 ms / 55
constexpr uint32_t kTicksPerSecond = 18;

// The engine's millisecond clock and 55 ms ticks, read through the time seam.
class TickClock {
public:
    TickClock(const TimeSource& time, Diagnostics& diag) : time_(time), diag_(diag) {}

    // Program load: takes the clock into use. False, with the message text for the operator, when
    // the clock cannot give a millisecond count (a reading below zero); the clock then stays unset.
    bool start(std::string& failure);
    bool isSet() const { return set_; }

    // Milliseconds as a 32-bit count; 0, and "Major Timer Fault" in the log, while the clock is
    // unset.
    uint32_t milliseconds() const;
    // Current tick, 0 .. kTickWrap.
    uint32_t tick() const;

private:
    const TimeSource& time_;
    Diagnostics& diag_;
    bool set_ = false;
};

// A start and an end tick: the run's waits (settle, re-level, dwell, total) are slots.
struct TimerSlot {
    uint32_t start = 0;
    uint32_t end = 0;
};

// Pure forms on a given current tick, so the wrap can be shown without waiting 24 days.
TimerSlot makeSlot(uint32_t now, uint32_t ticks);
bool slotExpired(const TimerSlot& slot, uint32_t now);
uint32_t slotElapsedTicks(const TimerSlot& slot, uint32_t now);
inline uint32_t slotElapsedSeconds(const TimerSlot& slot, uint32_t now) {
    return slotElapsedTicks(slot, now) / kTicksPerSecond;
}

// The same on the clock.
inline void startSlot(const TickClock& clock, TimerSlot& slot, uint32_t ticks) {
    slot = makeSlot(clock.tick(), ticks);
}
inline bool slotExpired(const TickClock& clock, const TimerSlot& slot) {
    return slotExpired(slot, clock.tick());
}
inline uint32_t slotElapsedTicks(const TickClock& clock, const TimerSlot& slot) {
    return slotElapsedTicks(slot, clock.tick());
}
inline uint32_t slotElapsedSeconds(const TickClock& clock, const TimerSlot& slot) {
    return slotElapsedSeconds(slot, clock.tick());
}

} // namespace vx
