// Figures of the test archive:
//  (a) the Test Archive window over 10,000 records: the window made and its list read (with the
//      database opened afresh, as at the window's first showing, and read again, as when it is
//      shown again), the text filter as the operator types it key by key (in memory, as the
//      window filters, and by asking the database again, for comparison), the failures-only
//      switch, and the memory the list holds;
//  (b) what a run's end pays for its record: FileArchive::keep of a 255-point run's results,
//      setup and cell digest, into a fresh folder (the database made there) and into an archive
//      already open (as every later run of the program keeps).
// The archive lives in a folder under the system's temporary folder; set TMPDIR to measure
// another disk.

#include "archive/file_archive.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/sim_time.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"
#include "view/test_archive_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include <malloc.h>

namespace {

constexpr int kRecords = 10000;

const char* const kTitles[] = {"Radio RX-7",      "Monitor M24",     "Keyboard K3",
                               "Power supply P5", "Door controller", "Sensor board S2",
                               "Display panel",   "Charger C40"};
const char* const kModes[] = {"Standard", "Custom", "Single Frequency", "Pre-Scanned Standard"};
const char* const kEnds[] = {"Test Completed", "Test Stopped", "EUT Failure: Test halted",
                             "Interrupted: the program stopped during the run"};

std::string hex64(uint64_t seed) {
    static const char digits[] = "0123456789abcdef";
    std::string text(64, '0');
    for (char& c : text) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        c = digits[(seed >> 33) & 15];
    }
    return text;
}

// A record as a lab's year of runs leaves them: every field filled, one in nine with EUT
// failures, a run every half hour or so.
vx::ArchiveRecord realisticRecord(int i) {
    vx::ArchiveRecord r;
    r.kind = i % 25 == 0 ? "prescan" : "run";
    const QDateTime start =
        QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC).addSecs(int64_t(i) * 1900);
    r.started = start.toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toStdString();
    r.ended = start.addSecs(2400).toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toStdString();
    r.title = std::string(kTitles[i % 8]) + " #" + std::to_string(i);
    r.notes = "Cabling per test plan TP-" + std::to_string(i % 40) + "\nEUT powered from 230 V";
    r.mode = kModes[i % 4];
    r.startMhz = 80;
    r.finishMhz = i % 3 ? 1000 : 2700;
    r.points = i % 3 ? 226 : 328;
    if (i % 9 == 0) {
        r.eutFailures = 1 + uint32_t(i % 5);
        r.eutFailureBands = {{140, 160}, {430, 440}};
    }
    r.endCode = i % 4;
    r.endMessage = kEnds[i % 4];
    r.programVersion = "2.80g";
    r.operatorName = "lab";
    r.host = "emc-bench-2";
    r.synthesiser = "KX200 v3.1";
    r.orvid = "present v1.4";
    r.cellSerial = "0001";
    r.cellFile = "/home/lab/.local/share/Halvorn/cell0001.csv";
    r.cellSha256 = hex64(1);
    const std::string stem = "/home/lab/.local/share/Halvorn/archive/2025/" +
                             r.started.substr(5, 2) + "/" + r.started + " " + r.title;
    r.setupFile = stem + ".STP";
    r.setupSha256 = hex64(uint64_t(i) * 3 + 1);
    r.resultsFile = stem + ".RF";
    r.resultsSha256 = hex64(uint64_t(i) * 3 + 2);
    r.source = i % 50 == 0 ? "imported" : "run";
    return r;
}

// One archive of 10,000 records for every benchmark of the window, filled once before them. Each
// insert is a transaction of its own, synced; where there is a RAM disk the records are written
// there and the finished database copied to the disk measured, which reads the same file.
struct FilledArchive {
    QTemporaryDir dir{QDir::temp().filePath("veltrix3-archive-bench-XXXXXX")};
    double fillSeconds = 0;

