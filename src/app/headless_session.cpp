/*
 * Shared machinery of the run and prescan commands. HeadlessSweep makes the Qt application, then
 * startUp opens the log, checks the title and the output folder, installs stop-signal handlers,
 * builds the station with a scripted operator whose items are echoed to err, and runs the start-up
 * sequence. sweep then checks for a synthesiser and an early signal, arms a timer that turns a
 * recorded signal into a stop, and calls the start-or-stop function it is given. The constructor,
 * then startUp, must come before sweep or watchRuns, which use the station that startUp makes.
 */
#include "app/headless_session.h"

#include "app/headless.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/results/file_menu.h"
#include "engine/results/run_journal.h"
#include "engine/run/run_sequencer.h"
#include "store/results_file.h"

#include <QCommandLineParser>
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

// Period in milliseconds of the signal-watch timer on the station's clock; a recorded signal is
// acted on at the next tick.
constexpr int kSignalWatchMs = 100;

// SIGINT, SIGTERM and SIGHUP stop the run as STOP does, so the units are made safe and the
// results measured so far are written. The handler only records the signal; a timer of the run's
// own clock acts on it between passes.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number: the last of several signals wins, and the timer does the real work
// outside the handler.
extern "C" void recordStopSignal(int signal) {
    stopSignal = signal;
}

// The results file's folder exists and takes a new file: checked before any RF is applied, so a
// long run never ends unable to write what it measured.
std::string resultsPlaceProblem(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code, is_directory reports false instead of throwing, so an unreadable path
    // ends in one of the messages below.
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return path + " is a folder";
    fs::path folder = target.parent_path();
    // A bare name such as "out.rf" has an empty parent path, so the current folder is checked.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    // mkstemp rewrites the XXXXXX in place, hence the writable buffer; creating and removing a
    // real file proves that the folder accepts new files, which the folder check alone cannot.
    std::string probe = (folder / ".veltrix3-results-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return "no file can be created in " + folder.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    // An empty string means no problem; callers test empty().
    return "";
}

// A Question is always labelled Question, whatever its kind; message kinds not listed are printed
// as Message.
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

class StopSignals {
public:
    // Clears any signal left from an earlier session, then installs the handler for each signal,
    // keeping the old actions in previous_ in kSignals order.
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = recordStopSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &previous_[i]);
    }
    // Puts back each saved action, so the signals behave as before once the owning HeadlessSweep
    // is gone.
    ~StopSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Static because the handler writes one shared flag; every instance reads the same value.
    static bool received() { return stopSignal != 0; }
    static int signal() { return stopSignal; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    // Sized from kSignals, so both loops index the same signal with the same entry.
    struct sigaction previous_[std::size(kSignals)]{};
};

// Absent options read as empty strings. For settle-limit, toUInt fails on text or a sign; "0"
// parses but is refused, "90000" is over a day and refused, and "600" is kept as 600 seconds.
Result<> parseSweepOptions(const QCommandLineParser& parser, CommandLine& out) {
    out.setupFile = parser.value("setup").toStdString();
    out.preScanFile = parser.value("prescan").toStdString();
    out.quiet = parser.isSet("quiet");
    if (parser.isSet("settle-limit")) {
        bool ok = false;
        const uint v = parser.value("settle-limit").toUInt(&ok);
        if (!ok || v < 1 || v > 86400)
            return failure(
                "--settle-limit must be a whole number of seconds from 1 to 86400, not " +
                parser.value("settle-limit").toStdString());
        out.settleLimitSeconds = v;
    }
    return {};
}

// Counts entries from index 1 whose frequency is not zero; entry 0 is never counted.
int recordedPoints(const Station& st) {
    int n = 0;
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
        n += st.results.table().entries[i].frequency != 0;
    return n;
}

// Gives a suffix beginning "; " for a failure message, choosing in order: the archive copy, then
// the journal with a recover hint, then the journal's problem or "none was kept". One point reads
// "1 measured point".
std::string whereThePointsAre(const Station& st, const std::string& recoverOption) {
    const int points = recordedPoints(st);
    const std::string counted =
        std::to_string(points) + (points == 1 ? " measured point" : " measured points");
    if (!st.results.files().resultsArchived.empty())
        return "; the " + counted + " are kept in the test archive as \"" +
               st.results.files().resultsArchived + "\"";
    if (runJournalHoldsUnsavedResults(st.results))
        return "; the " + counted + " are kept in the run journal \"" +
               st.results.journal().writer.path() + "\": write them with veltrix3 recover " +
               recoverOption;
    const std::string why = st.results.journal().problem.empty() ? std::string("none was kept")
                                                                 : st.results.journal().problem;
    return "; no run journal holds the " + counted + " (" + why + ")";
}

void echoShown(std::FILE* err, const ShownItem& item) {
    switch (item.type) {
    case ShownItem::Type::Message:
        // A detail, when there is one, follows the text after a space on the same line.
        if (item.detail.empty())
            std::fprintf(err, "[%s] %s\n", kindName(item), item.text.c_str());
        else
            std::fprintf(err, "[%s] %s %s\n", kindName(item), item.text.c_str(),
                         item.detail.c_str());
        break;
    case ShownItem::Type::Question:
        std::fprintf(err, "[Question] %s -> Yes\n", item.text.c_str());
        break;
    case ShownItem::Type::Choice:
        std::fprintf(err, "[Question] %s -> the first choice\n", item.text.c_str());
        break;
    case ShownItem::Type::Input:
        std::fprintf(err, "[Input] %s -> cancelled\n", item.text.c_str());
        break;
    default:
        std::fprintf(err, "[Dialog] %s -> cancelled\n", item.text.c_str());
        break;
    }
    // Flushed so the echoed lines keep their order against what the run prints elsewhere.
    std::fflush(err);
}

