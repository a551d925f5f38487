/*
 * Drives a SimTime from a 10 ms QTimer and lets Qt events run in its pumps and waits. The inWait_
 * flag stops the driver from advancing the clock while any wait is in progress.
 */
#include "platform/qt/qt_sim_time.h"

#include <QCoreApplication>

namespace vx {

namespace {
constexpr int kDriverMs = 10;
}

QtSimTime::QtSimTime(double startDateTime, double speed) : SimTime(startDateTime), speed_(speed) {
    driver_.setInterval(kDriverMs);
    QObject::connect(&driver_, &QTimer::timeout, [this] {
        // Each tick moves the clock kDriverMs times speed, e.g. 20 simulated ms at speed 2.
        if (!inWait_) SimTime::waitUntil(nowMs() + int64_t(kDriverMs * speed_), true);
    });
    driver_.start();
}

void QtSimTime::pumpEvents() {
    QCoreApplication::processEvents();
    SimTime::pumpEvents();
}

void QtSimTime::waitUntil(int64_t deadlineMs, bool pumpEvents) {
    if (pumpEvents) QCoreApplication::processEvents();
    // Only the outermost wait clears the flag.
    bool outer = !inWait_;
    inWait_ = true;
    SimTime::waitUntil(deadlineMs, pumpEvents);
    if (outer) inWait_ = false;
}

} // namespace vx
