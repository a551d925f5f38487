// Every run kept in the test archive at its end, on the virtual installation: the record's fields
// after a finished run, a stopped run, an EUT halt, a pre-scan acquisition and a run recovered
// from its journal; the files it names; the journal gone and the window's unsaved marker cleared
// once the run is kept; and a run whose archive cannot be written, which keeps its journal.
#include "../engine/run_fixture.h"
#include "app/main_window_widgets.h"
#include "archive/file_archive.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/file_menu.h"
#include "engine/results/run_archiving.h"
#include "engine/results/run_journal.h"
#include "engine/run/prescan.h"
#include "link/unit_session.h"
#include "platform/formats.h"
#include "store/results_file.h"
#include "store/results_summary.h"
#include "window_fixture.h"

#include <QLabel>

#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

class RunArchive : public ::testing::Test {
protected:
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    // Named by test and process: ctest runs the tests of this file side by side.
    fs::path folder =
        fs::path(::testing::TempDir()) /
        ("run_archive_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    vx::test::RunBench bench;
    std::unique_ptr<FileArchive> archive;

    explicit RunArchive(const std::string& scenario = "") : bench(scenario) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        own(bench.st().setup).settings.appsDataPath = folder.string();
        archive = std::make_unique<FileArchive>(folder.string());
        keepRunsIn(bench.st().results, archive.get());
        keepRunJournals(bench.st().results);
    }
    ~RunArchive() override {
        archive.reset();
        fs::remove_all(folder);
    }

    fs::path journal() const { return folder / kRunJournalName; }

    std::vector<ArchiveRecord> records() {
        EXPECT_TRUE(archive->openDatabase());
        const auto listed = archive->database().list();
        EXPECT_TRUE(listed) << listed.reason();
        return listed ? listed.value() : std::vector<ArchiveRecord>{};
    }
    ArchiveRecord onlyRecord() {
        const std::vector<ArchiveRecord> all = records();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? ArchiveRecord{} : all[0];
    }

    // The record's files are there and are what its digests say.
    void expectFilesKept(const ArchiveRecord& r) {
        EXPECT_EQ(fs::path(r.resultsFile).parent_path().parent_path().parent_path(),
                  folder / "archive");
        EXPECT_EQ(fileSha256(r.resultsFile).valueOr("unreadable"), r.resultsSha256);
        EXPECT_EQ(fileSha256(r.setupFile).valueOr("unreadable"), r.setupSha256);
        EXPECT_EQ(r.resultsSha256.size(), 64u);
        EXPECT_TRUE(archive->verify(r).empty());
    }

    // The results file reads back as the program reads one: its points and title.
    uint32_t pointsInResultsFile(const ArchiveRecord& r, std::string* title = nullptr) {
        LineReader in;
        EXPECT_TRUE(in.open(r.resultsFile));
        ResultsTable table;
        TestIdentity identity;
        TestSetup setup;
        TestMode mode;
        EXPECT_TRUE(readResultsFile(in, table, identity, setup, mode, ','));
        if (title) *title = identity.title;
        return summariseResults(table).points;
    }
};

const std::regex kIsoUtc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");

