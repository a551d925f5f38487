// What every command line shares: the options as the help lists them, the choice of the
// subcommand, and the options every command takes (adapters, clock, settings file, log).
#include "app/command_line.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

// One option as the help lists it: a switch when valueName is null, otherwise an option taking a
// value, with an optional default.
struct OptionText {
    const char* name;
    const char* description;
    const char* valueName = nullptr; // none: a switch
    const char* defaultValue = nullptr;
};

// Every option, in the order the help lists them: the shared ones, then those of run and prescan,
// report, recover, archive and the window.
const OptionText kOptions[] = {
    {"adapters",
     "Where the USB-to-I2C adapters are found: none, virtual[:SCENARIO] (the built-in virtual "
     "installation, optionally from a scenario file) or library:PATH (an adapter library). "
     "Default: libUsbI2cIo.so through the dynamic loader.",
     "source"},
    {"settings", "Settings file to use instead of Veltrix.INI.", "file"},
    {"log", "Append every Diagnostics line to this file at once.", "file"},
    {"time",
     "real (default) or simulated (only with virtual adapters; for "
     "demonstrations).",
     "kind", "real"},
    {"setup", "run: the setup-only file (.STP) to run; plan new: the setup of every step.", "file"},
    {"results", "run: the results file (.RF) to write.", "file"},
    {"title",
     "run: the test title saved with the results; archive list: only the records whose title, "
     "notes, mode or end message hold this text (in any case); plan new: the plan's title.",
     "text"},
    {"plot", "run: save the results plot as drawn at the end (PNG).", "file"},
    {"settle-limit",
     "run, plan run: seconds a point may take to settle before it counts as an unreachable set "
     "point (default: the settings' settlelimit, 60).",
     "seconds"},
    {"quiet", "run, prescan, plan run: no progress line for each recorded point."},
    {"prescan",
     "prescan: the pre-scan file (.PSC) to write; run: the pre-scan "
     "file whose pre-scanned test to run (instead of --setup); "
     "recover: the pre-scan file to write an interrupted pre-scan's "
     "drives to.",
     "file"},
    {"plot-report", "report: write the plot report (PDF).", "file"},
    {"tabular", "report: write the tabular report (PDF).", "file"},
    {"page-size",
     "report: A4 or Letter; default A4 for PDF files, the queue's own paper when printing.", "size",
     "A4"},
    {"print", "report: print the plot, tabular or both reports on a print queue.", "reports"},
    {"printer", "report --print: the print queue (default: the system's default queue).", "queue"},
    {"copies", "report --print: copies of each report (default 1).", "count"},
    {"record", "report: the test archive's record to print as a one-page Test record (--pdf).",
     "id"},
    {"pdf", "report: the Test record's PDF file (with --record); plan report: the report's PDF.",
     "file"},
    {"journal",
     "recover: a kept journal to read instead of the one in the "
     "application data folder.",
     "file"},
    {"since", "archive list: only the records started on or after this day (UTC).", "YYYY-MM-DD"},
    {"until", "archive list: only the records started on or before this day (UTC).", "YYYY-MM-DD"},
    {"failed", "archive list: only the records with EUT failures."},
    {"json", "archive list, archive show: the records as JSON."},
    {"orientations",
     "plan new: the EUT's orientations, comma-separated: X, Y, Z, Front, Back, Left, Right, Top, "
     "Bottom (in any case) or any other text.",
     "list"},
    {"levels", "plan new: the levels in V/m, comma-separated (default: the setup's own).", "list"},
    {"eut", "plan new: the equipment under test, as the plan names it.", "text"},
    {"criterion", "plan new: the performance criterion the verdict is judged by.", "text"},
    {"force", "plan new: write over an existing plan file."},
    {"from",
     "plan run: the step to begin with (default 1; with --resume, the first step not "
     "completed).",
     "step"},
    {"resume", "plan run: go on with the plan file's open plan run (stopped, or interrupted) "
               "rather than begin a new one."},
    {"results-dir", "plan run: the folder the steps' results files go to.", "folder"},
    {"no-wait", "plan run: go on past each step's instruction at once."},
    {"analogue", "Offer the auxiliary analogue channels in the window: the "
                 "Analogue menu and File, Open/Save As, Analogue Values."},
};

// A default is set only for options that take a value; time and page-size are the two in kOptions
// that have one.
QCommandLineOption makeOption(const OptionText& text) {
    if (!text.valueName) return QCommandLineOption(text.name, text.description);
    QCommandLineOption option(text.name, text.description, text.valueName);
    if (text.defaultValue) option.setDefaultValue(text.defaultValue);
    return option;
}

