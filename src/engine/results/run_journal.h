#pragma once

#include "store/run_journal.h"

#include <cstdint>
#include <string>

// The run journal as the results keep it: every point a run records goes to the journal in the
// application data folder as it is recorded, and the journal goes once the run has ended. One
// that is found when the program starts was left by a run that never ended: its results are
// offered back.
namespace vx {

struct Results;

// The journal's place: kRunJournalName in the settings' application data folder.
std::string runJournalPath(const Results& results);

// A run begins recording; its journal is created with its first point.
void beginRunJournal(Results& results);
// Result n (pre-scan drive n) as it now stands; the chart scrolled.
void journalResult(Results& results, uint32_t n);
void journalPreScanDrive(Results& results, uint32_t n);
void journalScroll(Results& results, uint32_t points, uint32_t scroll);
// The run has ended in whatever way, its results are in memory: the journal goes.
void endRunJournal(Results& results);

// At start-up with a window: a journal found is offered back with the question "Results of an
// interrupted run were found (N points, started d mmmm yyyy hh:nn). Recover them?". Yes puts the
// results in the table with their setup and title as a run just measured them, and the journal
// goes; No keeps the journal under a name with its start time. Nothing happens while a run
// records, or when the journal is held by another running program.
void offerInterruptedRun(Results& results);

// At start-up without a window (a headless run): a journal found is kept under a name with its
// start time and the operator told so. Returns that name, or an empty string when there was none.
std::string keepInterruptedRun(Results& results);

// The results of contents in the table, with their setup and title, as a run just measured them.
void takeRecoveredRun(Results& results, const RunJournalContents& contents);

// "Results of an interrupted run were found (N points, started d mmmm yyyy hh:nn). Recover them?"
std::string interruptedRunQuestion(const RunJournalContents& contents);

} // namespace vx
