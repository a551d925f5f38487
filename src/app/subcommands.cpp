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
     parseRunOptions, runSetupHeadless, Subcommand::Words::None},
    {"prescan",
     "Acquire a pre-scan without a window: veltrix3 prescan --setup FILE.STP "
     "--prescan FILE.PSC [--settle-limit SECONDS] [--quiet] [other options]. As run; "
     "the pre-scan is written as Save Pre-Scans does.",
     parsePreScanOptions, acquirePreScanHeadless, Subcommand::Words::None},
    {"report",
     "Print a results file without a window: veltrix3 report --results FILE.RF "
     "[--plot-report FILE.pdf] [--tabular FILE.pdf] [--print plot|tabular|both "
     "[--printer QUEUE] [--copies N]] [--page-size A4|Letter] "
     "[--settings FILE]; or an archive record as a one-page Test record: veltrix3 "
     "report --record ID --pdf FILE.pdf. Exit status 0 when every report was written, 2 "
     "when the results file or the archive cannot be read, 3 when no record has that id, "
     "4 when a report cannot be written or a print queue does not accept it.",
     parseReportOptions, printReportsHeadless, Subcommand::Words::None},
    {"recover",
     "Write the results of an interrupted run (a program that died mid-run, or a "
     "run whose results file could not be written) as a results file: veltrix3 "
     "recover --results FILE.RF [--journal FILE] [--settings FILE]; the journal of a "
     "pre-scan acquisition needs --prescan FILE.PSC for its drives (--results as "
     "well writes its levels). Exit status 0 when written, 1 when written without the "
     "part of the journal that could not be read, 2 when there is nothing to recover "
     "or the journal is refused, 4 when a file cannot be written.",
     parseRecoverOptions, recoverJournalHeadless, Subcommand::Words::None},
    {"archive",
     "The test archive without a window: veltrix3 archive list [--since YYYY-MM-DD] "
     "[--until YYYY-MM-DD] [--title TEXT] [--failed] [--json] lists the records, newest "
     "first; archive show ID [--json] shows one record's every field; archive import DIR "
     "records every results file (.RF) under DIR; archive verify checks every archived "
     "file against its digest [--settings FILE]. Exit status 0 done; 1 verify found a file "
     "changed or missing, or import refused a file; 2 bad arguments; 3 no record with that "
     "id; 4 the archive's database cannot be opened or written.",
     parseArchiveOptions, runArchiveCommand, Subcommand::Words::Taken},
    {"plan",
     "Test plans (.VPL) without a window: veltrix3 plan new FILE.VPL --setup S.STP "
     "--orientations X,Y,Z [--levels 3,10] [--title TEXT] [--eut TEXT] [--criterion TEXT] "
     "[--force] writes one step per orientation and level; plan estimate FILE.VPL prints each "
     "step's points and duration and the total; plan run FILE.VPL [--from STEP] [--resume] "
     "[--results-dir DIR] [--no-wait] [--quiet] [--settle-limit SECONDS] runs every step, "
     "printing each instruction first; plan report RUN-ID --pdf FILE writes the plan run's "
     "report. Exit status 0 done (run: every step completed, verdict pass); 1 run: an EUT "
     "failure found in a step; 2 bad arguments, an unreadable plan or setup file, or (new) "
     "a plan file there already without --force; 3 run: a step did not complete (stopped, "
     "fault, skipped); 4 a file could not be written.",
     parsePlanOptions, runPlanCommand, Subcommand::Words::Taken},
    {"", nullptr, parseWindowOptions, startWindow, Subcommand::Words::None},
};

} // namespace

// The array has static storage, so the returned span stays valid for the whole program and callers
// may keep it. Its length comes from the array itself, so adding a row changes no count. The rows
// keep the order the help lists them in. Each pairs a name and its help text with a parser and a
// body. The window's row is last, with an empty name, a null help text, parseWindowOptions and
// startWindow.
std::span<const Subcommand> subcommands() {
    // Of the seven rows, only archive and plan mark Subcommand::Words::Taken; every other row
    // marks Words::None. Both of those take further words after the name, such as list, show, new
    // or run. Each help text states its own command's exit statuses, and the codes differ between
    // commands. For report, 2 means the results file or the archive cannot be read. For plan, 2
    // also covers bad arguments and an unreadable plan or setup file.
    return kSubcommands;
}

} // namespace vx
