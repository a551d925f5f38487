#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/results/run_journal.h"
#include "engine/run/prescan.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "observer_fixture.h"
#include "platform/formats.h"
#include "run_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// A run bench that keeps a journal, as the program does, in a fresh application data folder.
struct JournalBench : RunBench {
    fs::path dataFolder;

    explicit JournalBench(const fs::path& folder) : dataFolder(folder) {
        own(st().setup).settings.appsDataPath = dataFolder.string();
        own(st().results).journal.enabled = true;
    }
    std::string journal() const { return (dataFolder / kRunJournalName).string(); }
};

fs::path freshFolder() {
    const fs::path dir =
        fs::path(::testing::TempDir()) /
        ("run_journal_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool sameRecord(const ResultRecord& a, const ResultRecord& b) {
    return a.frequency == b.frequency && a.level == b.level && a.eutStatus == b.eutStatus;
}

// While the run goes on, the journal on disk holds every point as the results table holds it.
// Once the run has ended, finished or stopped, the journal says so and stays until the results are
// in a file: a save that fails leaves it, one that succeeds takes it away.
TEST(RunJournalRecording, TheJournalFollowsTheTableAndGoesOnceTheResultsAreSaved) {
    const fs::path dir = freshFolder();
    for (const bool stop : {false, true}) {
        JournalBench b(dir);
        b.standard("100", "200", "10", "5", "1");
        setTestTitle(b.st().results, "EUT 7");
        uint32_t looked = 0, mostPoints = 0;
        b.watch([&](Station& st) {
            if (own(st.run).state == RunState::Idle) return looked > 0;
            RunJournalContents c;
            if (!fs::exists(b.journal())) return false;
            EXPECT_EQ(readRunJournalFile(b.journal(), c).reason(), "");
            EXPECT_EQ(c.head.title, "EUT 7");
            EXPECT_EQ(c.head.startTime, own(st.run).startTime);
            EXPECT_EQ(c.head.setup.finishFrequency, 200);
            for (uint32_t n = 1; n <= own(st.results).table.resultNumber; ++n)
                EXPECT_TRUE(sameRecord(c.table.entries[n], own(st.results).table.entries[n])) << n;
            ++looked;
            mostPoints = std::max(mostPoints, c.points);
            if (stop && c.points == 4) {
                startOrStopRun(st.run);
                return true;
            }
            return false;
        });
        b.run();
        EXPECT_GT(looked, 20u);
        EXPECT_EQ(mostPoints, stop ? 4u : 9u);
        EXPECT_EQ(b.results().size(), stop ? 4u : 9u);
        RunJournalContents c;
        ASSERT_EQ(readRunJournalFile(b.journal(), c).reason(), "") << stop;
        EXPECT_EQ(c.points, stop ? 4u : 9u);
        EXPECT_TRUE(c.ended);
        EXPECT_EQ(c.endCode, stop ? 1 : 0);
        EXPECT_TRUE(runJournalInUse(b.journal()));

        EXPECT_FALSE(saveResultsFile(b.st().results, (dir / "no such folder" / "r.RF").string()));
        EXPECT_TRUE(fs::exists(b.journal()));
        ASSERT_TRUE(saveResultsFile(b.st().results, (dir / "r.RF").string()));
        EXPECT_FALSE(fs::exists(b.journal())) << stop;
        EXPECT_FALSE(own(b.st().results).journal.writer.holds());
    }
    fs::remove_all(dir);
}

// Results not saved are not lost to the next run: its first point keeps their journal aside.
TEST(RunJournalRecording, TheNextRunKeepsUnsavedResultsAside) {
    const fs::path dir = freshFolder();
    JournalBench b(dir);
    b.standard("100", "120", "10", "5", "1");
    b.run();
    b.run();
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("veltrix3-run 20", 0) != 0) continue;
        ++kept;
        RunJournalContents c;
        EXPECT_EQ(readRunJournalFile(entry.path().string(), c).reason(), "");
        EXPECT_EQ(c.points, 3u);
        EXPECT_TRUE(c.ended);
    }
    EXPECT_EQ(kept, 1u);
    bool told = false;
    for (const auto& line : b.diag.lines())
        told = told || line.rfind("Run journal: Results of an earlier run that were not saved (3 "
                                  "points, started ",
                                  0) == 0;
    EXPECT_TRUE(told);
    fs::remove_all(dir);
}

