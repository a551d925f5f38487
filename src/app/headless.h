#pragma once

#include "app/command_line.h"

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

} // namespace vx