    FilledArchive() {
        QTemporaryDir ram("/dev/shm/veltrix3-archive-bench-XXXXXX");
        const QString fillIn = ram.isValid() ? ram.path() : dir.path();
        const auto begun = std::chrono::steady_clock::now();
        {
            vx::FileArchive archive(fillIn.toStdString());
            if (!archive.openDatabase()) std::abort();
            for (int i = 0; i < kRecords; ++i)
                if (!archive.database().insert(realisticRecord(i))) std::abort();
        } // closed: the write-ahead log is folded into the database file
        fillSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        if (fillIn != dir.path() &&
            !QFile::copy(QDir(fillIn).filePath(vx::kArchiveDatabaseName),
                         QDir(dir.path()).filePath(vx::kArchiveDatabaseName)))
            std::abort();
    }
    std::string folder() const { return dir.path().toStdString(); }
};

FilledArchive& filled() {
    static FilledArchive archive;
    return archive;
}

struct Window {
    vx::SimTime time;
    vx::ScriptedOperator op;
    vx::NoAdapters adapters;
    vx::Diagnostics diag;
    vx::Station st{vx::Services{time, op, adapters, diag}};
};

size_t heapInUse() {
    return mallinfo2().uordblks;
}

void BM_WindowOpensWithItsDatabase(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        vx::FileArchive archive(filled().folder());
        vx::TestArchiveWindow window(w.st, &archive);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.model().rowCount());
    }
    state.counters["records"] = kRecords;
    state.counters["fill_10000_s"] = filled().fillSeconds;
}
BENCHMARK(BM_WindowOpensWithItsDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowListReadAgain(benchmark::State& state) {
    Window w;
    vx::FileArchive archive(filled().folder());
    if (!archive.openDatabase()) std::abort();
    const size_t before = heapInUse();
    vx::TestArchiveWindow window(w.st, &archive);
    window.show();
    QApplication::processEvents();
    const size_t after = heapInUse();
    for (auto _ : state) {
        window.reloadRecords();
        QApplication::processEvents();
    }
    state.counters["rows"] = window.model().rowCount();
    // The window's memory with its list: the records and what the filter looks at.
    state.counters["window_MB"] = double(after > before ? after - before : 0) / 1e6;
}
BENCHMARK(BM_WindowListReadAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the list's time goes: the database's rows read into records, and the model taking them.
void BM_DatabaseListAll(benchmark::State& state) {
    vx::FileArchive archive(filled().folder());
    if (!archive.openDatabase()) std::abort();
    for (auto _ : state) {
        auto listed = archive.database().list();
        if (!listed) std::abort();
        benchmark::DoNotOptimize(listed.value().data());
    }
}
BENCHMARK(BM_DatabaseListAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelTakesRecords(benchmark::State& state) {
    vx::FileArchive archive(filled().folder());
    if (!archive.openDatabase()) std::abort();
    const std::vector<vx::ArchiveRecord> records = archive.database().list().value();
    vx::ArchiveListModel model;
    for (auto _ : state) model.setRecords(records);
}
BENCHMARK(BM_ModelTakesRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// "rx-7" typed into the filter box, each key filtering the list and repainting the window, then
// cleared: ms per key.
void BM_WindowTextFilterPerKey(benchmark::State& state) {
    Window w;
    vx::FileArchive archive(filled().folder());
    vx::TestArchiveWindow window(w.st, &archive);
    window.show();
    QApplication::processEvents();
    const QString typed = "rx-7";
    int shown = 0;
    for (auto _ : state) {
        for (int n = 1; n <= typed.size(); ++n) {
            window.filterTextEdit->setText(typed.left(n));
            QApplication::processEvents();
        }
        shown = window.model().rowCount();
        window.filterTextEdit->clear();
        QApplication::processEvents();
    }
    state.counters["rows_matching"] = shown;
    state.counters["s_per_key"] =
        benchmark::Counter(double(state.iterations()) * (typed.size() + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WindowTextFilterPerKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same filter asked of the database, as a window that queried again would: one query per key.
void BM_DatabaseTextFilterPerKey(benchmark::State& state) {
    vx::FileArchive archive(filled().folder());
    if (!archive.openDatabase()) std::abort();
    const std::string typed = "rx-7";
    size_t shown = 0;
    for (auto _ : state) {
        for (size_t n = 1; n <= typed.size(); ++n) {
            vx::ArchiveFilter filter;
            filter.text = typed.substr(0, n);
            auto listed = archive.database().list(filter);
            if (!listed) std::abort();
            shown = listed.value().size();
        }
        auto all = archive.database().list();
        benchmark::DoNotOptimize(all);
    }
    state.counters["rows_matching"] = double(shown);
    state.counters["s_per_key"] =
        benchmark::Counter(double(state.iterations()) * (typed.size() + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DatabaseTextFilterPerKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Failures only" switched on and off again, the window repainted each time.
void BM_WindowFailuresOnly(benchmark::State& state) {
    Window w;
    vx::FileArchive archive(filled().folder());
    vx::TestArchiveWindow window(w.st, &archive);
    window.show();
    QApplication::processEvents();
    int shown = 0;
    for (auto _ : state) {
        window.failuresOnlyBox->setChecked(true);
        QApplication::processEvents();
        shown = window.model().rowCount();
        window.failuresOnlyBox->setChecked(false);
        QApplication::processEvents();
    }
    state.counters["rows_matching"] = shown;
}
BENCHMARK(BM_WindowFailuresOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 255-point standard run as the core hands it over at its end.
vx::RunToArchive runOf255Points() {
    vx::ResultsTable table;
    double f = 80;
    for (uint32_t i = 1; i <= 255; ++i, f *= 1.01)
        table.entries[i] = {float(f), 10 + std::sin(i * 0.1), uint16_t(i % 60 ? 1 : 2)};
    table.resultNumber = 255;
    vx::TestIdentity identity;
    identity.title = "Radio RX-7";
    identity.dateTime = "14 December 2026 02:04";
    vx::TestSetup setup;
    setup.startFrequency = 80;
    setup.finishFrequency = 1000;
    setup.step = 1;
    setup.field = 10;
    vx::TextWriter results, setupText;
    if (!vx::writeResultsFile(results, table, identity, setup, vx::TestMode::Standard, ';'))
        std::abort();
    vx::writeSetupBlock(setupText, setup, vx::TestMode::Standard);
    vx::RunToArchive run;
    run.record = realisticRecord(7);
    run.record.cellFile = std::string(VELTRIX_DATA_DIR) + "/virtual-cell.csv";
    run.record.operatorName.clear();
    run.record.host.clear();
    run.resultsText = results.text();
    run.setupText = setupText.text();
    return run;
}

void BM_KeepRunIntoFreshFolder(benchmark::State& state) {
    const vx::RunToArchive run = runOf255Points();
    QTemporaryDir dir(QDir::temp().filePath("veltrix3-keep-bench-XXXXXX"));
    int n = 0;
    for (auto _ : state) {
        const std::string folder = dir.filePath(QString::number(n++)).toStdString();
        vx::FileArchive archive(folder);
        auto kept = archive.keep(run);
        if (!kept || !kept.value().recordProblem.empty()) state.SkipWithError("not kept");
    }
    state.counters["results_kB"] = double(run.resultsText.size()) / 1024;
}
BENCHMARK(BM_KeepRunIntoFreshFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeepRunIntoOpenArchive(benchmark::State& state) {
    const vx::RunToArchive run = runOf255Points();
    QTemporaryDir dir(QDir::temp().filePath("veltrix3-keep-bench-XXXXXX"));
    vx::FileArchive archive(dir.path().toStdString());
    if (!archive.openDatabase()) std::abort();
    for (auto _ : state) {
        auto kept = archive.keep(run);
        if (!kept || !kept.value().recordProblem.empty()) state.SkipWithError("not kept");
    }
}
BENCHMARK(BM_KeepRunIntoOpenArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    filled();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
