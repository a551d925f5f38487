#pragma once

#include "app/command_line.h"
#include "platform/operator.h"

#include <cstdio>

namespace vx {

// Exit statuses of a headless run.
enum HeadlessExit {
    HeadlessEnded = 0,         // "The Run has Ended. "
    HeadlessRunNotEnded = 1,   // stopped, a fault, invalid conditions, results limit
    HeadlessCannotStart = 2,   // bad option, adapters or log file unavailable, setup unreadable
    HeadlessNoSynthesiser = 3, // no synthesiser unit answered: RUN is not possible
    HeadlessResultsNotSaved = 4,
    HeadlessPlotNotSaved = 5,
};

// `veltrix3 run`: starts up as the program does, loads the setup file as File, Open, Setup Only
// does, runs it as RUN does with no window, and writes the results file. Every message the
// operator would see goes to err as it is shown; every question is answered Yes. The end message
// is the last line on out.
int runHeadless(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr);

// Exit statuses of `veltrix3 report`.
enum ReportExit {
    ReportWritten = 0,
    ReportCannotRead = 2, // bad option, log file unavailable, results file unreadable
    ReportNotWritten = 4, // a report could not be written
};

// `veltrix3 report`: reads the settings and the cell characteristics as the program starts (no
// unit is searched), loads the results file as File, Open, Results + Setup does, and writes the
// plot and tabular reports as PDF files drawn as the printed pages are. Messages go to err as
// for a headless run; one line per report written goes to out.
int reportHeadless(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr);

// Exit statuses of `veltrix3 recover`.
enum RecoverExit {
    RecoverWritten = 0,
    RecoverPartly = 1,     // written, but part of the journal could not be read
    RecoverNothing = 2,    // bad option, no journal, or one without a readable point
    RecoverNotWritten = 4, // the results file could not be written
};

// `veltrix3 recover`: reads the settings as the program starts (no unit is searched), reads the
// journal an interrupted run left in the application data folder (or --journal FILE), and writes
// its results, setup and title as a results file (--results) dated with the run's start. The
// program's own journal goes once its results are written; a --journal file stays. One line on
// out says what was written; messages go to err as for a headless run.
int recoverHeadless(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr);

// A message, question, input box or dialog as a headless command prints it on err, one line
// each, with the answer it was given.
void echoShown(std::FILE* err, const ShownItem& item);

} // namespace vx
