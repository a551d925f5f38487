#pragma once

#include "store/run_journal.h"

#include <string>

namespace vx {

// The journal of the run being recorded (store/run_journal.h): created at the run's first
// recorded point, kept after the run's end until its results are safe on disk.
struct RunJournalState {
    // The program keeps a journal; a station made for a test or a benchmark need not.
    bool enabled = false;
    // A run is recording: its points go to the journal.
    bool recording = false;
    // The date-time the latest run began (0 before the first): the journal's head carries it.
    double runStartTime = 0;
    RunJournalWriter writer;
    // The journal held is a pre-scan acquisition's: a pre-scan file makes it safe, not a results
    // file.
    bool preScanAcquisition = false;
    // The pre-scan file of the acquisition still recording was written: the journal goes at its
    // end.
    bool safeOnDisk = false;
    // The run goes without a journal (in use by another program, or a write failed): told once,
    // in the Diagnostics list and to the observer; the reason is kept here.
    bool failed = false;
    std::string problem;
};

} // namespace vx
