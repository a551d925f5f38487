#pragma once

#include "engine/run_progress.h"
#include "engine/station.h"

#include <cstdint>
#include <cstdio>

namespace vx {

// What a command without a window shows of the station: one line on the console for each point
// the run records, with the count of points the setup gives and the time left at the pace so far:
// "[Progress] 37/255 140.512 MHz 3.02 V/m EUT OK, about 00:23:10 left". Messages and questions go
// to the console through the scripted operator instead. A run going without its journal is told
// once: "[Journal] <why>; the run goes on without a journal".
class ConsoleObserver final : public StationObserver {
public:
    // quiet: no progress lines at all.
    ConsoleObserver(Station& station, std::FILE* console, bool quiet);

    void controlsChanged() override;
    // "[Journal] ...": once, whether quiet or not, since what the run measures is then only in
    // memory until the results file is written.
    void runJournalUnavailable() override;

private:
    void report(uint32_t n);

    Station& st_;
    std::FILE* console_;
    bool quiet_;
    RunProgress progress_;
};

} // namespace vx
