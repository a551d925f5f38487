// The program itself on a lab's bad day: its output pipe closed, a full disk at the end of a run, a
// second program on the same settings, a killed pre-scan recovered. Nothing measured is lost and
// the field is never left on.
#include "app/headless.h"
#include "archive/file_archive.h"
#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/sim_time.h"
#include "store/prescan_file.h"
#include "store/results_file.h"
#include "store/run_journal.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = VELTRIX_BINARY_DIR "/veltrix3";
const char* const kOutputOff = "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04";

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The last drive command of a traffic log ("01,0E,41,..."), the level, hold, dwell or output off.
std::string lastDriveCommand(const std::string& log) {
    const size_t at = log.rfind("01,0E,41,");
    return at == std::string::npos ? "" : log.substr(at, std::string(kOutputOff).size());
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class BadDay : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("bad_day_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
        std::ofstream ini(dir / "Veltrix.INI", std::ios::binary);
        ini << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
        writeSetup();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path journal() const { return dir / kRunJournalName; }

    // 100 to 200 MHz in 10 % steps: nine points.
    void writeSetup() {
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        own(st.setup).mode = TestMode::Standard;
        own(st.setup).values.startFrequency = 100;
        own(st.setup).values.finishFrequency = 200;
        own(st.setup).values.step = 10;
        own(st.setup).values.field = 5;
        own(st.setup).values.dwell = 1;
        ASSERT_TRUE(saveSetupOnly(st.results, (dir / "scan.STP").string()));
    }

    std::vector<std::string> withCommon(std::vector<std::string> args) const {
        for (const char* a : {"--settings"}) args.push_back(a);
        args.push_back((dir / "Veltrix.INI").string());
        return args;
    }

    // The program run to its end. stdout and stderr go to files, or, with closedPipe, to a pipe
    // nobody reads any more.
    Outcome program(std::vector<std::string> args, bool closedPipe = false) const {
        args = withCommon(std::move(args));
        args.insert(args.begin(), kBinary);
        const fs::path out = dir / "stdout", err = dir / "stderr";
        int pipeEnds[2] = {-1, -1};
        if (closedPipe && ::pipe(pipeEnds) != 0) return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (closedPipe) {
                ::close(pipeEnds[0]);
                ::dup2(pipeEnds[1], 1);
                ::dup2(pipeEnds[1], 2);
            } else {
                ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
                ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            }
            ::execv(kBinary.c_str(), argv.data());
            ::_exit(127);
        }
        if (closedPipe) {
            // As `| head` that has gone: the reading end is closed before the program writes.
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
        int status = 0;
        Outcome o;
        if (::waitpid(pid, &status, 0) != pid) return o;
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (!closedPipe) {
            o.out = fileText(out);
            o.err = fileText(err);
        }
        return o;
    }

    std::vector<std::string> runArgs(const fs::path& results) const {
        return {"run",
                "--setup",
                (dir / "scan.STP").string(),
                "--results",
                results.string(),
                "--log",
                (dir / "traffic.log").string(),
                "--adapters",
                "virtual",
                "--time",
                "simulated"};
    }

    static uint32_t pointsIn(const fs::path& rf) {
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        if (!openResultsAndSetup(st.results, rf.string())) return 0;
        uint32_t n = 0;
        for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
            n += own(st.results).table.entries[i].frequency != 0;
        return n;
    }
};

// `veltrix3 run ... 2>&1 | head -2`: the pipe closes under the run. The run goes on to its end,
// the field goes off and the results are written.
TEST_F(BadDay, AClosedOutputPipeNeitherEndsTheRunNorLeavesTheFieldOn) {
    const Outcome o = program(runArgs(dir / "piped.RF"), true);
    EXPECT_EQ(o.status, HeadlessEnded);
    EXPECT_EQ(pointsIn(dir / "piped.RF"), 9u);
    EXPECT_EQ(lastDriveCommand(fileText(dir / "traffic.log")), kOutputOff);
    EXPECT_FALSE(fs::exists(journal()));
}

// The results folder is a full file system when the run ends: the file cannot be written, and
// the message names where every point is: the test archive kept the run at its end, so the
// journal has gone. With the archive's folder on the full disk as well, the journal keeps them
// and the message names the command that writes them.
TEST_F(BadDay, AFullDiskAtTheEndLosesNoPoint) {
    const fs::path full = dir / "full";
    fs::create_directories(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (needs root): "
                     << std::strerror(errno);
    {
        std::ofstream filler(full / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 32 && filler; ++i) filler << block;
    }
    const Outcome o = program(runArgs(full / "scan.RF"));
    EXPECT_EQ(o.status, HeadlessResultsNotSaved) << o.err;
    EXPECT_NE(o.err.find("results file not written: " + (full / "scan.RF").string()),
              std::string::npos)
        << o.err;
    const std::string kept = "the 9 measured points are kept in the test archive as \"";
    const size_t at = o.err.find(kept);
    ASSERT_NE(at, std::string::npos) << o.err;
    const size_t from = at + kept.size();
    const fs::path archived = o.err.substr(from, o.err.find('"', from) - from);
    EXPECT_EQ(archived.parent_path().parent_path().parent_path(), dir / "archive");
    EXPECT_EQ(pointsIn(archived), 9u);
    EXPECT_EQ(lastDriveCommand(fileText(dir / "traffic.log")), kOutputOff);
    EXPECT_FALSE(fs::exists(journal()));

    // The archive cannot be written either: the journal keeps the points.
    fs::remove_all(dir / "archive");
    {
        std::ofstream blocker(dir / "archive", std::ios::binary);
        blocker << "not a folder";
    }
    const Outcome again = program(runArgs(full / "scan.RF"));
    ::umount(full.c_str());
    EXPECT_EQ(again.status, HeadlessResultsNotSaved) << again.err;
    EXPECT_NE(again.err.find("The run was not kept in the test archive"), std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find("the 9 measured points are kept in the run journal \"" +
                             journal().string() +
                             "\": write them with veltrix3 recover --results FILE.RF"),
              std::string::npos)
        << again.err;
    ASSERT_TRUE(fs::exists(journal()));

    const Outcome recovered = program({"recover", "--results", (dir / "saved.RF").string()});
    EXPECT_EQ(recovered.status, RecoverWritten) << recovered.err;
    EXPECT_EQ(pointsIn(dir / "saved.RF"), 9u);
    EXPECT_FALSE(fs::exists(journal()));
}

// Another program keeps the journal (it holds the lock): this run goes without one, says so once
// on stderr, and leaves the other's journal alone. A file at the journal's name that is no
// journal is told as such.
TEST_F(BadDay, ASecondProgramRunsWithoutAJournalAndSaysSo) {
    const std::string othersJournal = "the other program's journal\r\n";
    std::ofstream(journal(), std::ios::binary) << othersJournal;
    {
        RunJournalLock other;
        const Result<RunJournalLock::Outcome> taken = other.take(journal().string());
        ASSERT_EQ(taken.reason(), "");
        ASSERT_EQ(taken.value(), RunJournalLock::Outcome::Taken);
        const Outcome o = program(runArgs(dir / "second.RF"));
        EXPECT_EQ(o.status, HeadlessEnded) << o.err;
        EXPECT_EQ(count(o.err, "[Journal] "), 1u) << o.err;
        EXPECT_NE(o.err.find("in use by another running program; the run goes on without a "
                             "journal"),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(fileText(journal()), othersJournal);
        EXPECT_EQ(pointsIn(dir / "second.RF"), 9u);
    }
    // The other program is gone: what it left is no journal, and is kept aside as such.
    const Outcome o = program(runArgs(dir / "third.RF"));
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    EXPECT_NE(o.err.find("\"" + journal().string() + "\" is not a run journal"), std::string::npos)
        << o.err;
    EXPECT_EQ(o.err.find("(0 points"), std::string::npos) << o.err;
    EXPECT_EQ(count(o.err, "[Journal] "), 0u) << o.err;
}

// Two programs on the same settings end their runs at the same moment: both runs are kept, each
// under a name of its own, and the archive holds both records.
TEST_F(BadDay, TwoProgramsKeepTheirRunsInOneArchiveAtOnce) {
    std::vector<pid_t> programs;
    for (const char* title : {"Bench A", "Bench B"}) {
        std::vector<std::string> args = withCommon(runArgs(dir / (std::string(title) + ".RF")));
        args.insert(args.begin(), kBinary);
        args.push_back("--title");
        args.push_back(title);
        args.push_back("--quiet");
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const std::string err = (dir / (std::string(title) + ".err")).string();
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            ::dup2(::open("/dev/null", O_WRONLY), 1);
            ::execv(kBinary.c_str(), argv.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        programs.push_back(pid);
    }
    for (pid_t pid : programs) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == HeadlessEnded) << status;
    }
    for (const char* title : {"Bench A", "Bench B"})
        EXPECT_EQ(fileText(dir / (std::string(title) + ".err")).find("test archive"),
                  std::string::npos)
            << fileText(dir / (std::string(title) + ".err"));
    FileArchive archive(dir.string());
    ASSERT_TRUE(archive.openDatabase());
    const auto listed = archive.database().list();
    ASSERT_TRUE(listed) << listed.reason();
    ASSERT_EQ(listed.value().size(), 2u);
    std::set<std::string> titles;
    for (const ArchiveRecord& r : listed.value()) {
        titles.insert(r.title);
        EXPECT_EQ(r.points, 9u);
        EXPECT_EQ(r.source, "run");
        EXPECT_EQ(pointsIn(r.resultsFile), 9u);
    }
    EXPECT_EQ(titles, (std::set<std::string>{"Bench A", "Bench B"}));
    EXPECT_NE(listed.value()[0].resultsFile, listed.value()[1].resultsFile);
    const auto problems = archive.verify();
    ASSERT_TRUE(problems);
    EXPECT_TRUE(problems.value().empty());
}

// A killed pre-scan's journal holds drives that only a pre-scan file keeps: without --prescan it
// is refused and kept; with it, every drive is written. Lines another run wrote into a journal
// are refused too.
TEST_F(BadDay, RecoveringAKilledPreScanKeepsItsDrives) {
    RunJournalHead head;
    head.startTime = 46000.5;
    head.title = "Pre 1";
    head.setup.startFrequency = 100;
    head.setup.finishFrequency = 200;
    head.setup.step = 10;
    head.setup.field = 5;
    head.preScanAcquisition = true;
    {
        RunJournalWriter w;
        ASSERT_EQ(w.create(journal().string(), head).reason(), "");
        float f = 100;
        for (uint32_t n = 1; n <= 5; ++n, f *= 1.1f) {
            ASSERT_EQ(w.appendResult(n, {f, 5.0 + n / 100.0, 0}).reason(), "");
            ASSERT_EQ(w.appendPreScan(n, uint16_t(1000 + n), uint8_t(n)).reason(), "");
        }
    }
    Outcome o = program({"recover", "--results", (dir / "levels.RF").string()});
    EXPECT_EQ(o.status, RecoverNothing);
    EXPECT_NE(o.err.find("give --prescan FILE.PSC"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(dir / "levels.RF"));

    o = program({"recover", "--prescan", (dir / "drives.PSC").string()});
    EXPECT_EQ(o.status, RecoverWritten) << o.err;
    EXPECT_FALSE(fs::exists(journal()));
    LineReader in;
    ASSERT_EQ(in.open((dir / "drives.PSC").string()).reason(), "");
    TestSetup setup;
    TestMode mode = TestMode::Standard;
    PreScanTable table;
    const Result<PreScanReadStatus> read = readPreScanFile(in, setup, mode, table, ';');
    ASSERT_EQ(read.reason(), "");
    ASSERT_EQ(read.value().lines, 5u);
    for (uint32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(table.entries[n].dacLevel, 1000 + n) << n;
        EXPECT_EQ(table.entries[n].rangeCode, n) << n;
    }

    // Two runs' lines in one journal: nothing can be trusted to be the head's run.
    head.preScanAcquisition = false;
    {
        RunJournalWriter w;
        ASSERT_EQ(w.create(journal().string(), head).reason(), "");
        ASSERT_EQ(w.appendResult(1, {100, 5, 1}).reason(), "");
    }
    std::ofstream(journal(), std::ios::app | std::ios::binary)
        << "R;2;3000;9.5;1;0123456789abcdef\r\n";
    o = program({"recover", "--results", (dir / "mixed.RF").string()});
    EXPECT_EQ(o.status, RecoverNothing);
    EXPECT_NE(o.err.find("lines another run wrote"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(dir / "mixed.RF"));
}

} // namespace
} // namespace vx
