// The subcommands: a new one is a row here and a file with its parser and its body.
#include "app/commands.h"

namespace vx {

namespace {

// In the order the help lists them; the window, named by no command, last.
const Subcommand kSubcommands[] = {
    {"run",
     "Run a setup file without a window: veltrix3 run --setup FILE.STP --results "
     "FILE.RF [--title TEXT] [--plot FILE.png] [--settle-limit SECONDS] [--quiet] [other "
     "options]. Every message, and a progress line for each recorded point, goes to "
     "stderr; each question is answered Yes. Exit status 0 only when the run ended "
     "normally.",
     parseRunOptions, runSetupHeadless},
    {"prescan",
     "Acquire a pre-scan without a window: veltrix3 prescan --setup FILE.STP "
     "--prescan FILE.PSC [--settle-limit SECONDS] [--quiet] [other options]. As run; "
     "the pre-scan is written as Save Pre-Scans does.",
     parsePreScanOptions, acquirePreScanHeadless},
    {"report",
     "Print a results file without a window: veltrix3 report --results FILE.RF "
     "[--plot-report FILE.pdf] [--tabular FILE.pdf] [--page-size A4|Letter] "
     "[--settings FILE]. Exit status 0 when every report was written, 2 when the "
     "results file cannot be read, 4 when a report cannot be written.",
     parseReportOptions, printReportsHeadless},
    {"recover",
     "Write the results of an interrupted run (a program that died mid-run, or a "
     "run whose results file could not be written) as a results file: veltrix3 "
     "recover --results FILE.RF [--journal FILE] [--settings FILE]; the journal of a "
     "pre-scan acquisition needs --prescan FILE.PSC for its drives (--results as "
     "well writes its levels). Exit status 0 when written, 1 when written without the "
     "part of the journal that could not be read, 2 when there is nothing to recover "
     "or the journal is refused, 4 when a file cannot be written.",
     parseRecoverOptions, recoverJournalHeadless},
    {"", nullptr, parseWindowOptions, startWindow},
};

} // namespace

std::span<const Subcommand> subcommands() {
    return kSubcommands;
}

} // namespace vx
