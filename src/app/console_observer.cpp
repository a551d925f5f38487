#include "app/console_observer.h"

#include "engine/setup/setup_display.h"
#include "platform/formats.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vx {

ConsoleObserver::ConsoleObserver(Station& station, std::FILE* console, bool quiet)
    : st_(station), console_(console), quiet_(quiet) {}

int ConsoleObserver::expectedPoints(const Setup& setup) {
    const TestSetup& s = setup.values();
    if (isStandard(setup.mode()))
        return sweepPointCount(s.startFrequency, s.finishFrequency, s.step);
    if (isCustom(setup.mode())) {
        if (s.customStartFrequency <= 0 || s.customEndFrequency <= 0) return 1;
        return sweepPointCount(s.customStartFrequency, s.customEndFrequency, s.step);
    }
    if (isSingleFrequency(setup.mode()) && s.useAutoIncrease && s.autoStepLevel > 0) {
        const double levels = std::floor(
            (double(s.autoEndLevel) - s.autoStartLevel) / double(s.autoStepLevel) + 1e-4);
        return std::max(1, int(levels) + 1);
    }
    return 1;
}

void ConsoleObserver::controlsChanged() {
    if (quiet_) return;
    const Run& run = st_.run;
    if (run.state() == RunState::Idle) return;
    if (startedMs_ < 0) {
        startedMs_ = st_.sv.time.nowMs();
        expected_ = expectedPoints(st_.setup);
    }
    // A point is recorded once its dwell (or a pre-scan's record) has passed: the run is then on
    // its way to the next point, or to the end with the point kept.
    if (run.state() != RunState::NextPoint && run.state() != RunState::End) return;
    const uint32_t n = st_.results.table().resultNumber;
    if (n == 0 || n <= lastReported_ || n >= ResultsTable::kEntries) return;
    if (st_.results.table().entries[n].frequency == 0) return;
    report(n);
}

void ConsoleObserver::runJournalUnavailable() {
    std::fprintf(console_, "[Journal] %s\n", st_.results.journal().problem.c_str());
    std::fflush(console_);
}

void ConsoleObserver::report(uint32_t n) {
    lastReported_ = n;
    ++reported_;
    const ResultRecord& r = st_.results.table().entries[n];
    std::string line = "[Progress] " + std::to_string(reported_) + "/" +
                       std::to_string(std::max(expected_, reported_)) + " " +
                       fmt::fixed(r.frequency, 0, 3) + " MHz " + fmt::fixed(r.level, 0, 2) + " V/m";
    if (r.eutStatus == 1) line += " EUT OK";
    if (r.eutStatus == 2) line += " EUT FAULT";
    const int left = expected_ - reported_;
    if (left > 0) {
        const int64_t elapsed = st_.sv.time.nowMs() - startedMs_;
        const double perPoint = double(elapsed) / reported_;
        line += ", about " + fmt::hhmmss(uint32_t(std::lround(perPoint * left / 1000))) + " left";
    }
    std::fprintf(console_, "%s\n", line.c_str());
    std::fflush(console_);
}

} // namespace vx
