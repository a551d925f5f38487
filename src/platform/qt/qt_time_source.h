#pragma once

#include "platform/time_source.h"

namespace vx {

// Real time on the Qt event loop: the steady clock, the local clock, and waits that block in the
// event loop until an event or the deadline. Needs a QCoreApplication.
class QtTimeSource : public TimeSource {
public:
    int64_t nowMs() const override;
    double nowDateTime() const override;
    void pumpEvents() override;
    void waitUntil(int64_t deadlineMs, bool pumpEvents) override;
    std::unique_ptr<WindowTimer> createTimer(const std::string& name, int intervalMs,
                                             bool enabled) override;
};

} // namespace vx
