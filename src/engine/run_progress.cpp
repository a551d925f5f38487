#include "engine/run_progress.h"

#include "engine/setup/setup_display.h"

#include <algorithm>
#include <cmath>

namespace vx {

int RunProgress::expectedPoints(const Setup& setup) {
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

uint32_t RunProgress::follow(const Station& st) {
    const Run& run = st.run;
    // A run told ended but not yet at rest is not a new one.
    if (!following_ && (run.state() == RunState::Idle || run.values().endReported)) return 0;
    if (!following_) {
        following_ = true;
        ended_ = false;
        preScan_ = st.setup.state().preScanAcquiring;
        figures_ = Figures{};
        figures_.expected = expectedPoints(st.setup);
        outcome_ = ResultsSummary{};
        lastRecorded_ = 0;
        startedMs_ = st.sv.time.nowMs();
    }
    const uint32_t recorded = pointRecorded(st);
    // Ended once the end is told (before its message waits for OK), or at rest at the latest.
    if (run.state() == RunState::Idle || run.values().endReported) {
        following_ = false;
        ended_ = true;
        outcome_ = summariseResults(st.results.table());
    }
    return recorded;
}

uint32_t RunProgress::pointRecorded(const Station& st) {
    const Run& run = st.run;
    // A point is recorded once its dwell (or a pre-scan's record) has passed: the run is then on
    // its way to the next point, or to the end with the point kept.
    if (run.state() != RunState::NextPoint && run.state() != RunState::End) return 0;
    const uint32_t n = st.results.table().resultNumber;
    if (n == 0 || n <= lastRecorded_ || n >= ResultsTable::kEntries) return 0;
    if (st.results.table().entries[n].frequency == 0) return 0;
    lastRecorded_ = n;
    ++figures_.done;
    // Counted again at each point: the run validates its setup only once it has started.
    figures_.expected = std::max(expectedPoints(st.setup), figures_.done);
    const int left = figures_.expected - figures_.done;
    figures_.secondsLeft.reset();
    if (left > 0) {
        const int64_t elapsed = st.sv.time.nowMs() - startedMs_;
        const double perPoint = double(elapsed) / figures_.done;
        figures_.secondsLeft = uint32_t(std::lround(perPoint * left / 1000));
    }
    return n;
}

} // namespace vx
