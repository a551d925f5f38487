#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx {

// A window timer as the main window has them (starttimer, statustimer, eutpulse, ...). It fires on
// the one thread, from inside the event pump or a wait, never concurrently with other code.
class WindowTimer {
public:
    virtual ~WindowTimer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    // Enabling (re)starts the interval from now, as a window timer does.
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void onTimeout(std::function<void()> handler) = 0;
    virtual const std::string& name() const = 0;
};

// The time seam: the millisecond clock, the local date-time, letting events run, waits and timers.
class TimeSource {
public:
    virtual ~TimeSource() = default;

    // Steady millisecond clock; only differences are meaningful.
    virtual int64_t nowMs() const = 0;
    // Local date-time as days since 30 December 1899 (fraction = time of day).
    virtual double nowDateTime() const = 0;

    // Let pending events (clicks, edit exits, timers) run once, without waiting for new ones.
    virtual void pumpEvents() = 0;
    // Wait until nowMs() >= deadlineMs. With pumpEvents, events and timers run during the wait;
    // without, the wait only blocks. Never spins the CPU.
    virtual void waitUntil(int64_t deadlineMs, bool pumpEvents) = 0;
    void waitFor(int64_t ms, bool pump) { waitUntil(nowMs() + ms, pump); }

    virtual std::unique_ptr<WindowTimer> createTimer(const std::string& name, int intervalMs,
                                                     bool enabled) = 0;
};

// Days since 30 December 1899 for a moment given as milliseconds since 1 January 1970 local time.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kMsPerDay = 86400000.0;

} // namespace vx
