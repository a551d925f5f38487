#pragma once

// The commands without a window are run through runCommandLine.
#include "app/command_line.h"
#include "platform/operator.h"

#include <cstdio>

namespace vx {

// Exit statuses of `veltrix3 run` and `veltrix3 prescan`.
enum HeadlessExit {
    HeadlessEnded = 0,         // "The Run has Ended. "
    HeadlessRunNotEnded = 1,   // stopped, a fault, invalid conditions, results limit
    HeadlessCannotStart = 2,   // bad option, adapters or log file unavailable, setup unreadable,
                               // no cell data
    HeadlessNoSynthesiser = 3, // no synthesiser unit answered: RUN is not possible
    HeadlessResultsNotSaved = 4,
    HeadlessPlotNotSaved = 5,
};

// Exit statuses of `veltrix3 report`.
enum ReportExit {
    ReportWritten = 0,
    ReportCannotRead = 2,   // bad option, log file unavailable, results file or archive unreadable
    ReportNoSuchRecord = 3, // --record names no record of the archive
    ReportNotWritten = 4,   // a report could not be written, or a print queue did not accept it
};

// Exit statuses of `veltrix3 recover`.
enum RecoverExit {
    RecoverWritten = 0,
    RecoverPartly = 1,     // written, but part of the journal could not be read
    RecoverNothing = 2,    // bad option, no journal, or one without a readable point
    RecoverNotWritten = 4, // the results file could not be written
};

// Exit statuses of `veltrix3 archive`.
enum ArchiveExit {
    ArchiveDone = 0,
    ArchiveFilesWrong = 1,     // verify: a file changed or missing; import: a file refused
    ArchiveBadArguments = 2,   // unknown action, missing or extra word, bad date or id, no folder
    ArchiveNoSuchRecord = 3,   // show: no record has that id
    ArchiveDatabaseFailed = 4, // the database cannot be opened, read or written
};

// Exit statuses of `veltrix3 plan`.
enum PlanExit {
    PlanDone = 0,             // new: written; estimate: every step estimated; run: every step
                              // completed and the verdict is pass; report: written
    PlanVerdictFail = 1,      // run: a step found an EUT failure (the verdict fail)
    PlanBadArguments = 2,     // bad option, plan file unreadable or there already (new without
                              // --force), a step's setup file unreadable
    PlanStepNotCompleted = 3, // run: a step stopped, faulted or skipped
    PlanNotWritten = 4,       // a file could not be written
};

// A message, question, input box or dialog as a headless command prints it on err, one line
// each, with the answer it was given.
void echoShown(std::FILE* err, const ShownItem& item);

} // namespace vx
