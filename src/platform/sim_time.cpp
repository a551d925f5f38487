/*
 * Simulates a clock, now_ in ms, that moves only inside waitUntil. One-shot events queued by at()
 * and repeating timers from createTimer run there in turn, and the clock jumps straight to the
 * next due moment or to the deadline. SimTimer is the handle that owns a TimerEntry, while SimTime
 * keeps raw pointers in timers_. Whichever is destroyed first unlinks the other: ~SimTimer erases
 * its entry from timers_, and ~SimTime nulls each entry's owner.
 */
#include "platform/sim_time.h"

#include <algorithm>

namespace vx {

// due is an absolute time on now_; owner is null once the SimTime is gone.
struct SimTime::TimerEntry {
    SimTime* owner = nullptr;
    std::string name;
    int interval = 0;
    bool enabled = false;
    bool running =
        false; // a timer is not re-entered while its handler waits, as with window timers
    int64_t due = 0;
    std::function<void()> handler;
};

class SimTimer : public WindowTimer {
public:
    explicit SimTimer(SimTime::TimerEntry* e) : e_(e) {}
    ~SimTimer() override {
        // Unlinks before freeing, so runOneDue never reaches a freed entry.
        if (e_->owner) {
            auto& v = e_->owner->timers_;
            v.erase(std::remove(v.begin(), v.end(), e_), v.end());
        }
        delete e_;
    }
    void setInterval(int ms) override {
        e_->interval = std::max(ms, 1);
        // An enabled timer restarts its period from now: now_ 500 and interval 200 give due 700.
        if (e_->enabled && e_->owner) e_->due = e_->owner->now_ + e_->interval;
    }
    int interval() const override { return e_->interval; }
    void setEnabled(bool on) override {
        // Enabling re-arms from now; disabling leaves due alone, and nextDue and runOneDue skip
        // the timer.
        if (on && e_->owner) e_->due = e_->owner->now_ + e_->interval;
        e_->enabled = on;
    }
    bool enabled() const override { return e_->enabled; }
    void onTimeout(std::function<void()> handler) override { e_->handler = std::move(handler); }
    const std::string& name() const override { return e_->name; }

private:
    SimTime::TimerEntry* e_;
};

SimTime::SimTime(double startDateTime) : startDateTime_(startDateTime) {}

SimTime::~SimTime() {
    // Timers that outlive the clock keep working as plain settings without touching it.
    for (auto* t : timers_) t->owner = nullptr;
}

double SimTime::nowDateTime() const {
    return startDateTime_ + double(now_) / kMsPerDay;
}

std::unique_ptr<WindowTimer> SimTime::createTimer(const std::string& name, int intervalMs,
                                                  bool enabled) {
    auto* e = new TimerEntry;
    e->owner = this;
    e->name = name;
    e->interval = std::max(intervalMs, 1);
    e->enabled = enabled;
    // The first tick comes one interval after creation; a later setEnabled(true) re-arms it.
    e->due = now_ + e->interval;
    timers_.push_back(e);
    return std::make_unique<SimTimer>(e);
}

void SimTime::at(int64_t ms, std::function<void()> event) {
    // seq_ breaks ties, so events at the same ms run in the order queued.
    events_.push_back({ms, seq_++, std::move(event)});
}

int64_t SimTime::nextDue() const {
    // -1 means nothing pending. Disabled, running or handler-less timers don't count, and an event
    // queued for the past is returned as is.
    int64_t best = -1;
    for (const auto& e : events_)
        if (best < 0 || e.at < best) best = e.at;
    for (const auto* t : timers_)
        if (t->enabled && !t->running && t->handler && (best < 0 || t->due < best)) best = t->due;
    return best;
}

// Runs the earliest thing due now (events before timers at the same moment, each in the order it
// was queued). Handlers may wait and so re-enter; everything is looked up afresh after each one.
bool SimTime::runOneDue() {
    auto ev = std::min_element(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    if (ev != events_.end() && ev->at <= now_) {
        // The event is taken out before it runs, so a handler that waits cannot run it again.
        auto fn = std::move(ev->fn);
        events_.erase(ev);
        fn();
        return true;
    }
    TimerEntry* due = nullptr;
    for (auto* t : timers_)
        if (t->enabled && !t->running && t->handler && t->due <= now_ &&
            (!due || t->due < due->due))
            due = t;
    if (!due) return false;
    // Re-armed from now_, not from the old due time, so a late timer does not fire repeatedly to
    // catch up. With due 100, now_ 350 and interval 100, the next due is 450.
    due->due = now_ + due->interval;
    due->running = true;
    auto handler = due->handler; // the handler may destroy or re-arm its own timer
    handler();
    // The entry is searched for rather than used through due, since the handler may have destroyed
    // its timer and freed it.
    for (auto* t : timers_)
        if (t == due) t->running = false;
    return true;
}

void SimTime::pumpEvents() {
    waitUntil(now_ + kPumpQuantumMs, true);
}

void SimTime::waitUntil(int64_t deadlineMs, bool pump) {
    if (!pump) {
        // Without pumping the clock only jumps, never backwards, and nothing runs.
        now_ = std::max(now_, deadlineMs);
        return;
    }
    for (;;) {
        if (runOneDue()) {
            // A handler's own wait may have carried the clock past the deadline.
            if (now_ >= deadlineMs) return;
            continue;
        }
        int64_t n = nextDue();
        // Nothing is due by the deadline, so the clock jumps to it and the next pass returns.
        if (n < 0 || n > deadlineMs) {
            if (now_ >= deadlineMs) return;
            now_ = deadlineMs;
            continue;
        }
        // max keeps the clock from going back: with now_ 1000 and an event at 900, the event runs
        // at 1000.
        now_ = std::max(now_, n);
    }
}

} // namespace vx
