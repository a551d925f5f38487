/*
 * Builds the services a Station runs on from the command line, and then the Station itself.
 * openLog and makeSeams return an empty string on success or a reason on failure, and must succeed
 * before makeStation. makeSeams picks a real or simulated time source and one set of adapters:
 * none, a loaded library, or an in-process virtual installation. makeStation dereferences those
 * choices, loads the settings file, sets up journals and the lifecycle, and ties the results to a
 * file archive placed in the settings' data folder.
 */
#include "app/program_setup.h"

#include "app/headless.h"

#include "archive/file_archive.h"
#include "engine/results/run_archiving.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/results/run_journal.h"
#include "engine/setup/setup_actions.h"
#include "engine/station.h"
#include "platform/paths.h"
#include "platform/qt/qt_sim_time.h"
#include "platform/qt/qt_time_source.h"
#include "virtual/installation.h"

namespace vx {

ProgramSetup::ProgramSetup(const CommandLine& cl) : cl_(cl) {}

ProgramSetup::~ProgramSetup() = default;

std::string ProgramSetup::openLog() {
    // Having no log file is not an error.
    if (cl_.logFile.empty()) return {};
    if (Result<> opened = diag_.openLogFile(cl_.logFile); !opened)
        return "cannot open log file " + cl_.logFile + ": " + opened.reason();
    return {};
}

// Fills time_ and then either adapters_ or installation_. makeStation relies on one of the two
// being set.
std::string ProgramSetup::makeSeams(SimulatedClock clock, MissingDefaultLibrary missing) {
    if (!cl_.simulatedTime) {
        time_ = std::make_unique<QtTimeSource>();
    } else {
        // Today's local date-time, the start of a simulated day.
        const double start = QtTimeSource().nowDateTime();
        // The two simulated clocks start from the same local date-time and differ only in what
        // advances them: the event loop, or waits alone.
        if (clock == SimulatedClock::DrivenByTheEventLoop)
            time_ = std::make_unique<QtSimTime>(start);
        else
            time_ = std::make_unique<SimTime>(start);
    }

    std::string error;
    switch (cl_.adapters) {
    case CommandLine::Adapters::None:
        adapters_ = std::make_unique<NoAdapters>();
        break;
    case CommandLine::Adapters::Library: {
        auto loaded = loadAdapterLibrary(cl_.libraryPath);
        if (!loaded) return "cannot load " + cl_.libraryPath + ": " + loaded.reason();
        adapters_ = std::move(loaded).value();
        break;
    }
    // The installation reads the time through a raw pointer to time_, which is why time_ is made
    // first.
    case CommandLine::Adapters::Virtual: {
        // In process, on the program's own clock, so simulated time drives the units too.
        TimeSource* time = time_.get();
        installation_ = sim::makeInstallation(
            cl_.scenario, [time] { return time->nowMs(); }, error);
        if (!installation_) return "virtual installation: " + error;
        break;
    }
    // Tries the default adapter library. With Refuse, its absence is an error; otherwise the
    // program goes on with no adapters and notes the reason in the diagnostics.
    case CommandLine::Adapters::Default: {
        auto loaded = loadAdapterLibrary(kDefaultAdapterLibrary);
        if (loaded) {
            adapters_ = std::move(loaded).value();
            break;
        }
        if (missing == MissingDefaultLibrary::Refuse)
            return std::string("cannot load ") + kDefaultAdapterLibrary + ": " + loaded.reason();
        adapters_ = std::make_unique<NoAdapters>();
        diag_.append(std::string("Adapter library ") + kDefaultAdapterLibrary +
                     " not loaded: " + loaded.reason());
        break;
    }
    }
    return {};
}

// Copies the command line with no adapters and real time.
CommandLine ProgramSetup::withoutUnits(const CommandLine& cl) {
    CommandLine offline = cl;
    offline.adapters = CommandLine::Adapters::None;
    offline.simulatedTime = false;
    return offline;
}

// The headless path uses a clock moved only by waits and refuses a missing default library. On
// failure it returns null with problem set, and op's echo is left unset.
std::unique_ptr<Station> ProgramSetup::makeStationWithoutUnits(ScriptedOperator& op, std::FILE* err,
                                                               std::string& problem) {
    problem = openLog();
    if (problem.empty())
        problem = makeSeams(SimulatedClock::OnlyByWaits, MissingDefaultLibrary::Refuse);
    if (!problem.empty()) return nullptr;
    op.setEcho([err](const ShownItem& item) { echoShown(err, item); });
    return makeStation(op);
}

std::unique_ptr<Station> ProgramSetup::makeStation(Operator& op) {
    // A virtual installation's adapters take the place of any loaded library.
    AdapterLibrary& adapters = installation_ ? installation_->adapters : *adapters_;
    auto station = std::make_unique<Station>(Services{*time_, op, adapters, diag_});
    useSettingsFile(station->setup, settingsFilePath(cl_.settingsFile));
    // The program's runs keep a journal, so that a run cut short by a power cut or a crash loses
    // nothing measured.
    keepRunJournals(station->results);
    programLoad(station->lifecycle);
    attachLifecycleTimers(station->lifecycle);
    // Every run is kept in the test archive of the application data folder the settings name.
    const Settings& settings = station->setup.settings();
    // The archive is made after the settings file is loaded, so it starts in the configured data
    // folder. followFolder is given a function that reads the current setting again.
    archive_ = std::make_unique<FileArchive>(settings.appsDataPath, settings.fileDelimiter);
    archive_->followFolder([setup = &station->setup] { return setup->settings().appsDataPath; });
    // Items set aside are logged and shown as a warning. The handler holds op by reference.
    archive_->onSetAside([this, &op](const std::string& told) {
        diag_.append("Test archive: " + told);
        op.message(MessageKind::Warning, told);
    });
    keepRunsIn(station->results, archive_.get());
    return station;
}

} // namespace vx
