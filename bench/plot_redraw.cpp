// Redraw of the results plot with a full table: 2000 results and the pre-scan curve.
#include "engine/report/report_actions.h"
#include "engine/report/report_plot.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/sim_time.h"
#include "view/plot_view.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct PlotBench {
    vx::SimTime time;
    vx::ScriptedOperator op;
    vx::NoAdapters adapters;
    vx::Diagnostics diag;
    vx::Station st{vx::Services{time, op, adapters, diag}};
    vx::ResultsPlot plot;

    // The constructor fills a standard-mode station with a 2000-entry results table and a matching
    // pre-scan table; preScan only decides whether the pre-scan curve is on, and the report's
    // toggle is called just when its current state differs.
    explicit PlotBench(bool preScan) {
        own(st.setup).mode = vx::TestMode::Standard;
        own(st.setup).values.startFrequency = 20;
        own(st.setup).values.finishFrequency = 1000;
        own(st.setup).cell.fieldRange = 1;
        own(st.setup).cell.plotTop = 25;
        double f = 20;
        // The frequency starts at 20 and grows by 0.196 % per entry, so entry 2000 is 20 ×
        // 1.00196^1999, about 1000, which spans the setup's 20 to 1000 range.
        for (uint32_t i = 1; i <= 2000; ++i, f *= 1.00196) {
            // Every fiftieth entry carries 2 in its last field and all the others carry 1.
            own(st.results).table.entries[i] = {float(f), 10 + std::sin(i * 0.1),
                                                uint16_t(i % 50 ? 1 : 2)};
            // Pre-scan counts rise by 10 per entry from 20010, and the last field cycles through 0
            // to 3.
            own(st.results).preScans.entries[i] = {float(f), uint16_t(20000 + i * 10),
                                                   uint8_t(i % 4)};
        }
        // resultNumber gives the table's 2000 entries as its count of results.
        own(st.results).table.resultNumber = 2000;
        // The pre-scan trace is drawn as "Plot Pre-Scan" turns it on.
        if (preScan != st.report.state().showPreScan) togglePreScanPlot(st.report);
    }
};

void BM_Redraw2000Results(benchmark::State& state) {
    PlotBench b(state.range(0) != 0);
    // Passing the image's bits to DoNotOptimize keeps each redraw's result in use, so the work
    // can't be dropped.
    for (auto _ : state) benchmark::DoNotOptimize(b.plot.redraw(b.st).constBits());
    // Argument 0 draws the results alone and 1 adds the pre-scan curve.
    state.SetLabel(state.range(0) ? "with pre-scan curve" : "results only");
}
BENCHMARK(BM_Redraw2000Results)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be set before QGuiApplication is made, so the benchmark runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