TEST_F(RunArchive, AFinishedRunIsKeptWithEveryField) {
    bench.standard("100", "200", "10", "3");
    ASSERT_TRUE(setTestTitle(bench.st().results, "Radio X: front"));
    bench.run();

    const ArchiveRecord r = onlyRecord();
    EXPECT_GT(r.id, 0);
    EXPECT_EQ(r.kind, "run");
    EXPECT_TRUE(std::regex_match(r.started, kIsoUtc)) << r.started;
    EXPECT_TRUE(std::regex_match(r.ended, kIsoUtc)) << r.ended;
    EXPECT_LE(r.started, r.ended);
    EXPECT_EQ(r.title, "Radio X: front");
    EXPECT_EQ(r.mode, "Standard");
    EXPECT_EQ(r.startMhz, 100);
    EXPECT_EQ(r.finishMhz, 200);
    EXPECT_EQ(r.points, 9u);
    EXPECT_EQ(r.eutFailures, 0u);
    EXPECT_TRUE(r.eutFailureBands.empty());
    EXPECT_EQ(r.endCode, 0);
    EXPECT_EQ(r.endMessage, "The Run has Ended.");
    EXPECT_EQ(r.levelVm, 3);
    EXPECT_EQ(r.dwellS, 3u);
    EXPECT_EQ(r.modulation, "None");
    EXPECT_EQ(r.planId, 0);
    EXPECT_EQ(r.programVersion, kSoftwareVersion);
    EXPECT_EQ(r.operatorName, loginName());
    EXPECT_EQ(r.host, hostName());
    EXPECT_TRUE(r.virtualInstallation);
    EXPECT_NE(r.synthesiser.find(bench.st().instruments.link().unitName()), std::string::npos)
        << r.synthesiser;
    EXPECT_NE(r.synthesiser.find(", version "), std::string::npos) << r.synthesiser;
    EXPECT_EQ(r.orvid.rfind("present", 0), 0u) << r.orvid;
    EXPECT_EQ(r.cellSerial, bench.st().setup.settings().serialNumber);
    EXPECT_EQ(r.cellFile, vx::test::kVirtualCell);
    EXPECT_EQ(r.cellSha256, fileSha256(vx::test::kVirtualCell).value());
    EXPECT_EQ(r.source, "run");
    EXPECT_EQ(r.preScanFile, "");
    expectFilesKept(r);
    // Named with the UTC start and the title, in its year and month.
    const std::string compact = std::regex_replace(r.started, std::regex("[-:]"), "");
    EXPECT_EQ(fs::path(r.resultsFile).filename().string(), compact + " Radio X_ front.RF");
    EXPECT_EQ(fs::path(r.resultsFile).parent_path().filename().string(), r.started.substr(5, 2));
    std::string title;
    EXPECT_EQ(pointsInResultsFile(r, &title), 9u);
    EXPECT_EQ(title, "Radio X: front");

    // Safe on disk: the journal has gone, and nothing in memory is unsaved.
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(bench.st().results.files().resultsUnsaved);
    EXPECT_EQ(bench.st().results.files().resultsArchived, r.resultsFile);

    // The next run is a record of its own, under a name of its own.
    bench.run();
    const std::vector<ArchiveRecord> both = records();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0].resultsFile, both[1].resultsFile);
    EXPECT_GT(both[0].id, both[1].id) << "newest first";
}

TEST_F(RunArchive, AStoppedRunIsKeptWithWhatItMeasured) {
    bench.standard("100", "200", "10", "3", "1");
    bench.onState(
        RunState::Dwell, [](Station& st) { startOrStopRun(st.run); },
        [](Station& st) { return st.results.table().resultNumber >= 4; });
    bench.run();
    const ArchiveRecord r = onlyRecord();
    EXPECT_EQ(r.endCode, 1);
    EXPECT_EQ(r.endMessage, "The Run has been Stopped by User.");
    EXPECT_GE(r.points, 3u);
    EXPECT_LT(r.points, 9u);
    EXPECT_EQ(pointsInResultsFile(r), r.points);
    expectFilesKept(r);
}

class RunArchiveWithEutFault : public RunArchive {
protected:
    // The virtual EUT fails between 120 and 150 MHz with RF on.
    RunArchiveWithEutFault() : RunArchive("eut.fault=band:120-150") {}
};

TEST_F(RunArchiveWithEutFault, AnEutHaltAndAFailingRunAreKeptWithTheirBands) {
    bench.standard("100", "200", "10", "3");
    own(bench.st().setup).values.eutStatus = EutStatus::Halt;
    bench.run();
    own(bench.st().setup).values.eutStatus = EutStatus::Continue;
    bench.run();

    const std::vector<ArchiveRecord> all = records();
    ASSERT_EQ(all.size(), 2u);
    const ArchiveRecord& halted = all[1];
    EXPECT_EQ(halted.endCode, 4);
    EXPECT_EQ(halted.endMessage, "Unfortunately, the Run has Ended on EUT Failure.");
    EXPECT_EQ(halted.eutFailures, 1u);
    ASSERT_EQ(halted.eutFailureBands.size(), 1u);
    EXPECT_EQ(halted.eutFailureBands[0].fromMhz, 121.f);
    EXPECT_EQ(halted.points, 3u);

    const ArchiveRecord& failing = all[0];
    EXPECT_EQ(failing.endCode, 0);
    EXPECT_EQ(failing.points, 9u);
    EXPECT_EQ(failing.eutFailures, 3u);
    ASSERT_EQ(failing.eutFailureBands.size(), 1u);
    EXPECT_EQ(failing.eutFailureBands[0].fromMhz, 121.f);
    EXPECT_FLOAT_EQ(failing.eutFailureBands[0].toMhz, 146.41f);
}

