// Figures of the run sequencer on the virtual installation:
//  (a) the Industrial preset (80 to 1000 MHz, 1 %, dwell 3 s) in simulated time: wall time of the
//      whole scan and CPU time per point;
//  (b) a run of over a minute in real time: process CPU time over wall time;
//  (c) that run's duration against the sum of the waits it must make, which is the duration of
//      the same run in simulated time (there the clock moves only while the program waits);
//  (d) the Industrial preset pre-scanned: the acquisition, then the pre-scanned test, in
//      simulated time, against the normal test of (a);
//  (e) the run of (a) with and without the run journal (every point written and synced as it is
//      recorded): CPU time per point of each.
// Usage: bench_run_bench [--no-real-time]

#include "engine/lifecycle/lifecycle.h"
#include "engine/run/prescan.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "platform/sim_time.h"
#include "virtual/installation.h"

#if __has_include(<QCoreApplication>)
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "platform/qt/qt_time_source.h"
#include <QCoreApplication>
#define RUN_BENCH_REAL_TIME 1
#endif

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace vx;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Outcome {
    double wall = 0, cpu = 0, clockSeconds = 0;
    uint32_t points = 0;
    std::string end;
};

// One standard run on a fresh virtual installation; setup fills the panels. With preScanFirst a
// pre-scan is acquired before (its duration in preScan) and the run is its pre-scanned test.
Outcome runOnce(TimeSource& time, const std::string& cellFile,
                const std::function<void(Station&)>& setup, Outcome* preScan = nullptr,
                bool journal = false) {
    std::string error;
    auto inst = sim::makeInstallation(
        "seed=3", [&time] { return time.nowMs(); }, error);
    ScriptedOperator op(ScriptedOperator::Defaults{false, std::nullopt, std::nullopt});
    Diagnostics diag;
    Station st{Services{time, op, inst->adapters, diag}};
    programLoad(st.lifecycle);
    own(st.setup).settings.cellFilePath = cellFile;
    identifyUnits(st.instruments);
    loadCellFile(st.setup);
    own(st.setup).mode = TestMode::Standard;
    setup(st);
    if (journal) {
        own(st.setup).settings.appsDataPath =
            (std::filesystem::temp_directory_path() / "veltrix3_run_bench").string();
        own(st.results).journal.enabled = true;
    }
    if (preScan) {
        own(st.setup).settings.appsDataPath =
            (std::filesystem::temp_directory_path() / "veltrix3_run_bench").string();
        const int64_t clock0 = time.nowMs();
        const double wall0 = wallSeconds(), cpu0 = cpuSeconds();
        startOrStopPreScan(st.run);
        preScan->wall = wallSeconds() - wall0;
        preScan->cpu = cpuSeconds() - cpu0;
        preScan->clockSeconds = double(time.nowMs() - clock0) / 1000.0;
        preScan->end = own(st.run).endMessage;
    }

    Outcome o;
    const int64_t clock0 = time.nowMs();
    const double wall0 = wallSeconds(), cpu0 = cpuSeconds();
    startOrStopRun(st.run);
    o.wall = wallSeconds() - wall0;
    o.cpu = cpuSeconds() - cpu0;
    o.clockSeconds = double(time.nowMs() - clock0) / 1000.0;
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
        if (own(st.results).table.entries[i].frequency != 0) ++o.points;
    o.end = own(st.run).endMessage;
    return o;
}

void industrial(Station& st) {
    applyIecPreset(st.setup, IecPreset::Industrial);
    own(st.setup).panels.stepText = "1";
    own(st.setup).panels.dwellText = "3";
}

void minuteScan(Station& st) {
    auto& p = own(st.setup).panels;
    p.startFrequencyText = "100";
    p.finishFrequencyText = "160";
    p.stepText = "10";
    p.fieldText = "5";
    p.dwellText = "3";
}

} // namespace

int main(int argc, char** argv) {
    const std::string cellFile = std::string(VELTRIX_DATA_DIR) + "/virtual-cell.csv";
    bool realTime = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-real-time") == 0) realTime = false;

    double normalSeconds = 0;
    {
        SimTime time;
        const Outcome o = runOnce(time, cellFile, industrial);
        normalSeconds = o.clockSeconds;
        std::printf("(a) Industrial preset, simulated time: %u points, %.0f s simulated, "
                    "wall %.3f s (goal < 2 s), CPU %.3f s, CPU per point %.3f ms; end \"%s\"\n",
                    o.points, o.clockSeconds, o.wall, o.cpu,
                    o.points ? 1000.0 * o.cpu / o.points : 0.0, o.end.c_str());
    }
    {
        SimTime time;
        Outcome acquisition;
        const Outcome o = runOnce(time, cellFile, industrial, &acquisition);
        std::printf(
            "(d) Industrial preset pre-scanned, simulated time: acquisition %.0f s (\"%s\"), "
            "pre-scanned test %u points %.0f s (\"%s\") against the normal test %.0f s: "
            "ratio %.3f; wall %.3f s\n",
            acquisition.clockSeconds, acquisition.end.c_str(), o.points, o.clockSeconds,
            o.end.c_str(), normalSeconds, normalSeconds > 0 ? o.clockSeconds / normalSeconds : 0.0,
            o.wall);
    }
    {
        // Several rounds each, alternating, so that neither side has the warmer cache.
        double cpu[2] = {0, 0}, wall[2] = {0, 0};
        uint32_t points[2] = {0, 0};
        constexpr int kRounds = 5;
        for (int round = 0; round < kRounds; ++round)
            for (int journal = 0; journal < 2; ++journal) {
                SimTime time;
                const Outcome o = runOnce(time, cellFile, industrial, nullptr, journal == 1);
                cpu[journal] += o.cpu;
                wall[journal] += o.wall;
                points[journal] += o.points;
            }
        std::printf("(e) Industrial preset, simulated time, %d runs each: CPU per point %.4f ms "
                    "without the journal, %.4f ms with it (%+.4f ms); wall per point %.4f ms and "
                    "%.4f ms (the sync's wait for the disk)\n",
                    kRounds, 1000.0 * cpu[0] / points[0], 1000.0 * cpu[1] / points[1],
                    1000.0 * (cpu[1] / points[1] - cpu[0] / points[0]),
                    1000.0 * wall[0] / points[0], 1000.0 * wall[1] / points[1]);
    }
#ifdef RUN_BENCH_REAL_TIME
    if (realTime) {
        SimTime simulated;
        const Outcome waits = runOnce(simulated, cellFile, minuteScan);
        int qargc = 1;
        char name[] = "bench_run_bench";
        char* qargv[] = {name, nullptr};
        QCoreApplication app(qargc, qargv);
        QtTimeSource real;
        const Outcome o = runOnce(real, cellFile, minuteScan);
        std::printf("(b) 100 to 160 MHz, 10 %%, dwell 3 s, real time: %u points, wall %.1f s, "
                    "CPU %.3f s, CPU/wall %.3f %% of one core (goal < 2 %%); end \"%s\"\n",
                    o.points, o.wall, o.cpu, 100.0 * o.cpu / o.wall, o.end.c_str());
        std::printf("(c) duration %.2f s against the waits it must make %.2f s (the same run in "
                    "simulated time): ratio %.4f (goal < 1.01)\n",
                    o.wall, waits.clockSeconds, o.wall / waits.clockSeconds);
    }
#else
    (void)realTime;
    std::printf("(b), (c): built without Qt; real-time figures need the GUI build\n");
#endif
    return 0;
}
