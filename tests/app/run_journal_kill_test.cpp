// The program itself killed mid-run, as a power cut or a crash would end it, and its results
// written afterwards by `veltrix3 recover`.
#include "app/headless.h"
#include "engine/results/file_menu.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/sim_time.h"
#include "store/results_file.h"
#include "store/run_journal.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

// The path is formed by literal concatenation with the build's binary directory.
const std::string kBinary = VELTRIX_BINARY_DIR "/veltrix3";

// A file that does not exist yet reads as an empty string, so polling before the child writes
// anything sees no progress.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the program with args, its stdout and stderr going to files.
pid_t start(std::vector<std::string> args, const fs::path& out, const fs::path& err) {
    args.insert(args.begin(), kBinary);
    // The parent returns the child's pid, or -1 when fork fails, which the caller's check rejects.
    // The child redirects stdout and stderr and execs the program. If execv returns, the child
    // leaves through _exit with 127.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    // data() gives the mutable char pointers execv takes; the child's own copy of args owns them
    // until the exec.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Truncating matters because the recover runs reuse the same output files, and stale text
    // would otherwise be read.
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execv(kBinary.c_str(), argv.data());
    ::_exit(127);
}

// This returns the exit code, or 128 plus the signal number as a shell reports it (SIGKILL, 9,
// gives 137), or -1 if the wait fails.
int finish(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character past each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The data lines of a results file.
std::vector<std::string> dataLines(const fs::path& rf) {
    std::vector<std::string> lines;
    std::istringstream in(fileText(rf));
    bool data = false;
    for (std::string line; std::getline(in, line);) {
        // Results files end their lines with CRLF; the CR is dropped before comparing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (data) lines.push_back(line);
        // The flag is set after the push, so the FREQUENCY header line itself is not collected,
        // only the lines after it.
        data = data || line.rfind("FREQUENCY", 0) == 0;
    }
    return lines;
}

// "[Progress] 2/9 110.000 MHz 4.98 V/m EUT OK, ..." as the results file's line of that point.
std::string asDataLine(const std::string& progress) {
    std::istringstream in(progress);
    std::string tag, count, frequency, mhz, level;
    in >> tag >> count >> frequency >> mhz >> level;
    char line[64];
    // The fields are joined by ';' with widths 12, 6 and 6. "110.000" and "4.98" with EUT OK give
    // "     110.000;  4.98;     1"; any other EUT state writes 2.
    std::snprintf(line, sizeof line, "%12s;%6s;%6d", frequency.c_str(), level.c_str(),
                  progress.find("EUT OK") != std::string::npos ? 1 : 2);
    return line;
}

TEST(RunJournalKill, AKilledRealTimeRunIsRecoveredWithItsPoints) {
    const fs::path dir = fs::path(::testing::TempDir()) / "journal_kill";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
    // The settings file uses CRLF lines and points the program's data path at the test folder,
    // next to the copied cell file.
    std::ofstream(dir / "Veltrix.INI", std::ios::binary)
        << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
    {
        // An in-process station only writes the setup file. Its scope ends before any child
        // process starts.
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
    const std::string settings = (dir / "Veltrix.INI").string();
    const fs::path journal = dir / kRunJournalName;

    // No simulated time here, so each dwell takes real time and the kill lands while the run is
    // going. never.RF must not appear, because the run never ends.
    const pid_t run = start({"run", "--setup", (dir / "scan.STP").string(), "--results",
                             (dir / "never.RF").string(), "--title", "Killed", "--settings",
                             settings, "--adapters", "virtual"},
                            dir / "run.out", dir / "run.err");
    ASSERT_GT(run, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    // The stderr file is polled every 50 ms for three progress lines, up to the 150 s deadline.
    while (count(fileText(dir / "run.err"), "[Progress]") < 3 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(run, SIGKILL);
    EXPECT_EQ(finish(run), 128 + SIGKILL);
    const std::string progress = fileText(dir / "run.err");
    // Exactly three lines show that the kill came before a fourth point was reported.
    ASSERT_EQ(count(progress, "[Progress]"), 3u) << progress;
    EXPECT_FALSE(fs::exists(dir / "never.RF"));
    ASSERT_TRUE(fs::exists(journal));
    std::vector<std::string> measured;
    std::istringstream lines(progress);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[Progress]", 0) == 0) measured.push_back(asDataLine(line));

    // The same journal with half a line more, as if the kill had come in the middle of a write.
    const fs::path torn = dir / "torn.journal";
    fs::copy_file(journal, torn);
    // The appended record has no line ending, like a write cut off partway.
    std::ofstream(torn, std::ios::binary | std::ios::app) << "R;4;133.1000061;5.0";

    // The first pass lets recover find the run's own journal; the second names the torn copy with
    // --journal.
    for (const bool ownJournal : {true, false}) {
        const fs::path rf = dir / (ownJournal ? "recovered.RF" : "torn.RF");
        std::vector<std::string> args = {"recover", "--results", rf.string(), "--settings",
                                         settings};
        if (!ownJournal) args.insert(args.end(), {"--journal", torn.string()});
        const int status = finish(start(args, dir / "rec.out", dir / "rec.err"));
        EXPECT_EQ(status, RecoverWritten) << fileText(dir / "rec.err");
        EXPECT_NE(fileText(dir / "rec.out").find("Recovered "), std::string::npos);
        const std::vector<std::string> data = dataLines(rf);
        // The three points told, and at most the next one measured before its dwell ended.
        ASSERT_GE(data.size(), 3u) << ownJournal;
        EXPECT_LE(data.size(), 4u) << ownJournal;
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(data[i], measured[i]) << ownJournal << i;
        EXPECT_NE(fileText(rf).find("\r\nKilled\r\n"), std::string::npos);
        if (ownJournal) {
            // Written: the journal is gone, so no window offers it again.
            EXPECT_FALSE(fs::exists(journal));
        } else {
            // The torn tail is reported, yet the data matches the intact journal's, and a journal
            // named on the command line is left in place.
            EXPECT_NE(fileText(dir / "rec.err").find("cut short"), std::string::npos);
            EXPECT_EQ(data, dataLines(dir / "recovered.RF"));
            EXPECT_TRUE(fs::exists(torn));
        }
    }

    // Nothing left to recover.
    EXPECT_EQ(
        finish(start({"recover", "--results", (dir / "none.RF").string(), "--settings", settings},
                     dir / "rec.out", dir / "rec.err")),
        RecoverNothing);
    // The first pass removed the journal, so there is nothing to recover and no results file is
    // written.
    EXPECT_FALSE(fs::exists(dir / "none.RF"));

    // A headless run that finds a journal left by a dead run keeps it aside before its own.
    fs::copy_file(torn, journal);
    // This run is in-process with simulated time, so all its points finish without real dwells.
    const QStringList args{"veltrix3",   "run",
                           "--setup",    QString::fromStdString((dir / "scan.STP").string()),
                           "--results",  QString::fromStdString((dir / "next.RF").string()),
                           "--settings", QString::fromStdString(settings),
                           "--adapters", "virtual",
                           "--time",     "simulated",
                           "--quiet"};
    const Result<CommandLine> parsed = parseCommandLine(args);
    ASSERT_TRUE(parsed) << parsed.reason();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(runCommandLine(parsed.value(), {out, err}), HeadlessEnded);
    std::rewind(err);
    char told[512] = {};
    // The first line on stderr is the warning about the journal found at start.
    ASSERT_NE(std::fgets(told, sizeof told, err), nullptr);
    std::fclose(out);
    std::fclose(err);
    EXPECT_NE(std::string(told).find("[Warning] Results of an interrupted run ("),
              std::string::npos)
        << told;
    EXPECT_FALSE(fs::exists(journal));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        kept += entry.path().filename().string().rfind("veltrix3-run 20", 0) == 0;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dataLines(dir / "next.RF").size(), 10u); // 9 points and the run's closing line
    fs::remove_all(dir);
}

} // namespace
} // namespace vx
