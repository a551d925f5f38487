#include "platform/qt/qt_time_source.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace vx {

namespace {

// A window timer on QTimer. A tick that arrives while the handler still runs (it may wait and so
// let events run) is dropped, as a window timer is not re-entered.
class QtWindowTimer : public WindowTimer {
public:
    QtWindowTimer(std::string name, int intervalMs, bool enabled)
        : name_(std::move(name)), state_(std::make_shared<State>()) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(std::max(intervalMs, 1));
        auto state = state_;
        QObject::connect(&timer_, &QTimer::timeout, [state] {
            if (state->running || !state->handler) return;
            state->running = true;
            auto handler = state->handler; // the handler may replace itself or destroy the timer
            handler();
            state->running = false;
        });
        if (enabled) timer_.start();
    }
    void setInterval(int ms) override { timer_.setInterval(std::max(ms, 1)); }
    int interval() const override { return timer_.interval(); }
    void setEnabled(bool on) override {
        if (on)
            timer_.start();
        else
            timer_.stop();
    }
    bool enabled() const override { return timer_.isActive(); }
    void onTimeout(std::function<void()> handler) override { state_->handler = std::move(handler); }
    const std::string& name() const override { return name_; }

private:
    struct State {
        std::function<void()> handler;
        bool running = false;
    };
    std::string name_;
    std::shared_ptr<State> state_;
    QTimer timer_;
};

} // namespace

int64_t QtTimeSource::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double QtTimeSource::nowDateTime() const {
    QDateTime now = QDateTime::currentDateTime();
    static const QDate kDayZero(1899, 12, 30);
    return double(kDayZero.daysTo(now.date())) +
           double(now.time().msecsSinceStartOfDay()) / kMsPerDay;
}

void QtTimeSource::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtTimeSource::waitUntil(int64_t deadlineMs, bool pumpEvents) {
    int64_t left = deadlineMs - nowMs();
    if (left <= 0) {
        if (pumpEvents) this->pumpEvents();
        return;
    }
    if (!pumpEvents) {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
        return;
    }
    // The deadline timer wakes the blocking event wait; other events end it earlier, and the loop
    // goes back to sleep until the deadline.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(std::min<int64_t>(left, INT32_MAX)));
    while (nowMs() < deadlineMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!wake.isActive() && nowMs() < deadlineMs) wake.start(int(deadlineMs - nowMs()) + 1);
    }
}

std::unique_ptr<WindowTimer> QtTimeSource::createTimer(const std::string& name, int intervalMs,
                                                       bool enabled) {
    return std::make_unique<QtWindowTimer>(name, intervalMs, enabled);
}

} // namespace vx