TEST_F(RunArchive, APreScanAcquisitionIsKeptWithItsPreScanFile) {
    bench.standard("100", "200", "10", "3", "1");
    startOrStopPreScan(bench.st().run);
    const ArchiveRecord r = onlyRecord();
    EXPECT_EQ(r.kind, "prescan");
    EXPECT_EQ(r.points, 9u);
    EXPECT_EQ(r.eutFailures, 0u) << "a pre-scan does not watch the EUT";
    ASSERT_NE(r.preScanFile, "");
    EXPECT_EQ(fs::path(r.preScanFile).extension(), ".PSC");
    EXPECT_EQ(fileSha256(r.preScanFile).valueOr(""), r.preScanSha256);
    expectFilesKept(r);
    EXPECT_TRUE(archive->verify(r).empty());
}

// The archive's files are the record of a test: a Save As aimed at one (or anywhere in the
// archive's folder) is refused and the file stays as it was kept; saving elsewhere works as ever.
TEST_F(RunArchive, NoSaveWritesOverAnArchivedFile) {
    bench.standard("100", "130", "10", "3");
    bench.run();
    const ArchiveRecord r = onlyRecord();
    const std::string kept = fileSha256(r.resultsFile).value();
    for (const std::string& target :
         {r.resultsFile, (fs::path(r.resultsFile).parent_path() / "other.RF").string(),
          (folder / "archive" / ".." / "archive" / "new.RF").string()}) {
        SCOPED_TRACE(target);
        bench.op.clear();
        EXPECT_FALSE(saveResultsFile(bench.st().results, target));
        ASSERT_EQ(bench.op.texts().size(), 1u);
        EXPECT_EQ(bench.op.texts()[0], "\"" + target +
                                           "\" is in the test archive, whose files are not "
                                           "written over: save under another name.");
    }
    EXPECT_FALSE(fs::exists(fs::path(r.resultsFile).parent_path() / "other.RF"));
    EXPECT_EQ(fileSha256(r.resultsFile).value(), kept);
    EXPECT_TRUE(saveResultsFile(bench.st().results, (folder / "saved.RF").string()));
    EXPECT_TRUE(saveResultsFile(bench.st().results, (folder / "archived.RF").string()));
}

class RunArchiveWithPaFault : public RunArchive {
protected:
    // The amplifier reports a fault between 120 and 130 MHz.
    RunArchiveWithPaFault() : RunArchive("pa.fault=band:120-130") {}
};

// An acquisition a fault ended short of its sweep is no pre-scan of its setup: its drives are
// kept under a name that says so.
TEST_F(RunArchiveWithPaFault, APreScanEndedShortIsKeptAsPartial) {
    bench.standard("100", "200", "10", "3", "1");
    startOrStopPreScan(bench.st().run);
    const ArchiveRecord r = onlyRecord();
    EXPECT_EQ(r.kind, "prescan");
    EXPECT_EQ(r.endCode, 2) << r.endMessage;
    EXPECT_NE(r.preScanFile.find(" (partial).PSC"), std::string::npos) << r.preScanFile;
    expectFilesKept(r);
}

