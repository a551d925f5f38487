#pragma once

// The parser and the body of each subcommand, one file each; subcommands.cpp lists them. Each
// parser refuses the options that are not its command's and reads its own; the shared options
// are read after it. Exit statuses are in headless.h.
#include "app/command_line.h"

namespace vx {

// No command named: the main window.
Result<> parseWindowOptions(const QCommandLineParser& parser, CommandLine& out);
int startWindow(const CommandLine& cl, const CommandContext& context);

// `veltrix3 run`: starts up as the program does, loads the setup file as File, Open, Setup Only
// does (or a pre-scan file as Open Pre-Scans does), runs it as RUN does with no window, and
// writes the results file. Every message the operator would see goes to err as it is shown;
// every question is answered Yes. The end message is the last line on out.
Result<> parseRunOptions(const QCommandLineParser& parser, CommandLine& out);
int runSetupHeadless(const CommandLine& cl, const CommandContext& context);

// `veltrix3 prescan`: as run, with PRE-SCAN instead of RUN; the acquisition is written as Save
// Pre-Scans does.
Result<> parsePreScanOptions(const QCommandLineParser& parser, CommandLine& out);
int acquirePreScanHeadless(const CommandLine& cl, const CommandContext& context);

// `veltrix3 report`: reads the settings and the cell characteristics as the program starts (no
// unit is searched), loads the results file as File, Open, Results + Setup does, and writes the
// plot and tabular reports as PDF files drawn as the printed pages are; or (--record) writes an
// archive record as a one-page "Test record" PDF. Messages go to err as for a headless run; one
// line per report written goes to out.
Result<> parseReportOptions(const QCommandLineParser& parser, CommandLine& out);
int printReportsHeadless(const CommandLine& cl, const CommandContext& context);

// `veltrix3 recover`: reads the settings as the program starts (no unit is searched), reads the
// journal an interrupted run left in the application data folder (or --journal FILE), and writes
// its results, setup and title as a results file (--results) dated with the run's start. The
// program's own journal goes once its results are written; a --journal file stays. One line on
// out says what was written; messages go to err as for a headless run.
Result<> parseRecoverOptions(const QCommandLineParser& parser, CommandLine& out);
int recoverJournalHeadless(const CommandLine& cl, const CommandContext& context);

// `veltrix3 archive list|show|import|verify`: reads the settings as the program starts (no unit
// is searched) for the application data folder, and works on the test archive there: lists its
// records (a table, or JSON), shows one, imports the results files of a folder, or checks every
// archived file against its digest. A database set aside at open is told on err; the command
// goes on with the new one.
Result<> parseArchiveOptions(const QCommandLineParser& parser, CommandLine& out);
int runArchiveCommand(const CommandLine& cl, const CommandContext& context);

// `veltrix3 plan new|estimate|run|report`: test plans without a window. new writes a plan file
// generated from one setup file (checked readable) × the orientations × the levels; estimate
// prints each step's points and duration and the plan's total; run and report are the plan run's
// (below). Exit statuses: PlanExit in headless.h.
Result<> parsePlanOptions(const QCommandLineParser& parser, CommandLine& out);
int runPlanCommand(const CommandLine& cl, const CommandContext& context);
// `plan run FILE.VPL`: every step of the plan from --from on, each instruction printed first.
int runPlanHeadless(const CommandLine& cl, const CommandContext& context);
// `plan report RUN-ID --pdf FILE`: the plan run's report.
int reportPlanHeadless(const CommandLine& cl, const CommandContext& context);

} // namespace vx
