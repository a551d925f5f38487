#include "store/run_journal.h"

#include "platform/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    ASSERT_EQ(w.create(path, head()).reason(), "");
    EXPECT_TRUE(runJournalInUse(path));
    const ResultRecord first{80.0f, 10.012345678901234, 0};
    const ResultRecord second{80.8f, 9.87654321, 0};
    EXPECT_EQ(w.appendResult(1, first).reason(), "");
    EXPECT_EQ(w.appendResult(1, {first.frequency, first.level, 1}).reason(), "");
    EXPECT_EQ(w.appendPreScan(1, 65535, 255).reason(), "");
    EXPECT_EQ(w.appendResult(2, second).reason(), "");
    EXPECT_EQ(w.appendResult(2, {second.frequency, second.level, 2}).reason(), "");
    w.close();
    EXPECT_FALSE(runJournalInUse(path));

    RunJournalContents c;
    ASSERT_EQ(readRunJournalFile(path, c).reason(), "");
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
    EXPECT_FALSE(c.ended);

    // A single-frequency chart that scrolled by 2 of 3 points; the run ended unsaved.
    fs::remove(path);
    ASSERT_EQ(w.create(path, head()).reason(), "");
    for (uint32_t n = 1; n <= 3; ++n) ASSERT_TRUE(w.appendResult(n, {100.0f, double(n), 1}));
    ASSERT_TRUE(w.appendScroll(3, 2));
    ASSERT_TRUE(w.appendResult(2, {100.0f, 4.0, 1}));
    ASSERT_TRUE(w.appendEnd(4));
    w.close();
    ASSERT_EQ(readRunJournalFile(path, c).reason(), "");
    EXPECT_EQ(c.points, 2u);
    EXPECT_EQ(c.table.entries[1].level, 3.0);
    EXPECT_EQ(c.table.entries[2].level, 4.0);
    EXPECT_EQ(c.table.entries[3].frequency, 0);
    EXPECT_TRUE(c.ended);
    EXPECT_EQ(c.endCode, 4);

    // The results are safe on disk: nothing is left behind but the lock file.
    fs::remove(path);
    ASSERT_EQ(w.create(path, head()).reason(), "");
    EXPECT_EQ(w.remove().reason(), "");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(runJournalInUse(path));
}

// The tag that ends the head ("Points;TAG"), which every line of the run carries.
std::string tagOf(const std::string& journal) {
    const size_t at = journal.find("\r\nPoints;");
    const size_t from = at + 9;
    return journal.substr(from, journal.find('\r', from) - from);
}

// The process died while writing a line: whatever part of it reached the disk, the journal reads
// as without it. A whole line that is not a journal line is an error naming it.
TEST_F(RunJournal, ATornLastLineIsLeftOutAndABadLineIsNamed) {
    RunJournalWriter w;
    ASSERT_EQ(w.create(path, head()).reason(), "");
    ASSERT_TRUE(w.appendResult(1, {100.0f, 5.0, 1}));
    ASSERT_TRUE(w.appendResult(2, {110.0f, 5.5, 1}));
    w.close();
    const std::string whole = text();
    const std::string last = "R;3;121.00001;5.0123;1;" + tagOf(whole) + "\r\n";
    for (size_t cut = 1; cut < last.size(); ++cut) {
        RunJournalContents c;
        EXPECT_EQ(readRunJournal(whole + last.substr(0, cut), c).reason(), "") << cut;
        EXPECT_TRUE(c.tornLastLine) << cut;
        EXPECT_EQ(c.points, 2u) << cut;
        EXPECT_EQ(c.table.entries[3].frequency, 0) << cut;
    }
    RunJournalContents c;
    EXPECT_EQ(readRunJournal(whole + last, c).reason(), "");
    EXPECT_EQ(c.points, 3u);

    // Torn in its head: written atomically, so only a damaged file looks like this.
    EXPECT_NE(readRunJournal(whole.substr(0, 30), c).reason(), "");
    EXPECT_EQ(c.points, 0u);

    const size_t lines = size_t(std::count(whole.begin(), whole.end(), '\n'));
    const std::string error = readRunJournal(whole + "R;x;1;2;3\r\n" + last, c).reason();
    EXPECT_EQ(error, "line " + std::to_string(lines + 1) + ": not a journal line: R;x;1;2;3");
    EXPECT_EQ(c.points, 2u); // what came before it
    for (const char* bad : {"R;2001;1;1;1", "R;1;1;1;65536", "P;1;65536;0", "P;1;1;256", "S;3;4",
                            "R;1;1;1", "Q;1", "E;256"}) {
        EXPECT_NE(readRunJournal(whole + bad + ";" + tagOf(whole) + "\r\n", c).reason(), "") << bad;
        EXPECT_FALSE(c.foreignLine) << bad;
    }
    // A damaged file may hold one enormous line: the message quotes only its beginning.
    const std::string huge(1 << 20, 'x');
    const std::string hugeError = readRunJournal(whole + huge + "\r\n", c).reason();
    EXPECT_LT(hugeError.size(), 200u);
    EXPECT_NE(hugeError.find("1048576 characters"), std::string::npos) << hugeError;
}

