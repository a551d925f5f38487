#include "app/headless.h"

#include "app/console_observer.h"

#include "app/program_setup.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/results/run_journal.h"
#include "engine/run/prescan.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"
#include "store/results_file.h"

#include "view/plot_view.h"
#include "view/report_printing.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vx {

namespace {

constexpr int kSignalWatchMs = 100;

const char* commandName = "run";

int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 %s: %s\n", commandName, text.c_str());
    return status;
}

// SIGINT, SIGTERM and SIGHUP stop the run as STOP does, so the units are made safe and the
// results measured so far are written. The handler only records the signal; a timer of the run's
// own clock acts on it between passes.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void recordStopSignal(int signal) {
    stopSignal = signal;
}

class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = recordStopSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~StopSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool received() { return stopSignal != 0; }
    static int signal() { return stopSignal; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(kSignals)]{};
};

// The results file's folder exists and takes a new file: checked before any RF is applied, so a
// long run never ends unable to write what it measured.
std::string resultsPlaceProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return path + " is a folder";
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    std::string probe = (folder / ".veltrix3-results-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return "no file can be created in " + folder.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

int recordedPoints(const Station& st) {
    int n = 0;
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
        n += st.results.table.entries[i].frequency != 0;
    return n;
}

// Where the points of a run whose file could not be written are: still in its journal, for
// `veltrix3 recover`, or nowhere but the lines printed.
std::string whereThePointsAre(const Station& st, const std::string& recoverOption) {
    const int points = recordedPoints(st);
    const std::string counted =
        std::to_string(points) + (points == 1 ? " measured point" : " measured points");
    if (runJournalHoldsUnsavedResults(st.results))
        return "; the " + counted + " are kept in the run journal \"" +
               st.results.journal.writer.path() + "\": write them with veltrix3 recover " +
               recoverOption;
    const std::string why = st.results.journal.problem.empty() ? std::string("none was kept")
                                                               : st.results.journal.problem;
    return "; no run journal holds the " + counted + " (" + why + ")";
}

// The end of the prescan command: an acquisition that was kept (not stopped) is saved as Save
// Pre-Scans does, also after a fault, so that nothing measured is lost.
int finishPreScan(const CommandLine& cl, Station& st, std::FILE* out, std::FILE* err) {
    const bool kept = st.setup.state.preScanActive && recordedPoints(st) > 0;
    const bool saved = kept && savePreScanFile(st.results, cl.preScanFile);
    closeProgram(st.lifecycle);
    st.setObserver(nullptr);
    std::fprintf(out, "%s\n", st.run.endMessage.c_str());
    std::fflush(out);
    if (!kept)
        return fail(err,
                    "the pre-scan was not completed; nothing written to " + cl.preScanFile +
                        (recordedPoints(st) > 0 ? whereThePointsAre(st, "--prescan FILE.PSC") : ""),
                    HeadlessRunNotEnded);
    if (!saved)
        return fail(err,
                    "pre-scan file not written: " + cl.preScanFile +
                        whereThePointsAre(st, "--prescan FILE.PSC"),
                    HeadlessResultsNotSaved);
    return st.run.endCode == RunEndCode::Ended ? HeadlessEnded : HeadlessRunNotEnded;
}

} // namespace

namespace {

const char* kindName(const ShownItem& item) {
    if (item.type == ShownItem::Type::Question) return "Question";
    switch (item.kind) {
    case MessageKind::Information:
        return "Information";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Error:
        return "Error";
    case MessageKind::Confirmation:
        return "Question";
    default:
        return "Message";
    }
}

} // namespace

void echoShown(std::FILE* err, const ShownItem& item) {
    switch (item.type) {
    case ShownItem::Type::Message:
        std::fprintf(err, "[%s] %s\n", kindName(item), item.text.c_str());
        break;
    case ShownItem::Type::Question:
        std::fprintf(err, "[Question] %s -> Yes\n", item.text.c_str());
        break;
    case ShownItem::Type::Input:
        std::fprintf(err, "[Input] %s -> cancelled\n", item.text.c_str());
        break;
    default:
        std::fprintf(err, "[Dialog] %s -> cancelled\n", item.text.c_str());
        break;
    }
    std::fflush(err);
}

