// The tabular report of a full results table (2000 results, 55 pages) printed to PDF: wall time
// and file size, through the PDF the headless report writes and through the QPrinter the print
// dialog's "print to file" uses.
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/qt/image_printer.h"
#include "platform/qt/qt_printer.h"
#include "platform/sim_time.h"
#include "view/report_printing.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct ReportBench {
    vx::SimTime time;
    vx::ScriptedOperator op;
    vx::NoAdapters adapters;
    vx::Diagnostics diag;
    vx::Station st{vx::Services{time, op, adapters, diag}};

    // These are the same 2000 results as the plot benchmark: a frequency from 20 to about 1000,
    // and every fiftieth entry with 2 in its last field.
    ReportBench() {
        own(st.setup).mode = vx::TestMode::Standard;
        own(st.results).identity.title = "EUT radio RX-7";
        double f = 20;
        for (uint32_t i = 1; i <= 2000; ++i, f *= 1.00196)
            own(st.results).table.entries[i] = {float(f), 10 + std::sin(i * 0.1),
                                                uint16_t(i % 50 ? 1 : 2)};
        own(st.results).table.resultNumber = 2000;
    }
};

// A new PdfDocumentPrinter each iteration starts each document empty; the pages and byte size
// reported are those of the last iteration.
void BM_Tabular2000ToPdfInMemory(benchmark::State& state) {
    ReportBench b;
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        vx::PdfDocumentPrinter printer;
        pages = vx::printTabularReport(b.st, printer);
        // The report is written into the printer's in-memory document, so its size is the PDF's
        // length with no file written.
        bytes = printer.document().size();
    }
    state.counters["pages"] = pages;
    state.counters["file_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_Tabular2000ToPdfInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration writes the same file in the temporary folder again, the way the print dialog's
// print to file would.
void BM_Tabular2000ThroughQPrinterToPdfFile(benchmark::State& state) {
    ReportBench b;
    const QString path = QDir::temp().filePath("veltrix3-bench-tabular.pdf");
    int pages = 0;
    for (auto _ : state) {
        vx::QtPrinter printer;
        // The PDF format and a file name make the QPrinter write a PDF file rather than printing
        // to a device.
        printer.printer().setOutputFormat(QPrinter::PdfFormat);
        printer.printer().setOutputFileName(path);
        pages = vx::printTabularReport(b.st, printer);
    }
    state.counters["pages"] = pages;
    // The size is read once after the loop, from the last iteration's file, before it is removed.
    state.counters["file_kB"] = double(QFileInfo(path).size()) / 1024;
    QFile::remove(path);
}
BENCHMARK(BM_Tabular2000ThroughQPrinterToPdfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the printers and fonts work where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
