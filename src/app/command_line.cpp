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
    QCommandLineOption quiet("quiet", "run: no progress line for each recorded point.");
    parser.addOptions(
        {adapters, settings, log, time, setup, results, title, plot, settleLimit, quiet});
    parser.addPositionalArgument(
        "run", "Run a setup file without a window: veltrix3 run --setup FILE.STP --results "
               "FILE.RF [--title TEXT] [--plot FILE.png] [--settle-limit SECONDS] [--quiet] [other "
               "options]. Every message, and a progress line for each recorded point, goes to "
               "stderr; each question is answered Yes. Exit status 0 only when the run ended "
               "normally.");

    if (!parser.parse(arguments)) {
        error = parser.errorText().toStdString();
        return false;
    }
    QStringList positional = parser.positionalArguments();
    const bool run = !positional.isEmpty() && positional.front() == "run";
    if (run) positional.removeFirst();
    if (!positional.isEmpty()) {
        error = "Unexpected argument: " + positional.front().toStdString();
        return false;
    }
    out = CommandLine{};
    out.run = run;
    out.setupFile = parser.value(setup).toStdString();
    out.resultsFile = parser.value(results).toStdString();
    out.title = parser.value(title).toStdString();
    out.plotFile = parser.value(plot).toStdString();
    out.quiet = parser.isSet(quiet);
    if (!run && (parser.isSet(setup) || parser.isSet(results) || parser.isSet(title) ||
                 parser.isSet(plot) || parser.isSet(settleLimit) || out.quiet)) {
        error = "--setup, --results, --title, --plot, --settle-limit and --quiet belong to the run "
                "command";
        return false;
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
    if (run && !parser.isSet(helpOption) && !parser.isSet(versionOption)) {
        if (out.setupFile.empty() || out.resultsFile.empty()) {
            error = "run needs --setup FILE and --results FILE";
            return false;
        }
    }
    out.help = parser.isSet(helpOption);
    out.version = parser.isSet(versionOption);
    out.helpText = parser.helpText().toStdString();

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
