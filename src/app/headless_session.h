#pragma once

// What `veltrix3 run` and `veltrix3 prescan` share: their common options, and a station started
// as the program starts with a console for its observer, the stop signals, the checks made
// before any RF is applied, and the sweep started and watched for a stop signal.
#include "app/command_line.h"
#include "app/console_observer.h"
#include "app/program_setup.h"
#include "engine/station.h"
#include "platform/operator.h"
#include "platform/time_source.h"

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <string>

namespace vx {

class StopSignals;

// --setup, --prescan, --settle-limit and --quiet.
Result<> parseSweepOptions(const QCommandLineParser& parser, CommandLine& out);

// The points the results table holds.
int recordedPoints(const Station& st);

// Where the points of a run whose file could not be written are: still in its journal, for
// `veltrix3 recover`, or nowhere but the lines printed.
std::string whereThePointsAre(const Station& st, const std::string& recoverOption);

class HeadlessSweep {
public:
    // command names the lines on err ("veltrix3 run: ...").
    HeadlessSweep(const CommandLine& cl, const char* command, const CommandContext& context);
    ~HeadlessSweep();
    HeadlessSweep(const HeadlessSweep&) = delete;
    HeadlessSweep& operator=(const HeadlessSweep&) = delete;

    // The log, the title, the place of the file written at the end (outputKind says which:
    // "results", "pre-scan"), the stop signals, the seams, and the station started up as the
    // program starts. The exit status when the command cannot go on.
    std::optional<int> startUp(const std::string& outputFile, const char* outputKind);
    // Runs the loaded setup with startOrStop (RUN or PRE-SCAN), which a stop signal calls again
    // as STOP. The exit status when the sweep cannot start.
    std::optional<int> sweep(void (*startOrStop)(Run&));
    // For a caller that starts its runs itself (a test plan): the synthesiser checked, and a stop
    // signal made STOP of whatever run is going. The exit status when no run can start.
    std::optional<int> watchRuns();
    // A stop signal has come.
    static bool stopSignalled();

    Station& station() { return *station_; }
    // Prints the reason on err and gives the status.
    int fail(const std::string& text, int status) const;

private:
    const CommandLine& cl_;
    const char* command_;
    std::FILE* err_;
    // Qt's timers and event pump need an application object, but no display.
    std::unique_ptr<QCoreApplication> app_;
    ProgramSetup setup_;
    std::unique_ptr<StopSignals> stopSignals_;
    ScriptedOperator operator_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<ConsoleObserver> console_;
    std::unique_ptr<WindowTimer> signalWatch_;
    bool signalSeen_ = false;
};

} // namespace vx