// The window start is the first subcommand with an empty name; the found iterator is dereferenced
// as is, so subcommands() must hold one.
const Subcommand& windowStart() {
    const auto all = subcommands();
    return *std::find_if(all.begin(), all.end(), [](const Subcommand& c) { return !*c.name; });
}

// The options every command takes; a command that must not have one has refused it already.
Result<> parseSharedOptions(const QCommandLineParser& parser, CommandLine& out) {
    if (parser.isSet("adapters")) {
        // The accepted forms are none, virtual, virtual:SCENARIO and library:PATH; without
        // --adapters, out.adapters is left as it was.
        QString v = parser.value("adapters");
        if (v == "none") {
            out.adapters = CommandLine::Adapters::None;
        } else if (v == "virtual" || v.startsWith("virtual:")) {
            out.adapters = CommandLine::Adapters::Virtual;
            // mid(8) drops virtual: from the front, e.g. virtual:hall.scn gives hall.scn; plain
            // virtual has 7 characters, so its scenario is empty.
            out.scenario = v.mid(8).toStdString();
            if (v.startsWith("virtual:") && out.scenario.empty())
                return failure("--adapters virtual: needs a scenario after the colon");
        } else if (v.startsWith("library:") && v.size() > 8) {
            out.adapters = CommandLine::Adapters::Library;
            out.libraryPath = v.mid(8).toStdString();
        } else {
            return failure("--adapters must be none, virtual[:SCENARIO] or library:PATH, not " +
                           v.toStdString());
        }
    }
    out.settingsFile = parser.value("settings").toStdString();
    out.logFile = parser.value("log").toStdString();
    // An empty file name is refused only when --settings was given; unset, settingsFile stays
    // empty.
    if (parser.isSet("settings") && out.settingsFile.empty())
        return failure("--settings needs a file name");
    // --time has the default real, so value() gives real when the option is absent.
    QString t = parser.value("time");
    if (t != "real" && t != "simulated")
        return failure("--time must be real or simulated, not " + t.toStdString());
    out.simulatedTime = t == "simulated";
    // Simulated time needs virtual adapters; this check depends on --adapters having been read
    // above.
    if (out.simulatedTime && out.adapters != CommandLine::Adapters::Virtual)
        return failure("--time simulated needs --adapters virtual");
    return {};
}

// The names of each option group; each list pairs with a message below naming the commands it
// belongs to.
constexpr const char* kRunAndPreScanNames[] = {"setup", "title", "plot", "settle-limit", "quiet"};
constexpr const char* kPreScanFileNames[] = {"prescan"};
constexpr const char* kRunOutputNames[] = {"results", "title", "plot"};
constexpr const char* kResultsNames[] = {"results"};
constexpr const char* kJournalNames[] = {"journal"};
constexpr const char* kReportNames[] = {"plot-report", "tabular", "page-size",
                                        "print",       "printer", "copies"};
constexpr const char* kWindowNames[] = {"analogue"};
constexpr const char* kArchiveNames[] = {"since", "until", "failed", "json"};
constexpr const char* kRecordNames[] = {"record", "pdf"};
constexpr const char* kPlanNewNames[] = {"orientations", "levels", "eut", "criterion", "force"};
constexpr const char* kPlanRunNames[] = {"from", "results-dir", "no-wait", "resume"};

} // namespace

const OptionGroup kRunAndPreScanOptions{
    kRunAndPreScanNames,
    "--setup, --title, --plot, --settle-limit and --quiet belong to the run and prescan commands"};
const OptionGroup kPreScanFileOption{kPreScanFileNames,
                                     "--prescan belongs to the run, prescan and recover commands"};
const OptionGroup kRunOutputOptions{kRunOutputNames,
                                    "--results, --title and --plot belong to the run command"};
const OptionGroup kResultsOption{kResultsNames,
                                 "--results belongs to the run, report and recover commands"};
const OptionGroup kJournalOption{kJournalNames, "--journal belongs to the recover command"};
const OptionGroup kReportOptions{
    kReportNames, "--plot-report, --tabular, --page-size, --print, --printer and --copies belong "
                  "to the report command"};
const OptionGroup kWindowOptions{kWindowNames,
                                 "--analogue belongs to the window, not to a command"};
const OptionGroup kArchiveOptions{
    kArchiveNames, "--since, --until, --failed and --json belong to the archive command"};
