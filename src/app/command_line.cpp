#include "app/command_line.h"

#include <QCommandLineParser>

namespace vx {

bool parseCommandLine(const QStringList& arguments, CommandLine& out, std::string& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Veltrix3 control program for the RF radiated-immunity test installation.");
    auto helpOption = parser.addHelpOption();
    auto versionOption = parser.addVersionOption();
    QCommandLineOption adapters(
        "adapters",
        "Where the USB-to-I2C adapters are found: none, virtual[:SCENARIO] (the built-in virtual "
        "installation, optionally from a scenario file) or library:PATH (an adapter library). "
        "Default: libUsbI2cIo.so through the dynamic loader.",
        "source");
    QCommandLineOption settings("settings", "Settings file to use instead of Veltrix.INI.", "file");
    QCommandLineOption log("log", "Append every Diagnostics line to this file at once.", "file");
    QCommandLineOption time("time",
                            "real (default) or simulated (only with virtual adapters; for "
                            "demonstrations).",
                            "kind", "real");
    QCommandLineOption setup("setup", "run: the setup-only file (.STP) to run.", "file");
    QCommandLineOption results("results", "run: the results file (.RF) to write.", "file");
    QCommandLineOption title("title", "run: the test title saved with the results.", "text");
    QCommandLineOption plot("plot", "run: save the results plot as drawn at the end (PNG).",
                            "file");
    QCommandLineOption settleLimit(
        "settle-limit",
        "run: seconds a point may take to settle before it counts as an unreachable set point "
        "(default: the settings' settlelimit, 60).",
        "seconds");
    QCommandLineOption quiet("quiet", "run, prescan: no progress line for each recorded point.");
    QCommandLineOption prescan("prescan",
                               "prescan: the pre-scan file (.PSC) to write; run: the pre-scan "
                               "file whose pre-scanned test to run (instead of --setup); "
                               "recover: the pre-scan file to write an interrupted pre-scan's "
                               "drives to.",
                               "file");
    QCommandLineOption plotReport("plot-report", "report: write the plot report (PDF).", "file");
    QCommandLineOption tabular("tabular", "report: write the tabular report (PDF).", "file");
    QCommandLineOption pageSize("page-size", "report: A4 (default) or Letter.", "size", "A4");
    QCommandLineOption journal("journal",
                               "recover: a kept journal to read instead of the one in the "
                               "application data folder.",
                               "file");
    QCommandLineOption analogue("analogue",
                                "Offer the auxiliary analogue channels in the window: the "
                                "Analogue menu and File, Open/Save As, Analogue Values.");
    parser.addOptions({adapters, settings, log, time, setup, results, title, plot, settleLimit,
                       quiet, prescan, plotReport, tabular, pageSize, journal, analogue});
    parser.addPositionalArgument(
        "run", "Run a setup file without a window: veltrix3 run --setup FILE.STP --results "
               "FILE.RF [--title TEXT] [--plot FILE.png] [--settle-limit SECONDS] [--quiet] [other "
               "options]. Every message, and a progress line for each recorded point, goes to "
               "stderr; each question is answered Yes. Exit status 0 only when the run ended "
               "normally.");
    parser.addPositionalArgument(
        "prescan", "Acquire a pre-scan without a window: veltrix3 prescan --setup FILE.STP "
                   "--prescan FILE.PSC [--settle-limit SECONDS] [--quiet] [other options]. As run; "
                   "the pre-scan is written as Save Pre-Scans does.");
    parser.addPositionalArgument(
        "report", "Print a results file without a window: veltrix3 report --results FILE.RF "
                  "[--plot-report FILE.pdf] [--tabular FILE.pdf] [--page-size A4|Letter] "
                  "[--settings FILE]. Exit status 0 when every report was written, 2 when the "
                  "results file cannot be read, 4 when a report cannot be written.");
    parser.addPositionalArgument(
        "recover",
        "Write the results of an interrupted run (a program that died mid-run, or a "
        "run whose results file could not be written) as a results file: veltrix3 "
        "recover --results FILE.RF [--journal FILE] [--settings FILE]; the journal of a "
        "pre-scan acquisition needs --prescan FILE.PSC for its drives (--results as "
        "well writes its levels). Exit status 0 when written, 1 when written without the "
        "part of the journal that could not be read, 2 when there is nothing to recover "
        "or the journal is refused, 4 when a file cannot be written.");

    if (!parser.parse(arguments)) {
        error = parser.errorText().toStdString();
        return false;
    }
    QStringList positional = parser.positionalArguments();
    const bool run = !positional.isEmpty() && positional.front() == "run";
    const bool preScanCommand = !positional.isEmpty() && positional.front() == "prescan";
    const bool report = !positional.isEmpty() && positional.front() == "report";
    const bool recover = !positional.isEmpty() && positional.front() == "recover";
    if (run || preScanCommand || report || recover) positional.removeFirst();
    if (!positional.isEmpty()) {
        error = "Unexpected argument: " + positional.front().toStdString();
        return false;
    }
    out = CommandLine{};
    out.run = run;
    out.prescan = preScanCommand;
    out.preScanFile = parser.value(prescan).toStdString();
    out.report = report;
    out.recover = recover;
    out.journalFile = parser.value(journal).toStdString();
    out.setupFile = parser.value(setup).toStdString();
    out.resultsFile = parser.value(results).toStdString();
    out.title = parser.value(title).toStdString();
    out.plotFile = parser.value(plot).toStdString();
    out.plotReportFile = parser.value(plotReport).toStdString();
    out.tabularFile = parser.value(tabular).toStdString();
    out.quiet = parser.isSet(quiet);
    out.analogue = parser.isSet(analogue);
    if ((out.headless() || report || recover) && out.analogue) {
        error = "--analogue belongs to the window, not to a command";
        return false;
    }
    if (!out.headless() && (parser.isSet(setup) || parser.isSet(title) || parser.isSet(plot) ||
                            parser.isSet(settleLimit) || out.quiet)) {
        error = "--setup, --title, --plot, --settle-limit and --quiet belong to the run and "
                "prescan commands";
        return false;
    }
    if (!out.headless() && !recover && parser.isSet(prescan)) {
        error = "--prescan belongs to the run, prescan and recover commands";
        return false;
    }
    if (preScanCommand && (parser.isSet(results) || parser.isSet(title) || parser.isSet(plot))) {
        error = "--results, --title and --plot belong to the run command";
        return false;
    }
    if (!run && !report && !recover && parser.isSet(results)) {
        error = "--results belongs to the run, report and recover commands";
        return false;
    }
    if (!recover && parser.isSet(journal)) {
        error = "--journal belongs to the recover command";
        return false;
    }
    if (recover && (parser.isSet(adapters) || parser.isSet(time))) {
        error = "recover uses no units: --adapters and --time do not belong to it";
        return false;
    }
    if (recover && !parser.isSet(helpOption) && !parser.isSet(versionOption) &&
        out.resultsFile.empty() && out.preScanFile.empty()) {
        error = "recover needs --results FILE (and --prescan FILE for a pre-scan's journal)";
        return false;
    }
    if (!report && (parser.isSet(plotReport) || parser.isSet(tabular) || parser.isSet(pageSize))) {
        error = "--plot-report, --tabular and --page-size belong to the report command";
        return false;
    }
    if (report && (parser.isSet(adapters) || parser.isSet(time))) {
        error = "report uses no units: --adapters and --time do not belong to it";
        return false;
    }
    if (parser.isSet(pageSize)) {
        const QString size = parser.value(pageSize);
        if (size.compare("A4", Qt::CaseInsensitive) == 0) {
            out.pageSize = CommandLine::PageSize::A4;
        } else if (size.compare("Letter", Qt::CaseInsensitive) == 0) {
            out.pageSize = CommandLine::PageSize::Letter;
        } else {
            error = "--page-size must be A4 or Letter, not " + size.toStdString();
            return false;
        }
    }
    if (report && !parser.isSet(helpOption) && !parser.isSet(versionOption)) {
        if (out.resultsFile.empty() || (out.plotReportFile.empty() && out.tabularFile.empty())) {
            error = "report needs --results FILE and --plot-report FILE or --tabular FILE";
            return false;
        }
    }
    if (parser.isSet(settleLimit)) {
        bool ok = false;
        const uint v = parser.value(settleLimit).toUInt(&ok);
        if (!ok || v < 1 || v > 86400) {
            error = "--settle-limit must be a whole number of seconds from 1 to 86400, not " +
                    parser.value(settleLimit).toStdString();
            return false;
        }
        out.settleLimitSeconds = v;
    }
    if (preScanCommand && !parser.isSet(helpOption) && !parser.isSet(versionOption) &&
        (out.setupFile.empty() || out.preScanFile.empty())) {
        error = "prescan needs --setup FILE and --prescan FILE";
        return false;
    }
    if (run && !parser.isSet(helpOption) && !parser.isSet(versionOption)) {
        if (out.resultsFile.empty() || out.setupFile.empty() == out.preScanFile.empty()) {
            error = "run needs --results FILE and either --setup FILE or --prescan FILE";
            return false;
        }
    }
    out.help = parser.isSet(helpOption);
    out.version = parser.isSet(versionOption);
    // Qt names the program by the running file, or "<executable_name>" before the application
    // object exists, as it does here; the help, and the man page made from it, name the command.
    QString help = parser.helpText();
    const QString usage = "Usage: ";
    if (const qsizetype end = help.indexOf(" [options]"); help.startsWith(usage) && end > 0)
        help.replace(usage.size(), end - usage.size(), "veltrix3");
    out.helpText = help.toStdString();

    if (parser.isSet(adapters)) {
        QString v = parser.value(adapters);
        if (v == "none") {
            out.adapters = CommandLine::Adapters::None;
        } else if (v == "virtual" || v.startsWith("virtual:")) {
            out.adapters = CommandLine::Adapters::Virtual;
            out.scenario = v.mid(8).toStdString();
            if (v.startsWith("virtual:") && out.scenario.empty()) {
                error = "--adapters virtual: needs a scenario after the colon";
                return false;
            }
        } else if (v.startsWith("library:") && v.size() > 8) {
            out.adapters = CommandLine::Adapters::Library;
            out.libraryPath = v.mid(8).toStdString();
        } else {
            error = "--adapters must be none, virtual[:SCENARIO] or library:PATH, not " +
                    v.toStdString();
            return false;
        }
    }
    out.settingsFile = parser.value(settings).toStdString();
    out.logFile = parser.value(log).toStdString();
    if (parser.isSet(settings) && out.settingsFile.empty()) {
        error = "--settings needs a file name";
        return false;
    }
    QString t = parser.value(time);
    if (t != "real" && t != "simulated") {
        error = "--time must be real or simulated, not " + t.toStdString();
        return false;
    }
    out.simulatedTime = t == "simulated";
    if (out.simulatedTime && out.adapters != CommandLine::Adapters::Virtual) {
        error = "--time simulated needs --adapters virtual";
        return false;
    }
    return true;
}

} // namespace vx