// A Qt application is made only if none exists yet; the static argc and argv outlive it as Qt
// requires.
HeadlessSweep::HeadlessSweep(const CommandLine& cl, const char* command,
                             const CommandContext& context)
    : cl_(cl), command_(command), err_(context.err), setup_(cl),
      operator_(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt}) {
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (cl.plotFile.empty()) {
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        } else {
            // The plot's text needs fonts, which need a GUI application; offscreen needs no
            // display.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
}

HeadlessSweep::~HeadlessSweep() = default;

// Returns the status so that callers can write return fail(...).
int HeadlessSweep::fail(const std::string& text, int status) const {
    std::fprintf(err_, "veltrix3 %s: %s\n", command_, text.c_str());
    return status;
}

// Returns an exit status at the first failing step, or nullopt once the station is ready; an empty
// outputFile skips the folder check.
std::optional<int> HeadlessSweep::startUp(const std::string& outputFile, const char* outputKind) {
    if (std::string problem = setup_.openLog(); !problem.empty())
        return fail(problem, HeadlessCannotStart);
    if (std::string problem = testTitleProblem(cl_.title); !problem.empty())
        return fail("--title refused: " + problem, HeadlessCannotStart);
    if (std::string problem = outputFile.empty() ? "" : resultsPlaceProblem(outputFile);
        !problem.empty())
        return fail(std::string(outputKind) + " file " + outputFile +
                        " cannot be written: " + problem,
                    HeadlessResultsNotSaved);
    // Installed before the station is made, so a signal during a slow start-up is recorded and
    // then refused by sweep before any RF is applied.
    stopSignals_ = std::make_unique<StopSignals>();

    if (std::string problem = setup_.makeSeams(ProgramSetup::SimulatedClock::OnlyByWaits,
                                               ProgramSetup::MissingDefaultLibrary::Refuse);
        !problem.empty())
        return fail(problem, HeadlessCannotStart);

    // err_ is captured by value, so the echo does not read the member on each call.
    operator_.setEcho([err = err_](const ShownItem& item) { echoShown(err, item); });
    station_ = setup_.makeStation(operator_);
    Station& st = *station_;
    console_ = std::make_unique<ConsoleObserver>(st, err_, cl_.quiet);
    // The observer is in place before the start-up sequence runs; the caller clears it before the
    // run's end message.
    st.setObserver(console_.get());
    // The start-up sequence at once rather than 2.5 s after a window appears.
    runStartupSequence(st.lifecycle);
    updateClock(st.lifecycle);
    // Nobody is there to be asked about the results of a run that died: they are kept aside, for
    // `veltrix3 recover --journal`, before this run's journal takes the place.
    keepInterruptedRun(st.results);
    return std::nullopt;
}

bool HeadlessSweep::stopSignalled() {
    return StopSignals::received();
}

// Does sweep's synthesiser check and timer set-up but starts nothing and leaves the timer enabled,
// so the caller drives the runs; a signal always stops through startOrStopRun.
std::optional<int> HeadlessSweep::watchRuns() {
    Station& st = *station_;
    if (!st.instruments.link().synthPresent()) {
        closeProgram(st.lifecycle);
        return fail("no synthesiser unit answered; the run cannot start", HeadlessNoSynthesiser);
    }
    if (cl_.settleLimitSeconds) overrideSettleLimit(st.run, cl_.settleLimitSeconds);
    signalWatch_ = st.sv.time.createTimer("signalwatch", kSignalWatchMs, true);
    signalWatch_->onTimeout([this, &st] {
        if (!StopSignals::received() || signalSeen_) return;
        signalSeen_ = true;
        std::fprintf(err_, "[Signal] %d: stopping the run\n", StopSignals::signal());
        std::fflush(err_);
        // A signal that comes while nothing runs is noted once and then ignored, since signalSeen_
        // stays set.
        if (st.run.running() || st.run.values().loopActive) startOrStopRun(st.run);
    });
    return std::nullopt;
}

std::optional<int> HeadlessSweep::sweep(void (*startOrStop)(Run&)) {
    Station& st = *station_;
    if (!st.instruments.link().synthPresent()) {
        closeProgram(st.lifecycle);
        return fail("no synthesiser unit answered; the run cannot start", HeadlessNoSynthesiser);
    }
    // A signal that arrived during start-up stops the command before the run starts, with status
    // 1.
    if (StopSignals::received()) {
        closeProgram(st.lifecycle);
        return fail("stopped by signal " + std::to_string(StopSignals::signal()) +
                        " before the run started",
                    HeadlessRunNotEnded);
    }
    if (cl_.settleLimitSeconds) overrideSettleLimit(st.run, cl_.settleLimitSeconds);

    signalWatch_ = st.sv.time.createTimer("signalwatch", kSignalWatchMs, true);
    signalWatch_->onTimeout([this, &st, startOrStop] {
        if (!StopSignals::received() || signalSeen_) return;
        signalSeen_ = true;
        std::fprintf(err_, "[Signal] %d: stopping the run\n", StopSignals::signal());
        std::fflush(err_);
        // RUN (PRE-SCAN) during a run is STOP.
        if (!st.run.running() && !st.run.values().loopActive) return;
        startOrStop(st.run);
    });

    startOrStop(st.run);
    // Disabled after the call returns, so a later signal no longer toggles a finished run.
    signalWatch_->setEnabled(false);
    // A refusal at start returns status 2 rather than 1, as nothing was run.
    if (const std::string& refusal = st.run.values().startRefusal; !refusal.empty()) {
        closeProgram(st.lifecycle);
        return fail(refusal + "; the run cannot start", HeadlessCannotStart);
    }
    return std::nullopt;
}

} // namespace vx
