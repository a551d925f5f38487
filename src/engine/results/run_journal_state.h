#pragma once

#include "store/run_journal.h"

namespace vx {

// The journal of the run being recorded (store/run_journal.h): created at the run's first
// recorded point, removed when the run ends.
struct RunJournalState {
    // The program keeps a journal; a station made for a test or a benchmark need not.
    bool enabled = false;
    // A run is recording: its points go to the journal.
    bool recording = false;
    RunJournalWriter writer;
    // A write failed during this run: told once in the Diagnostics list, the run goes on.
    bool failed = false;
};

} // namespace vx
