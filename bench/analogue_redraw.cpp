// Full redraws of the analogue windows with every channel holding 2000 points: the archive
// viewer's picture (frame and trace) and the graph window with all eight graphs.
#include "analogue/archive_drawing.h"
#include "analogue/archive_viewer.h"
#include "analogue/graph_window.h"
#include "analogue/painter_canvas.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/sim_time.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class NoPrintDialogs : public vx::PrintDialogs {
public:
    vx::Printer* printDialog(const QString&, QWidget*) override { return nullptr; }
    void printerSetupDialog(QWidget*) override {}
};

struct AnalogueBench {
    vx::SimTime time;
    vx::ScriptedOperator op;
    vx::NoAdapters adapters;
    vx::Diagnostics diag;
    vx::Station st{vx::Services{time, op, adapters, diag}};
    vx::AnalogueStore store;

    AnalogueBench() {
        vx::AnalogueChannels& d = store.data;
        for (int i = 1; i <= 2000; ++i) {
            d.channels[0].freq[size_t(i)] = float(20 * std::pow(150.0, (i - 1) / 1999.0));
            for (int j = 0; j < 8; ++j)
                d.channels[size_t(j)].value[size_t(i)] =
                    float(j - 4 + 5 * std::sin(i * 0.01 * (j + 1)) + 0.3 * std::sin(i * 1.7));
        }
        d.count = 2000;
        for (vx::AnalogueChannel& ch : d.channels) {
            ch.scaleMin = -10;
            ch.scaleMax = 10;
            ch.upperLimit = 6;
            ch.lowerLimit = -6;
        }
        store.graphMask = 0xFF;
    }
};

// The picture alone: frame and one channel's 2000-point trace.
void BM_ArchivePicture(benchmark::State& state) {
    AnalogueBench b;
    vx::ArchiveView view;
    vx::activateArchive(view, b.store, 19.97f);
    QImage picture = vx::whitePicture(vx::kArchiveWidth, vx::kArchiveHeight);
    for (auto _ : state) {
        {
            vx::ImageCanvas c(picture);
            vx::drawArchiveFrame(c, b.store, view, own(b.st.setup).settings.colours);
            vx::drawArchiveTrace(c, b.store, view, 3, own(b.st.setup).settings.colours);
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ArchivePicture)->Unit(benchmark::kMillisecond);

// The viewer's full redraw as a button gives it, and the window painted with the new picture.
void BM_ArchiveWindowRedraw(benchmark::State& state) {
    AnalogueBench b;
    NoPrintDialogs dialogs;
    vx::ArchiveViewer archive(b.st, b.store, dialogs);
    archive.show();
    QApplication::processEvents();
    for (auto _ : state) {
        archive.showChannel();
        archive.repaint();
    }
}
BENCHMARK(BM_ArchiveWindowRedraw)->Unit(benchmark::kMillisecond);

// The graph window with all eight channels checked, painted whole: each paint box draws its
// graph afresh.
void BM_GraphWindowRedraw(benchmark::State& state) {
    AnalogueBench b;
    vx::GraphWindow form(b.st, b.store);
    if (state.range(0) == 1) b.store.graphMask = 1; // one graph, full width
    form.show();
    QApplication::processEvents();
    for (auto _ : state) form.repaint();
    state.SetLabel(state.range(0) == 1 ? "one channel, 1198 wide" : "eight channels, 298 wide");
}
BENCHMARK(BM_GraphWindowRedraw)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