int runHeadless(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    // Qt's timers and event pump need an application object, but no display.
    std::unique_ptr<QCoreApplication> app;
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (cl.plotFile.empty()) {
            app = std::make_unique<QCoreApplication>(argc, argv);
        } else {
            // The plot's text needs fonts, which need a GUI application; offscreen needs no
            // display.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
    }

    commandName = cl.prescan ? "prescan" : "run";
    // The file the command writes: the results, or the pre-scan.
    const std::string& outputFile = cl.prescan ? cl.preScanFile : cl.resultsFile;
    ProgramSetup setup(cl);
    if (std::string problem = setup.openLog(); !problem.empty())
        return fail(err, problem, HeadlessCannotStart);
    if (std::string problem = testTitleProblem(cl.title); !problem.empty())
        return fail(err, "--title refused: " + problem, HeadlessCannotStart);
    if (std::string problem = resultsPlaceProblem(outputFile); !problem.empty())
        return fail(err,
                    std::string(cl.prescan ? "pre-scan" : "results") + " file " + outputFile +
                        " cannot be written: " + problem,
                    HeadlessResultsNotSaved);
    StopSignals stopSignalsInstalled;

    if (std::string problem = setup.makeSeams(ProgramSetup::SimulatedClock::OnlyByWaits,
                                              ProgramSetup::MissingDefaultLibrary::Refuse);
        !problem.empty())
        return fail(err, problem, HeadlessCannotStart);

    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    op.setEcho([err](const ShownItem& item) { echoShown(err, item); });
    const std::unique_ptr<Station> station = setup.makeStation(op);
    Station& st = *station;
    ConsoleObserver console(st, err, cl.quiet);
    st.setObserver(&console);
    // The start-up sequence at once rather than 2.5 s after a window appears.
    runStartupSequence(st.lifecycle);
    updateClock(st.lifecycle);
    // Nobody is there to be asked about the results of a run that died: they are kept aside, for
    // `veltrix3 recover --journal`, before this run's journal takes the place.
    keepInterruptedRun(st.results);

    if (!cl.setupFile.empty() && !openSetupOnly(st.results, cl.setupFile))
        return fail(err, "cannot load setup file " + cl.setupFile, HeadlessCannotStart);
    // A pre-scanned test: the pre-scan file brings its setup and drives, as Open Pre-Scans does.
    if (cl.run && !cl.preScanFile.empty() && !openPreScanFile(st.results, cl.preScanFile))
        return fail(err, "cannot load pre-scan file " + cl.preScanFile, HeadlessCannotStart);
    if (cl.prescan && isSingleFrequency(st.setup.mode))
        return fail(err, "a pre-scan needs a Standard or Custom setup, not Single Frequency",
                    HeadlessCannotStart);
    if (!cl.title.empty()) setTestTitle(st.results, cl.title);
    if (!st.instruments.link().synthPresent()) {
        closeProgram(st.lifecycle);
        return fail(err, "no synthesiser unit answered; the run cannot start",
                    HeadlessNoSynthesiser);
    }
    if (StopSignals::received()) {
        closeProgram(st.lifecycle);
        return fail(err,
                    "stopped by signal " + std::to_string(StopSignals::signal()) +
                        " before the run started",
                    HeadlessRunNotEnded);
    }
    if (cl.settleLimitSeconds) st.run.settleLimitOverride = cl.settleLimitSeconds;

    auto signalWatch = st.sv.time.createTimer("signalwatch", kSignalWatchMs, true);
    bool signalSeen = false;
    signalWatch->onTimeout([&] {
        if (!StopSignals::received() || signalSeen) return;
        signalSeen = true;
        std::fprintf(err, "[Signal] %d: stopping the run\n", StopSignals::signal());
        std::fflush(err);
        // RUN (PRE-SCAN) during a run is STOP.
        if (!st.run.running && !st.run.loopActive) return;
        if (cl.prescan)
            startOrStopPreScan(st.run);
        else
            startOrStopRun(st.run);
    });

    if (cl.prescan) {
        startOrStopPreScan(st.run);
        signalWatch->setEnabled(false);
        return finishPreScan(cl, st, out, err);
    }
    startOrStopRun(st.run);
    signalWatch->setEnabled(false);

    // A run that measured nothing (invalid conditions) leaves an earlier file of that name alone.
    const bool measured = recordedPoints(st) > 0;
    const bool saved = measured && saveResultsFile(st.results, cl.resultsFile);
    bool plotSaved = true;
    if (!cl.plotFile.empty()) {
        // The plot as the report panel shows it once the run has ended.
        ResultsPlot plot;
        plotSaved = savePlotImage(plot.redraw(st), cl.plotFile).empty();
    }
    closeProgram(st.lifecycle);
    st.setObserver(nullptr);
    const std::string& end = st.run.endMessage;
    std::fprintf(out, "%s\n", end.c_str());
    std::fflush(out);
    if (!measured)
        return fail(err, "no point was measured; results file not written: " + cl.resultsFile,
                    HeadlessRunNotEnded);
    if (!saved)
        return fail(err,
                    "results file not written: " + cl.resultsFile +
                        whereThePointsAre(st, "--results FILE.RF"),
                    HeadlessResultsNotSaved);
    if (!plotSaved)
        return fail(err, "plot image not written: " + cl.plotFile, HeadlessPlotNotSaved);
    return st.run.endCode == RunEndCode::Ended ? HeadlessEnded : HeadlessRunNotEnded;
}

} // namespace vx
