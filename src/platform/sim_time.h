#pragma once

#include "platform/time_source.h"

#include <functional>
#include <vector>

namespace vx {

// Simulated time: the clock moves only when the program waits or lets events run. Timers fire in
// simulated time, and hooks (the virtual units) run at the moments they ask for, so a whole scan
// costs milliseconds and the same inputs always give the same run.
class SimTime : public TimeSource {
public:
    // startDateTime: local date-time of simulated moment 0 (days since 30 December 1899).
    explicit SimTime(double startDateTime = 46368.5);
    ~SimTime() override;

    int64_t nowMs() const override { return now_; }
    double nowDateTime() const override;
    // Advances the clock by the pump quantum (1 ms) and runs what became due, so a loop that only
    // pumps still makes progress.
    void pumpEvents() override;
    void waitUntil(int64_t deadlineMs, bool pumpEvents) override;
    std::unique_ptr<WindowTimer> createTimer(const std::string& name, int intervalMs,
                                             bool enabled) override;

    // Runs an event queued by a test (a click during a run) at the given moment, inside a pump or a
    // wait, as a real click would arrive.
    void at(int64_t ms, std::function<void()> event);

    // Advances time to t running everything due on the way, as if the program waited with events.
    void advanceTo(int64_t t) { waitUntil(t, true); }

    static constexpr int64_t kPumpQuantumMs = 1;

private:
    friend class SimTimer;
    struct TimerEntry;
    struct Event {
        int64_t at;
        uint64_t seq;
        std::function<void()> fn;
    };
    int64_t nextDue() const;
    bool runOneDue();

    int64_t now_ = 0;
    double startDateTime_;
    uint64_t seq_ = 0;
    std::vector<Event> events_;
    std::vector<TimerEntry*> timers_;
};

} // namespace vx
