#pragma once

#include "platform/sim_time.h"

#include <QTimer>

namespace vx {

// Simulated time for demonstrations on the screen: the program's own waits jump as SimTime's do,
// Qt's events run in every pump and wait, and while the event loop is idle the simulated clock is
// driven forward at speed times real time.
class QtSimTime : public SimTime {
public:
    explicit QtSimTime(double startDateTime, double speed = 1.0);
    void pumpEvents() override;
    void waitUntil(int64_t deadlineMs, bool pumpEvents) override;

private:
    QTimer driver_;
    double speed_;
    bool inWait_ = false;
};

} // namespace vx