// Two programs on one settings file: the second can neither claim the journal nor replace it, and
// lines another run appended are told apart from the run's own.
TEST_F(RunJournal, OneJournalOneRun) {
    RunJournalWriter first;
    ASSERT_EQ(first.create(path, head()).reason(), "");
    EXPECT_EQ(first.appendResult(1, {100.0f, 5.0, 1}).reason(), "");

    RunJournalWriter second;
    const Result<RunJournalLock::Outcome> claimed = second.claim(path);
    ASSERT_EQ(claimed.reason(), "");
    EXPECT_EQ(claimed.value(), RunJournalLock::Outcome::InUse);
    EXPECT_NE(second.create(path, head()).reason(), "");
    EXPECT_TRUE(runJournalInUse(path));
    RunJournalContents c;
    ASSERT_EQ(readRunJournalFile(path, c).reason(), "");
    EXPECT_EQ(c.points, 1u);

    // Even with the lock free, a journal in place is never replaced by a new one.
    first.close();
    EXPECT_FALSE(runJournalInUse(path));
    EXPECT_NE(second.create(path, head()).reason(), "");
    ASSERT_EQ(readRunJournalFile(path, c).reason(), "");
    EXPECT_EQ(c.points, 1u);

    // A program that wrote into another run's journal (one from before the lock): its lines carry
    // its own tag, and the journal is refused, not read as one run.
    const std::string foreign = "R;2;3000;9.5;1;0123456789abcdef\r\n";
    const std::string own = "R;3;110;5.0;1;" + tagOf(text()) + "\r\n";
    EXPECT_NE(readRunJournal(text() + foreign + own, c).reason(), "");
    EXPECT_TRUE(c.foreignLine);
    EXPECT_EQ(c.points, 1u);
    // A journal of a program from before the tag still reads.
    std::string old = text().substr(0, text().find("Points;") + 6) + "\r\nR;1;100;5;1\r\n";
    EXPECT_EQ(readRunJournal(old, c).reason(), "");
    EXPECT_EQ(c.points, 1u);
}

// A file at the journal's place that is no journal says so, and a huge one is refused unread.
TEST_F(RunJournal, WhatIsNoJournalIsToldAsSuch) {
    RunJournalContents c;
    {
        std::ofstream(path, std::ios::binary) << std::string("\x7f"
                                                             "ELF\x02\x01",
                                                             6);
    }
    EXPECT_EQ(readRunJournalFile(path, c).reason(), "not a run journal");
    EXPECT_FALSE(c.isJournal);
    fs::resize_file(path, kMaxRunJournalBytes + 1);
    const std::string error = readRunJournalFile(path, c).reason();
    EXPECT_NE(error.find("too large for a run journal"), std::string::npos) << error;
}

// A journal not taken back is kept under its start time, never over another.
TEST_F(RunJournal, KeptAsideUnderItsStartTime) {
    RunJournalWriter w;
    std::vector<std::string> kept;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(w.create(path, head()).reason(), "");
        w.close();
        const Result<std::string> keptAside = keepRunJournalAside(path, head().startTime);
        ASSERT_EQ(keptAside.reason(), "");
        kept.push_back(keptAside.value());
    }
    EXPECT_EQ(kept[0], (dir / "veltrix3-run 2026-12-13 06.07.journal").string());
    EXPECT_EQ(kept[1], (dir / "veltrix3-run 2026-12-13 06.07 (2).journal").string());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(kept[0]) && fs::exists(kept[1]));
}

} // namespace
} // namespace vx
