#pragma once

#include "engine/station.h"
#include "store/results_summary.h"

#include <cstdint>
#include <optional>

namespace vx {

// Follows a run or pre-scan through the station's notices and keeps its figures: the points
// recorded of those the setup gives, and the time left at the pace so far. The console's progress
// lines and the main window's status bar both show these figures, so they always agree. When the
// run is back at rest its outcome is summed up from the results it left.
class RunProgress {
public:
    struct Figures {
        int done = 0;     // points recorded by this run
        int expected = 1; // points the setup gives, never fewer than those done
        // At the pace so far; none before the first point or once every point is done.
        std::optional<uint32_t> secondsLeft;
    };

    // To be called on every notice from the station. Gives the result number of a point the run
    // has just recorded, or 0.
    uint32_t follow(const Station& st);

    // A run or pre-scan is under way.
    bool following() const { return following_; }
    // A run followed from its start came back to rest; its outcome is kept until the next start.
    bool ended() const { return ended_; }
    const Figures& figures() const { return figures_; }
    const ResultsSummary& outcome() const { return outcome_; }
    // The run that ended was a pre-scan acquisition.
    bool endedPreScan() const { return preScan_; }

    // Points the setup's mode gives (standard and custom sweeps by the estimate's count, single
    // frequency by its levels), at least 1.
    static int expectedPoints(const Setup& setup);

private:
    uint32_t pointRecorded(const Station& st);

    bool following_ = false;
    bool ended_ = false;
    bool preScan_ = false;
    Figures figures_;
    ResultsSummary outcome_;
    uint32_t lastRecorded_ = 0;
    int64_t startedMs_ = 0;
};

} // namespace vx