// A journal whose head is damaged may still hold points a closer look can save: the next run keeps
// it aside, byte for byte, and says so, rather than writing its own over it.
TEST(RunJournalRecording, ADamagedJournalIsKeptAsideNotOverwritten) {
    const fs::path dir = freshFolder();
    JournalBench b(dir);
    b.standard("100", "120", "10", "5", "1");
    b.run();
    std::string whole;
    {
        std::ifstream in(b.journal(), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 40u);
    const std::string damaged = whole.substr(0, 30) + "#" + whole.substr(31);
    {
        std::ofstream out(b.journal(), std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    b.run();
    std::vector<std::string> keptTexts;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("veltrix3-run 20", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        keptTexts.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(keptTexts, std::vector<std::string>{damaged});
    bool told = false;
    for (const auto& line : b.diag.lines())
        told = told || line.find("kept as \"") != std::string::npos;
    EXPECT_TRUE(told);
    fs::remove_all(dir);
}

// A pre-scan acquisition journals its drives too, and says it is one; recovered, the drives are
// there to be saved as a pre-scan file.
TEST(RunJournalRecording, APreScanJournalsItsDrives) {
    const fs::path dir = freshFolder();
    const std::string copy = (dir / "copy").string();
    RunJournalContents seenThen;
    {
        JournalBench b(dir);
        b.standard("100", "200", "10", "5", "1");
        b.watch([&](Station& st) {
            RunJournalContents c;
            if (!fs::exists(b.journal()) || !readRunJournalFile(b.journal(), c) || c.points < 3)
                return false;
            EXPECT_TRUE(c.head.preScanAcquisition);
            for (uint32_t n = 1; n < own(st.results).table.resultNumber; ++n) {
                EXPECT_EQ(c.preScans.entries[n].dacLevel,
                          own(st.results).preScans.entries[n].dacLevel);
                EXPECT_GT(c.preScans.entries[n].dacLevel, 0);
            }
            fs::copy_file(b.journal(), copy);
            seenThen = c;
            return true;
        });
        startOrStopPreScan(b.st().run);
        EXPECT_FALSE(fs::exists(b.journal()));
    }
    ASSERT_GE(seenThen.points, 3u);

    JournalBench b(dir);
    fs::copy_file(copy, b.journal());
    b.op.queueAnswer(true);
    offerInterruptedRun(b.st().results);
    const Results& r = b.st().results;
    for (uint32_t n = 1; n < seenThen.points; ++n) {
        EXPECT_EQ(r.preScans().entries[n].dacLevel, seenThen.preScans.entries[n].dacLevel) << n;
        EXPECT_EQ(r.preScans().entries[n].frequency, r.table().entries[n].frequency) << n;
    }
    EXPECT_TRUE(r.files().savePreScansEnabled);
    fs::remove_all(dir);
}

// The journal a run left when it died, made here by keeping a copy of it after the third point.
RunJournalContents leftJournal(const fs::path& dir, const std::string& copy) {
    JournalBench b(dir);
    b.custom({{"120", "4"}, {"150", "6"}, {"300", "8"}, {"400", "9"}}, "10", "1");
    setTestTitle(b.st().results, "Died at 3");
    b.watch([&](Station&) {
        RunJournalContents c;
        if (!fs::exists(b.journal()) || !readRunJournalFile(b.journal(), c) || c.points < 3 ||
            c.table.entries[3].eutStatus == 0)
            return false;
        fs::copy_file(b.journal(), copy, fs::copy_options::overwrite_existing);
        return true;
    });
    b.run();
    // The run's own journal, kept after its end, is not the one a killed run left.
    fs::remove(b.journal());
    RunJournalContents c;
    EXPECT_EQ(readRunJournalFile(copy, c).reason(), "");
    return c;
}

TEST(RunJournalRecovery, YesPutsTheResultsBackAsJustMeasured) {
    const fs::path dir = freshFolder();
    const std::string copy = (dir / "copy").string();
    const RunJournalContents left = leftJournal(dir, copy);
    ASSERT_GE(left.points, 3u);

    JournalBench b(dir);
    CountingObserver seen;
    b.st().setObserver(&seen);
    fs::copy_file(copy, b.journal());
    b.op.queueAnswer(true);
    offerInterruptedRun(b.st().results);
    ASSERT_EQ(b.op.texts().size(), 1u);
    EXPECT_EQ(b.op.texts()[0], "Results of an interrupted run were found (" +
                                   std::to_string(left.points) + " points, started " +
                                   fmt::clockText(left.head.startTime) + "). Recover them?");
    const Results& r = b.st().results;
    EXPECT_EQ(r.table().resultNumber, left.points);
    for (uint32_t n = 1; n <= left.points; ++n)
        EXPECT_TRUE(sameRecord(r.table().entries[n], left.table.entries[n])) << n;
    EXPECT_EQ(r.identity().title, "Died at 3");
    EXPECT_EQ(r.files().titleCaption, "Died at 3");
    EXPECT_FALSE(r.identity().resultsLoaded);
    EXPECT_EQ(own(b.st().setup).mode, TestMode::Custom);
    EXPECT_EQ(own(b.st().setup).values.customPoints[1].frequency, 150);
    EXPECT_GT(seen.plots, 0);
    b.st().setObserver(nullptr);
    // Taken back, but in memory only: the journal stays until they are saved, and the window
    // marks them unsaved.
    EXPECT_TRUE(fs::exists(b.journal()));
    EXPECT_TRUE(r.files().resultsUnsaved);
    ASSERT_TRUE(saveResultsFile(b.st().results, (dir / "recovered.RF").string()));
    EXPECT_FALSE(fs::exists(b.journal()));
    EXPECT_FALSE(r.files().resultsUnsaved);

    // Nothing left: the next start asks nothing.
    offerInterruptedRun(b.st().results);
    EXPECT_EQ(b.op.texts().size(), 1u);
    fs::remove_all(dir);
}

TEST(RunJournalRecovery, NoKeepsTheJournalUnderItsStartTime) {
    const fs::path dir = freshFolder();
    const std::string copy = (dir / "copy").string();
    const RunJournalContents left = leftJournal(dir, copy);

    JournalBench b(dir);
    fs::copy_file(copy, b.journal());
    b.op.queueAnswer(false);
    offerInterruptedRun(b.st().results);
    EXPECT_EQ(b.op.texts().size(), 1u);
    EXPECT_EQ(own(b.st().results).table.entries[1].frequency, 0);
    EXPECT_FALSE(fs::exists(b.journal()));
    const fmt::DateTimeParts t = fmt::splitDateTime(left.head.startTime);
    char name[64];
    std::snprintf(name, sizeof name, "veltrix3-run %04d-%02d-%02d %02d.%02d.journal", t.year,
                  t.month, t.day, t.hour, t.minute);
    EXPECT_EQ(fs::file_size(dir / name), fs::file_size(copy));

    // The next run of this program does not take it for its own either, and a journal still
    // written by another running program is neither offered nor replaced.
    fs::copy_file(copy, b.journal());
    RunJournalWriter other;
    const Result<RunJournalLock::Outcome> claimed = other.claim(b.journal());
    ASSERT_EQ(claimed.reason(), "");
    ASSERT_EQ(claimed.value(), RunJournalLock::Outcome::Taken);
    offerInterruptedRun(b.st().results);
    EXPECT_EQ(b.op.texts().size(), 1u);
    b.standard("100", "120", "10", "5", "1");
    b.run();
    EXPECT_TRUE(fs::exists(b.journal()));
    bool told = false;
    for (const auto& line : b.diag.lines())
        told = told || line.find("in use by another running program") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(fs::file_size(b.journal()), fs::file_size(copy));
    fs::remove_all(dir);
}

} // namespace
} // namespace vx::test
