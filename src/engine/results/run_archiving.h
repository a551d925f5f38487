#pragma once

#include "store/run_journal.h"
#include "store/test_archive.h"

#include <string>

// Every run is kept in the test archive at its end, however it ended, and so is a run taken back
// from a journal: its results file (with the setup file, and an acquisition's pre-scan file)
// under the application data folder, and its record. Once kept, the run's points are safe on
// disk: its journal goes, and the results in memory are no longer unsaved.
namespace vx {

struct Results;

// Where the station's runs are kept; none (the default) keeps nothing.
void keepRunsIn(Results& results, TestArchive* archive);

// The units, cell and program a run made now is made with, as its record names them.
void describeInstallation(const Results& results, ArchiveRecord& record);
// Where the runs are kept; none when nothing is kept.
TestArchive* runArchive(Results& results);

// The runs from now on are this plan step (planId 0: none).
void markRunsAsPlanStep(Results& results, const PlanStepOfRun& step);

// The run whose results are in memory has ended, with this end code and message. A failure to
// keep it is shown to the operator once, and always goes to the Diagnostics list; its journal then
// stays until the results are saved.
void archiveEndedRun(Results& results, bool preScanAcquisition, int endCode,
                     const std::string& endMessage);

// A run read back from a journal: kept as it stands there, with source "recovered". Returns the
// kept results file, or an empty string when nothing was kept (a journal without a point, or a
// failure, told as for a run's end).
// recordId, when given, receives the record's id (0 when only the files were kept).
std::string archiveRecoveredRun(Results& results, const RunJournalContents& contents,
                                int64_t* recordId = nullptr);

} // namespace vx