// A run killed after its third point left its journal; at the next start the operator is asked.
// Either answer keeps the run in the archive, once.
TEST_F(RunArchive, ARunRecoveredFromItsJournalIsKeptOnce) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        fs::remove_all(folder / "archive");
        fs::remove(folder / kArchiveDatabaseName);
        for (const char* companion : {"-wal", "-shm"})
            fs::remove(folder / (std::string(kArchiveDatabaseName) + companion));
        archive = std::make_unique<FileArchive>(folder.string());
        keepRunsIn(bench.st().results, archive.get());
        {
            RunJournalHead head;
            head.startTime = fmt::makeDateTime(2026, 3, 4, 10, 20, 30);
            head.title = "Killed";
            head.setup = bench.st().setup.values();
            RunJournalWriter writer;
            ASSERT_TRUE(writer.create(journal().string(), head));
            for (uint32_t n = 1; n <= 3; ++n) {
                ResultRecord point;
                point.frequency = 100.f + float(n);
                point.level = 3;
                point.eutStatus = 1;
                ASSERT_TRUE(writer.appendResult(n, point));
            }
            writer.close();
        }
        bench.op.queueAnswer(yes);
        offerInterruptedRun(bench.st().results);
        const ArchiveRecord r = onlyRecord();
        EXPECT_EQ(r.source, "recovered");
        EXPECT_EQ(r.points, 3u);
        EXPECT_EQ(r.title, "Killed");
        EXPECT_EQ(r.endCode, kEndCodeNone);
        EXPECT_EQ(r.endMessage, "Interrupted: the program stopped during the run");
        EXPECT_EQ(r.started, utcIsoText(fmt::makeDateTime(2026, 3, 4, 10, 20, 30)));
        // Which units and cell data measured it, the journal does not say.
        EXPECT_EQ(r.synthesiser, "not recorded (recovered from a journal)");
        EXPECT_EQ(r.orvid, "not recorded (recovered from a journal)");
        EXPECT_EQ(r.cellFile, "");
        EXPECT_EQ(r.cellSha256, "");
        expectFilesKept(r);
        EXPECT_FALSE(fs::exists(journal()));
        if (yes) {
            EXPECT_FALSE(bench.st().results.files().resultsUnsaved);
            EXPECT_EQ(bench.st().results.files().resultsArchived, r.resultsFile);
        }
        // The same journal again (kept aside, then brought back) is not a second record.
        RunJournalContents contents;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() == ".journal") {
                ASSERT_TRUE(readRunJournalFile(e.path().string(), contents));
            }
        }
        if (contents.points > 0) {
            EXPECT_EQ(archiveRecoveredRun(bench.st().results, contents), r.resultsFile);
            EXPECT_EQ(records().size(), 1u);
        }
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".journal") fs::remove(e.path());
    }
}

// The archive's folder cannot be made: the run ends as ever, the operator is told once, the
// journal keeps the points and the results stay unsaved.
TEST_F(RunArchive, ARunTheArchiveCannotKeepKeepsItsJournal) {
    std::ofstream(folder / "archive") << "a file where the archive's folder would be";
    bench.standard("100", "130", "10", "3");
    bench.run();
    bench.run();
    EXPECT_EQ(bench.count("The Run has Ended. "), 2);
    int told = 0;
    for (const std::string& text : bench.op.texts())
        if (text.rfind("The run was not kept in the test archive: ", 0) == 0) ++told;
    EXPECT_EQ(told, 1) << "told once, not at every run";
    // Each run, and the first run's journal kept aside by the second, each tried and listed.
    EXPECT_EQ(std::count_if(bench.diag.lines().begin(), bench.diag.lines().end(),
                            [](const std::string& l) {
                                return l.rfind("Test archive: The run was not kept", 0) == 0;
                            }),
              3);
    EXPECT_TRUE(fs::exists(journal()));
    EXPECT_TRUE(bench.st().results.files().resultsUnsaved);
    EXPECT_EQ(bench.st().results.files().resultsArchived, "");
}

// In the window: the run is kept, so the caption has no unsaved marker and the status bar names
// the archive's copy.
TEST_F(RunArchive, TheWindowShowsTheRunKept) {
    MainWindow screen(bench.st());
    own(bench.st().lifecycle).startupTimer->setEnabled(false);
    own(bench.st().run).display.runEnabled = true;
    screen.show();
    bench.standard("100", "130", "10", "3");
    bench.run();
    screen.refreshFromState();
    const ArchiveRecord r = onlyRecord();
    EXPECT_FALSE(screen.isWindowModified());
    EXPECT_EQ(screen.findChild<QLabel*>("ResultsFileStatus")->toolTip().toStdString(),
              r.resultsFile);
    EXPECT_EQ(screen.findChild<ElidingLabel*>("ResultsFileStatus")->wholeText().toStdString(),
              "Results: archive record " + std::to_string(r.id));
    // A new title is not in the archive's copy: unsaved again.
    ASSERT_TRUE(setTestTitle(bench.st().results, "Renamed"));
    screen.refreshFromState();
    EXPECT_TRUE(screen.isWindowModified());
    EXPECT_EQ(screen.findChild<ElidingLabel*>("ResultsFileStatus")->wholeText(),
              "Results: not saved");
}

} // namespace
} // namespace vx::testing