const OptionGroup kRecordOptions{kRecordNames, "--record and --pdf belong to the report command"};
const OptionGroup kPlanNewOptions{
    kPlanNewNames, "--orientations, --levels, --eut, --criterion and --force belong to plan new"};
const OptionGroup kPlanRunOptions{
    kPlanRunNames, "--from, --results-dir, --no-wait and --resume belong to plan run"};

// The first set option of the group is enough to refuse it, with the group's message.
Result<> refuseOptions(const QCommandLineParser& parser, const OptionGroup& group) {
    for (const char* name : group.names)
        if (parser.isSet(name)) return failure(group.belongsTo);
    return {};
}

// For commands that drive no units: either option refuses the command line, naming the command.
Result<> refuseUnitOptions(const QCommandLineParser& parser, const std::string& command) {
    if (parser.isSet("adapters") || parser.isSet("time"))
        return failure(command + " uses no units: --adapters and --time do not belong to it");
    return {};
}

Result<int64_t> parseRecordId(const std::string& text) {
    int64_t id = 0;
    // At most 18 digits keeps stoll inside int64_t, whose largest value has 19; signs, spaces and
    // any other character leave id at 0.
    const bool digits =
        !text.empty() && text.size() <= 18 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) id = std::stoll(text);
    // 0 and every refused text end here alike: 0 gets the same message as abc.
    if (id < 1) return failure("a record id is a whole number from 1 on, not \"" + text + "\"");
    return id;
}

Result<CommandLine> parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Veltrix3 control program for the RF radiated-immunity test installation.");
    // Help and version are Qt's own options; the returned options are kept so isSet can be asked
    // of them later.
    const auto helpOption = parser.addHelpOption();
    const auto versionOption = parser.addVersionOption();
    for (const OptionText& text : kOptions) parser.addOption(makeOption(text));
    // Only named subcommands appear as positional arguments in the help; the unnamed window start
    // has no entry.
    for (const Subcommand& command : subcommands())
        if (*command.name) parser.addPositionalArgument(command.name, command.usage);

    if (!parser.parse(arguments)) return failure(parser.errorText().toStdString());
    QStringList positional = parser.positionalArguments();
    // Without a matching first word the command line starts the window, and every positional word
    // stays an argument.
    const Subcommand* command = &windowStart();
    if (!positional.isEmpty()) {
        const auto all = subcommands();
        const auto named = std::find_if(all.begin(), all.end(), [&](const Subcommand& c) {
            return *c.name && positional.front() == c.name;
        });
        if (named != all.end()) {
            command = &*named;
            positional.removeFirst();
        }
    }
    // A command whose words are None refuses any word left over, naming the first one.
    if (!positional.isEmpty() && command->words == Subcommand::Words::None)
        return failure("Unexpected argument: " + positional.front().toStdString());

    CommandLine out;
    out.command = command->name;
    for (const QString& word : positional) out.arguments.push_back(word.toStdString());
    out.help = parser.isSet(helpOption);
    out.version = parser.isSet(versionOption);
    // The command's own parse runs before the shared options, so it refuses options that are not
    // its own first.
    if (Result<> own = command->parse(parser, out); !own) return Failure{own.reason()};
    // Qt names the program by the running file, or "<executable_name>" before the application
    // object exists, as it does here; the help, and the man page made from it, name the command.
    QString help = parser.helpText();
    const QString usage = "Usage: ";
    // Replaces the program name between Usage: and [options] with the command's name; when either
    // is missing the help stays as Qt wrote it.
    if (const qsizetype end = help.indexOf(" [options]"); help.startsWith(usage) && end > 0)
        help.replace(usage.size(), end - usage.size(), "veltrix3");
    out.helpText = help.toStdString();
    // The shared options come last; a failure there still stops the whole parse.
    if (Result<> shared = parseSharedOptions(parser, out); !shared) return Failure{shared.reason()};
    return out;
}

int runCommandLine(const CommandLine& cl, const CommandContext& context) {
    const auto all = subcommands();
    const auto command = std::find_if(all.begin(), all.end(),
                                      [&](const Subcommand& c) { return cl.command == c.name; });
    // A command that names no subcommand gets status 2 and a line on err.
    if (command == all.end()) {
        std::fprintf(context.err, "veltrix3: no such command: %s\n", cl.command.c_str());
        return 2;
    }
    // The subcommand's run gives the exit status.
    return command->run(cl, context);
}

} // namespace vx
