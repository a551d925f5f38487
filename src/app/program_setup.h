#pragma once

#include "app/command_line.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/time_source.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vx {

namespace sim {
struct Installation;
}
class FileArchive;
class Operator;
class ScriptedOperator;
class Station;

// What the window and the headless run make the same way from the command line: the Diagnostics
// list and its log file, the clock, the adapters, and the Station on top of them. The caller says
// how its start differs and reports a failure its own way; each step returns an empty string on
// success, otherwise the reason as one line.
class ProgramSetup {
public:
    // The window's simulated clock also runs while Qt's event loop is idle, to show a run on the
    // screen; the headless run's moves only when the program waits.
    enum class SimulatedClock { DrivenByTheEventLoop, OnlyByWaits };
    // Without the default adapter library the window still starts, without hardware, and says why
    // as a Diagnostics line; a headless run could only fail, so it does not start.
    enum class MissingDefaultLibrary { RunWithoutAdapters, Refuse };

    explicit ProgramSetup(const CommandLine& cl);
    // The command line of a command that reads files and the archive but works no unit: no
    // adapters, the real clock.
    static CommandLine withoutUnits(const CommandLine& cl);
    ~ProgramSetup();
    ProgramSetup(const ProgramSetup&) = delete;
    ProgramSetup& operator=(const ProgramSetup&) = delete;

    // The log file named by --log.
    std::string openLog();
    // The clock and the adapters: none, a library, the virtual installation on that clock, or the
    // default library.
    std::string makeSeams(SimulatedClock clock, MissingDefaultLibrary missing);
    // The Station on these seams with this operator (which must outlive it), pointed at the
    // settings file and loaded as the program starts, its lifecycle timers attached.
    std::unique_ptr<Station> makeStation(Operator& op);
    // The log, the seams and the station of such a command (made withoutUnits), each message op
    // shows echoed on err; null, with the reason in problem, when the log cannot be opened.
    std::unique_ptr<Station> makeStationWithoutUnits(ScriptedOperator& op, std::FILE* err,
                                                     std::string& problem);

    Diagnostics& diag() { return diag_; }
    // The test archive the station keeps its runs in; made with the station.
    FileArchive* archive() { return archive_.get(); }

private:
    const CommandLine cl_;
    Diagnostics diag_;
    std::unique_ptr<TimeSource> time_;
    std::unique_ptr<sim::Installation> installation_; // owns the virtual adapters when used
    std::unique_ptr<AdapterLibrary> adapters_;
    std::unique_ptr<FileArchive> archive_;
};

} // namespace vx
