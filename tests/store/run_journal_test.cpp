#include "store/run_journal.h"

#include "platform/formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx {
namespace {

namespace fs = std::filesystem;

class RunJournal : public ::testing::Test {
protected:
    fs::path dir;
    std::string path;

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("journal_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / kRunJournalName).string();
    }

    static RunJournalHead head() {
        RunJournalHead h;
        h.startTime = fmt::makeDateTime(2026, 12, 13, 6, 7, 30);
        h.title = "EUT 42; rack B";
        h.setup.startFrequency = 80;
        h.setup.finishFrequency = 1000;
        h.setup.step = 1;
        h.setup.field = 10;
        h.mode = TestMode::Custom;
        return h;
    }

    std::string text() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// What a run writes comes back exactly, the last line of a result standing for it, and the
// chart's scroll and the pre-scan drives replayed as the run made them.
TEST_F(RunJournal, ReadsBackWhatTheRunRecorded) {
    RunJournalWriter w;
    ASSERT_EQ(w.create(path, head()), "");
    EXPECT_TRUE(runJournalInUse(path));
    const ResultRecord first{80.0f, 10.012345678901234, 0};
    const ResultRecord second{80.8f, 9.87654321, 0};
    EXPECT_EQ(w.appendResult(1, first), "");
    EXPECT_EQ(w.appendResult(1, {first.frequency, first.level, 1}), "");
    EXPECT_EQ(w.appendPreScan(1, 65535, 255), "");
    EXPECT_EQ(w.appendResult(2, second), "");
    EXPECT_EQ(w.appendResult(2, {second.frequency, second.level, 2}), "");
    w.close();
    EXPECT_FALSE(runJournalInUse(path));

    RunJournalContents c;
    ASSERT_EQ(readRunJournalFile(path, c), "");
    EXPECT_FALSE(c.tornLastLine);
    EXPECT_EQ(c.head.startTime, head().startTime);
    EXPECT_EQ(c.head.title, "EUT 42; rack B");
    EXPECT_EQ(c.head.mode, TestMode::Custom);
    EXPECT_EQ(c.head.setup.finishFrequency, 1000);
    EXPECT_EQ(c.points, 2u);
    EXPECT_EQ(c.table.resultNumber, 2u);
    EXPECT_EQ(c.table.entries[1].frequency, first.frequency);
    EXPECT_EQ(c.table.entries[1].level, first.level);
    EXPECT_EQ(c.table.entries[1].eutStatus, 1);
    EXPECT_EQ(c.table.entries[2].frequency, second.frequency);
    EXPECT_EQ(c.table.entries[2].level, second.level);
    EXPECT_EQ(c.table.entries[2].eutStatus, 2);
    EXPECT_EQ(c.preScans.entries[1].dacLevel, 65535);
    EXPECT_EQ(c.preScans.entries[1].rangeCode, 255);
    EXPECT_EQ(c.preScans.entries[1].frequency, first.frequency);

    // A single-frequency chart that scrolled by 2 of 3 points.
    ASSERT_EQ(w.create(path, head()), "");
    for (uint32_t n = 1; n <= 3; ++n) w.appendResult(n, {100.0f, double(n), 1});
    w.appendScroll(3, 2);
    w.appendResult(2, {100.0f, 4.0, 1});
    w.close();
    ASSERT_EQ(readRunJournalFile(path, c), "");
    EXPECT_EQ(c.points, 2u);
    EXPECT_EQ(c.table.entries[1].level, 3.0);
    EXPECT_EQ(c.table.entries[2].level, 4.0);
    EXPECT_EQ(c.table.entries[3].frequency, 0);

    // The run ended: nothing is left behind.
    ASSERT_EQ(w.create(path, head()), "");
    EXPECT_EQ(w.remove(), "");
    EXPECT_FALSE(fs::exists(path));
}

// The process died while writing a line: whatever part of it reached the disk, the journal reads
// as without it. A whole line that is not a journal line is an error naming it.
TEST_F(RunJournal, ATornLastLineIsLeftOutAndABadLineIsNamed) {
    RunJournalWriter w;
    ASSERT_EQ(w.create(path, head()), "");
    w.appendResult(1, {100.0f, 5.0, 1});
    w.appendResult(2, {110.0f, 5.5, 1});
    w.close();
    const std::string whole = text();
    const std::string last = "R;3;121.00001;5.0123;1\r\n";
    for (size_t cut = 1; cut < last.size(); ++cut) {
        RunJournalContents c;
        EXPECT_EQ(readRunJournal(whole + last.substr(0, cut), c), "") << cut;
        EXPECT_TRUE(c.tornLastLine) << cut;
        EXPECT_EQ(c.points, 2u) << cut;
        EXPECT_EQ(c.table.entries[3].frequency, 0) << cut;
    }
    RunJournalContents c;
    EXPECT_EQ(readRunJournal(whole + last, c), "");
    EXPECT_EQ(c.points, 3u);

    // Torn in its head: written atomically, so only a damaged file looks like this.
    EXPECT_NE(readRunJournal(whole.substr(0, 30), c), "");
    EXPECT_EQ(c.points, 0u);

    const size_t lines = size_t(std::count(whole.begin(), whole.end(), '\n'));
    const std::string error = readRunJournal(whole + "R;x;1;2;3\r\n" + last, c);
    EXPECT_EQ(error, "line " + std::to_string(lines + 1) + ": not a journal line: R;x;1;2;3");
    EXPECT_EQ(c.points, 2u); // what came before it
    for (const char* bad :
         {"R;2001;1;1;1", "R;1;1;1;65536", "P;1;65536;0", "P;1;1;256", "S;3;4", "R;1;1;1", "Q;1"}) {
        EXPECT_NE(readRunJournal(whole + bad + "\r\n", c), "") << bad;
    }
}

// A journal not taken back is kept under its start time, never over another.
TEST_F(RunJournal, KeptAsideUnderItsStartTime) {
    RunJournalWriter w;
    std::string error;
    std::vector<std::string> kept;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(w.create(path, head()), "");
        w.close();
        kept.push_back(keepRunJournalAside(path, head().startTime, error));
        EXPECT_EQ(error, "");
    }
    EXPECT_EQ(kept[0], (dir / "veltrix3-run 2026-12-13 06.07.journal").string());
    EXPECT_EQ(kept[1], (dir / "veltrix3-run 2026-12-13 06.07 (2).journal").string());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(kept[0]) && fs::exists(kept[1]));
}

} // namespace
} // namespace vx
