#pragma once

#include "store/run_journal.h"

#include <cstdint>
#include <string>

// The run journal as the results keep it: every point a run records goes to the journal in the
// application data folder as it is recorded. When the run ends the journal stays, until the
// results are safe on disk (a results file written; for a pre-scan acquisition, a pre-scan file).
// One that is found when the program starts was left by a run that never ended, or whose results
// were never saved: its results are offered back.
namespace vx {

struct Results;

// The journal's place: kRunJournalName in the settings' application data folder.
std::string runJournalPath(const Results& results);
// The program's runs keep a journal; a bench or a test station keeps none unless it asks.
void keepRunJournals(Results& results);

// The run began at this date-time (its journal, opened at its first point, carries it).
void runStarted(Results& results, double startTime);
// A run begins recording; its journal is created with its first point.
void beginRunJournal(Results& results);
// Result n (pre-scan drive n) as it now stands; the chart scrolled.
void journalResult(Results& results, uint32_t n);
void journalPreScanDrive(Results& results, uint32_t n);
void journalScroll(Results& results, uint32_t points, uint32_t scroll);
// The run has ended in whatever way: no more points. The journal says how it ended and stays
// until its results are on disk (at once when an acquisition's pre-scan file was written during
// its end).
void stopRunJournal(Results& results, uint8_t endCode);
// The results in memory were written to a results file (the rename and the folder synced): the
// journal of a run that held them goes.
void resultsWrittenToDisk(Results& results);
// The pre-scan in memory was written to a pre-scan file: the journal of its acquisition goes, at
// once or at the acquisition's end.
void preScanWrittenToDisk(Results& results);
// The run that ended was kept in the test archive, its files on disk: its journal goes.
void runKeptOnDisk(Results& results);
// The run has ended and its journal still holds results that no file holds yet.
bool runJournalHoldsUnsavedResults(const Results& results);

// At start-up with a window: a journal found is offered back with the question "Results of an
// interrupted run were found (N points, started d mmmm yyyy hh:nn). Recover them?" ("Results of a
// run that were not saved were found ..." for a run that ended). Yes puts the results in the table
// with their setup and title as a run just measured them, and the journal stays until they are
// saved; No keeps the journal under a name with its start time. Nothing happens while a run
// records, or when the journal is kept by another running program. A journal holding lines of
// another run, or a file there that is no journal, is not offered: it is kept aside and the
// operator told. True when results were recovered: they bring their mode, which the run's buttons
// follow. The caller offers it only while no run goes.
bool offerInterruptedRun(Results& results);

// At start-up without a window (a headless run): a journal found is kept under a name with its
// start time and the operator told so. Returns that name, or an empty string when there was none
// (or another running program keeps it).
std::string keepInterruptedRun(Results& results);

// The results of contents in the table, with their setup and title, as a run just measured them.
void takeRecoveredRun(Results& results, const RunJournalContents& contents);

// "Results of an interrupted run were found (N points, started d mmmm yyyy hh:nn). Recover them?"
std::string interruptedRunQuestion(const RunJournalContents& contents);

} // namespace vx
