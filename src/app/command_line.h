#pragma once

#include "platform/result.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class QCommandLineParser;

namespace vx {

// What the command line asks for: the command named (none: the window), the options every command
// shares, and the options of each command.
struct CommandLine {
    // The subcommand named first ("run", "prescan", "report", "recover", "archive", "plan");
    // empty: the window.
    std::string command;
    // The words after the command, for a command that takes any ("archive list", "archive show
    // 12").
    std::vector<std::string> arguments;

    enum class Adapters { Default, None, Virtual, Library };
    Adapters adapters = Adapters::Default; // Default: libUsbI2cIo.so through the dynamic loader
    std::string scenario;                  // virtual:SCENARIO
    std::string libraryPath;               // library:PATH
    std::string settingsFile;
    std::string logFile;
    bool simulatedTime = false;
    bool help = false;
    bool version = false;
    std::string helpText;
    // Only help or the version is asked for: a command's own files are not needed then.
    bool asksOnlyAboutTheProgram() const { return help || version; }

    // "run": a headless run of a setup file (or of a pre-scan file's pre-scanned test), results
    // written to a results file. "prescan": a headless pre-scan of a setup file, written to a
    // pre-scan file.
    std::string setupFile;           // --setup
    std::string preScanFile;         // --prescan
    std::string resultsFile;         // --results
    std::string title;               // --title
    std::string plotFile;            // --plot: the results plot image saved at the end of the run
    uint32_t settleLimitSeconds = 0; // --settle-limit; 0: the settings value
    bool quiet = false;              // --quiet: no progress lines
    // "report": the reports of a results file (--results) written as PDF files.
    std::string plotReportFile; // --plot-report
    std::string tabularFile;    // --tabular
    enum class PageSize { A4, Letter };
    PageSize pageSize = PageSize::A4; // --page-size
    bool pageSizeGiven = false;       // else a print takes the queue's own paper
    // "report --print": the reports printed on a print queue, as the window prints them.
    enum class PrintedReports { None, Plot, Tabular, Both };
    PrintedReports printReports = PrintedReports::None; // --print
    std::string printer;                                // --printer; empty: the default queue
    int copies = 1;                                     // --copies
    // "recover": the results of an interrupted run's journal written as a results file
    // (--results).
    std::string journalFile; // --journal: a kept journal instead of the program's own
    // "archive": the test archive's records listed (--title TEXT filters by text), shown,
    // imported or verified.
    std::string since;       // --since YYYY-MM-DD
    std::string until;       // --until YYYY-MM-DD
    bool failedOnly = false; // --failed
    bool json = false;       // --json
    // "report --record ID --pdf FILE": one archive record as a one-page "Test record".
    int64_t recordId = 0;      // --record, or the record of "archive show ID"; 0: none
    std::string recordPdfFile; // --pdf
    // --analogue: the window offers the auxiliary analogue channels (menu and files).
    bool analogue = false;
    // "plan new FILE": a plan generated from one setup (--setup) × the orientations × the levels.
    // "plan estimate FILE", "plan run FILE" and "plan report ID" (--pdf: recordPdfFile; the id:
    // recordId) take the plan file or the plan run's record from the arguments.
    std::vector<std::string> orientations; // --orientations X,Y,Z
    std::vector<float> levels;             // --levels 3,10 (V/m); none: the setup's own level
    std::string eut;                       // --eut
    std::string criterion;                 // --criterion
    bool force = false;                    // --force: write over an existing plan file
    int fromStep = 0;        // --from: the plan run's first step, from 1; 0: not given
    std::string resultsDir;  // --results-dir: where the steps' results files go
    bool noWait = false;     // --no-wait: go on past each instruction at once
    bool resumePlan = false; // --resume: the plan file's open plan run goes on
};

constexpr const char* kDefaultAdapterLibrary = "libUsbI2cIo.so";

// What a command's body is handed besides its command line: where its output and its messages
// go, and the program's own arguments, from which the window makes its application object.
struct CommandContext {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    int argc = 0;
    char** argv = nullptr;
};

// One subcommand: its name on the command line (empty for the window, started when no command is
// named), its usage as the help shows it, the parser of its own options (the shared ones are
// parsed after it) and its body, which gives the exit status. A command that takes words after
// its name finds them in CommandLine::arguments; any other refuses them.
struct Subcommand {
    enum class Words { None, Taken };
    const char* name;
    const char* usage;
    Result<> (*parse)(const QCommandLineParser& parser, CommandLine& out);
    int (*run)(const CommandLine& cl, const CommandContext& context);
    Words words;
};

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> subcommands();

// Options that belong to some commands only, and the words that tell where they belong when
// another command is given one of them.
struct OptionGroup {
    std::span<const char* const> names;
    const char* belongsTo;
};
extern const OptionGroup kRunAndPreScanOptions; // --setup, --title, --plot, --settle-limit, --quiet
extern const OptionGroup kPreScanFileOption;    // --prescan
extern const OptionGroup kRunOutputOptions;     // --results, --title, --plot
extern const OptionGroup kResultsOption;        // --results
extern const OptionGroup kJournalOption;        // --journal
extern const OptionGroup kReportOptions;        // --plot-report, --tabular, --page-size, --print,
                                                // --printer, --copies
extern const OptionGroup kWindowOptions;        // --analogue
extern const OptionGroup kArchiveOptions;       // --since, --until, --failed, --json
extern const OptionGroup kRecordOptions;        // --record, --pdf
extern const OptionGroup kPlanNewOptions;       // --orientations, --levels, --eut, --criterion,
                                                // --force
extern const OptionGroup kPlanRunOptions;       // --from, --results-dir, --no-wait

// A failure with group's words when any of its options was given.
Result<> refuseOptions(const QCommandLineParser& parser, const OptionGroup& group);
// A command that reads only files refuses the options that choose units and their clock.
Result<> refuseUnitOptions(const QCommandLineParser& parser, const std::string& command);

// An archive record's id as given on the command line: a whole number from 1 on.
Result<int64_t> parseRecordId(const std::string& text);

// Parses the arguments (program name first): the subcommand, its options and the shared ones. A
// failure's reason says which option or value is wrong.
Result<CommandLine> parseCommandLine(const QStringList& arguments);

// Runs the command the command line names and gives its exit status.
int runCommandLine(const CommandLine& cl, const CommandContext& context = {});

} // namespace vx
