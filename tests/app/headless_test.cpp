/*
 * Drives the headless run and prescan commands end to end. Each test writes a setup file with the
 * engine's own save code, then runs the parsed command line in-process, mostly with virtual
 * adapters and simulated time. The results, pre-scan, plot image or adapter traffic log are then
 * read back and checked. Output and errors pass through temporary files, and a results file is
 * checked by opening it into a fresh station. One test starts the built program as a child process
 * in real time and stops it with SIGTERM, and the last test checks only the parser.
 */
#include "app/command_line.h"
#include "app/headless.h"
#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/sim_time.h"
#include "store/results_file.h"
#include "store/text_file.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

// A settings file whose cell is the virtual installation's, and a setup-only file to run.
class HeadlessRun : public ::testing::Test {
protected:
    // Per-test folder holding the settings, cell, setup, results and log files.
    fs::path dir;

    void SetUp() override {
        // The folder is named after the test so tests never share files, and it is emptied first.
        dir = fs::path(::testing::TempDir()) /
              ("headless_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
        std::ofstream ini(dir / "Veltrix.INI", std::ios::binary);
        // The stream closes when ini goes out of scope at the end of SetUp, before any test reads
        // the settings.
        ini << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
    }

    // The setup as the operator would have saved it from the Standard panel.
    void writeSetup(const std::string& name, float start, float finish, float step, float field,
                    uint32_t dwell = 3, uint8_t eutStatus = 0) {
        // A station in simulated time with no adapters is enough to write the file. Dwell defaults
        // to 3 and the EUT status to 0.
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        own(st.setup).mode = TestMode::Standard;
        own(st.setup).values.startFrequency = start;
        own(st.setup).values.finishFrequency = finish;
        own(st.setup).values.step = step;
        own(st.setup).values.field = field;
        own(st.setup).values.dwell = dwell;
        own(st.setup).values.eutStatus = EutStatus(eutStatus);
        ASSERT_TRUE(saveSetupOnly(st.results, (dir / name).string()));
    }

    struct Outcome {
        int status;
        std::string out, err;
    };

    // Adds run unless the arguments start with prescan. --settings goes last, so every test uses
    // this folder's settings.
    Outcome run(std::vector<std::string> args) {
        QStringList list{"veltrix3"};
        if (args.empty() || args.front() != "prescan") list << "run";
        for (const auto& a : args) list << QString::fromStdString(a);
        list << "--settings" << QString::fromStdString((dir / "Veltrix.INI").string());
        const Result<CommandLine> parsed = parseCommandLine(list);
        if (!parsed) {
            ADD_FAILURE() << parsed.reason();
            return {-1, "", ""};
        }
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // The braced list evaluates left to right, so the files are read only after the run
        // returns.
        Outcome o{runCommandLine(parsed.value(), {out, err}), read(out), read(err)};
        std::fclose(out);
        std::fclose(err);
        return o;
    }

    static std::string read(std::FILE* f) {
        std::rewind(f);
        std::string s;
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
        return s;
    }

    // Reads the whole file as bytes. A file that cannot be opened reads as empty.
    static std::string fileText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(HeadlessRun, RunsTheSetupAndWritesTheResults) {
    // 100 to 200 MHz, step 10, field 5 V/m.
    writeSetup("scan.STP", 100, 200, 10, 5);
    const fs::path results = dir / "scan.RF";
    auto o = run({"--setup", (dir / "scan.STP").string(), "--results", results.string(), "--title",
                  "Radio 7", "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    EXPECT_EQ(o.out, "The Run has Ended. \n");
    // The end message goes to standard output alone and to the error stream tagged as information.
    EXPECT_NE(o.err.find("[Information] The Run has Ended. \n"), std::string::npos) << o.err;

    // The file loads back with the nine points of the sweep and the title.
    SimTime time;
    // A fresh station opens the file through the reader, so the check does not rest on the run's
    // memory.
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    ASSERT_TRUE(openResultsAndSetup(st.results, results.string())) << fileText(results);
    EXPECT_EQ(own(st.results).identity.title, "Radio 7");
    int points = 0;
    // Entry 0 is skipped. An entry counts as a point when its frequency is not zero.
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
        if (own(st.results).table.entries[i].frequency != 0) {
            ++points;
            EXPECT_NEAR(own(st.results).table.entries[i].level, 5, 0.1);
        }
    // Nine points, not the eleven that adding 10 MHz at a time would give. Only the count, the
    // levels and 200 MHz as the ninth are pinned.
    EXPECT_EQ(points, 9);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[9].frequency, 200);
}

// One progress line a recorded point, counted against the points the setup gives; --quiet has
// none.
TEST_F(HeadlessRun, EachRecordedPointIsToldOnTheConsoleUnlessQuiet) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    const std::vector<std::string> args{"--setup",    (dir / "scan.STP").string(),
                                        "--results",  (dir / "scan.RF").string(),
                                        "--adapters", "virtual",
                                        "--time",     "simulated"};
    auto o = run(args);
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    // Progress lines are picked from the error stream by their prefix, and the test checks that
    // there are none under --quiet.
    std::vector<std::string> progress;
    std::istringstream lines(o.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[Progress] ", 0) == 0) progress.push_back(line);
    ASSERT_EQ(progress.size(), 9u) << o.err;
    // Each line is numbered i/9 in order. The first names 100.000 MHz, a level starting with 5 and
    // a time left; the last has no time left.
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i].rfind("[Progress] " + std::to_string(i + 1) + "/9 ", 0), 0u)
            << progress[i];
    EXPECT_NE(progress[0].find(" 100.000 MHz 5."), std::string::npos) << progress[0];
    EXPECT_NE(progress[0].find(" left"), std::string::npos) << progress[0];
    EXPECT_NE(progress[8].find(" 200.000 MHz "), std::string::npos) << progress[8];
    EXPECT_EQ(progress[8].find(" left"), std::string::npos) << progress[8];

    auto quiet = args;
    quiet.push_back("--quiet");
    o = run(quiet);
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    EXPECT_EQ(o.err.find("[Progress]"), std::string::npos) << o.err;
}

// prescan acquires and saves as Save Pre-Scans does; run --prescan runs the pre-scanned test of
// that file, its setup coming from the file.
TEST_F(HeadlessRun, APreScanIsAcquiredAndItsPreScannedTestRun) {
    // The same sweep at 3 V/m, written as a pre-scan file.
    writeSetup("scan.STP", 100, 200, 10, 3);
    const fs::path psc = dir / "scan.PSC";
    auto o = run({"prescan", "--setup", (dir / "scan.STP").string(), "--prescan", psc.string(),
                  "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    EXPECT_EQ(o.out, "The Run has Ended. \n");
    const std::string text = fileText(psc);
    // Newline bytes are counted, and lines end in CRLF, so each line counts once. The total of 81
    // plus 9 is pinned as it stands.
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 81u + 9u) << text;
    EXPECT_NE(text.find("\r\n 100.000;"), std::string::npos) << text;

    const fs::path results = dir / "replay.RF";
    // There is no --setup here: the setup comes from the pre-scan file, and the results reopen in
    // the PreScanStandard mode.
    o = run({"--prescan", psc.string(), "--results", results.string(), "--adapters", "virtual",
             "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    SimTime time;
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    ASSERT_TRUE(openResultsAndSetup(st.results, results.string()));
    EXPECT_EQ(own(st.setup).mode, TestMode::PreScanStandard);
    int points = 0;
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
        if (own(st.results).table.entries[i].frequency != 0) {
            ++points;
            EXPECT_NEAR(own(st.results).table.entries[i].level, 3, 0.15);
        }
    EXPECT_EQ(points, 9);

    // Both files are needed, and neither command takes the other's files.
    Result<CommandLine> parsed = parseCommandLine({"veltrix3", "prescan", "--setup", "a.STP"});
    EXPECT_FALSE(parsed);
    EXPECT_EQ(parsed.reason(), "prescan needs --setup FILE and --prescan FILE");
    EXPECT_FALSE(parseCommandLine(
        {"veltrix3", "prescan", "--setup", "a.STP", "--prescan", "a.PSC", "--results", "a.RF"}));
    parsed = parseCommandLine(
        {"veltrix3", "run", "--setup", "a.STP", "--prescan", "a.PSC", "--results", "a.RF"});
    EXPECT_FALSE(parsed);
    EXPECT_EQ(parsed.reason(),
              "run needs --results FILE and either --setup FILE or --prescan FILE");
}

TEST_F(HeadlessRun, PlotOptionSavesThePlotAsDrawnAtTheEnd) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    const fs::path png = dir / "plot.png";
    auto o = run({"--setup", (dir / "scan.STP").string(), "--results", (dir / "scan.RF").string(),
                  "--plot", png.string(), "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessEnded) << o.err;
    QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    // The saved image is 660 by 284 pixels.
    EXPECT_EQ(image.size(), QSize(660, 284));
    // The level line of 5 V/m (achievecolor, blue) runs from the x of 100 MHz to that of 200 MHz,
    // at the y of 5 V/m (223 on the 40 V/m plot top of the cell's field range).
    const int x100 = 279, x200 = 385, y = 223;
    int onLine = 0;
    // Columns 281 to 382 are scanned, two pixels clear of each end. A column counts once if any of
    // the five rows around y 223 is strongly blue. More than 79 columns must hit, three quarters
    // of 106.
    for (int x = x100 + 2; x < x200 - 2; ++x)
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = image.pixelColor(x, y + dy);
            if (c.blue() > 100 && c.red() < 60 && c.green() < 60) {
                ++onLine;
                break;
            }
        }
    EXPECT_GT(onLine, (x200 - x100) * 3 / 4);
    // An unwritable place fails the run's status but keeps the results.
    auto bad = run({"--setup", (dir / "scan.STP").string(), "--results",
                    (dir / "again.RF").string(), "--plot", (dir / "no/such/plot.png").string(),
                    "--adapters", "virtual", "--time", "simulated"});
    // The plot cannot be saved, but the results file is still written.
    EXPECT_EQ(bad.status, HeadlessPlotNotSaved);
    EXPECT_TRUE(fs::exists(dir / "again.RF"));
}

TEST_F(HeadlessRun, AFaultEndsWithANonZeroStatusAndStillSavesTheResults) {
    writeSetup("eut.STP", 100, 200, 10, 5, 3, 1); // EUT status "Halt"
    const fs::path results = dir / "eut.RF";
    // The virtual adapters fail the EUT in the 120-125 band, inside the sweep. With the setup's
    // halt status the run ends early with a non-zero status, yet the results file exists.
    auto o = run({"--setup", (dir / "eut.STP").string(), "--results", results.string(),
                  "--adapters", "virtual:eut.fault=band:120-125", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessRunNotEnded);
    EXPECT_EQ(o.out, "Unfortunately, the Run has Ended on EUT Failure.\n");
    EXPECT_NE(o.err.find("[Warning] Unfortunately, the Run has Ended on EUT Failure."),
              std::string::npos);
    EXPECT_TRUE(fs::exists(results));
}

TEST_F(HeadlessRun, QuestionsAreAnsweredYesAndPrinted) {
    writeSetup("high.STP", 100, 200, 10, 5);
    auto o = run({"--setup", (dir / "high.STP").string(), "--results", (dir / "high.RF").string(),
                  "--adapters", "virtual:amp1.maxfield=4", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessRunNotEnded);
    EXPECT_NE(o.err.find("[Question] Veltrix3 Cannot Reach Set Point. Abandon Test ? -> Yes"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "The Run has been Stopped by User. \n");
}

TEST_F(HeadlessRun, MissingSetupOrUnitCannotStart) {
    // A setup file that does not exist stops the run before a results file is made.
    auto o = run({"--setup", (dir / "none.STP").string(), "--results", (dir / "x.RF").string(),
                  "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessCannotStart);
    EXPECT_FALSE(fs::exists(dir / "x.RF"));

    writeSetup("scan.STP", 100, 200, 10, 5);
    // With no adapters the run stops at finding no synthesiser, again writing nothing.
    o = run({"--setup", (dir / "scan.STP").string(), "--results", (dir / "x.RF").string(),
             "--adapters", "none"});
    EXPECT_EQ(o.status, HeadlessNoSynthesiser);
    EXPECT_FALSE(fs::exists(dir / "x.RF"));
}

TEST_F(HeadlessRun, AnUnwritableResultsPlaceStopsBeforeAnyFrequencyIsSet) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    const fs::path log = dir / "traffic.log";
    // The results place is checked before any adapter traffic, so the log stays empty.
    auto o = run({"--setup", (dir / "scan.STP").string(), "--results",
                  (dir / "no/such/folder/scan.RF").string(), "--log", log.string(), "--adapters",
                  "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessResultsNotSaved);
    EXPECT_NE(o.err.find("does not exist"), std::string::npos) << o.err;
    EXPECT_EQ(fileText(log).find("01,0D,43"), std::string::npos) << "no frequency command";
    EXPECT_TRUE(fileText(log).empty()) << "nothing sent at all";
    // A folder named as the results file is refused the same way.
    o = run({"--setup", (dir / "scan.STP").string(), "--results", dir.string(), "--adapters",
             "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessResultsNotSaved);
}

// No cell data, no run: a RUN or PRE-SCAN that would level every point to the count 1 does not
// start, and says which file it looked for where.
TEST_F(HeadlessRun, NoCellFileCannotStartAndSendsNoLevelCommand) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    fs::remove(dir / "cell0001.csv");
    const std::string why =
        "Cell file \"cell0001.csv\" in the folder \"" + dir.string() + "\" does not exist";
    // Each command with the option that names its output file.
    struct Case {
        const char* command;
        std::string output;
    } cases[] = {
        {"run", "--results"},
        {"prescan", "--prescan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const fs::path log = dir / (std::string(c.command) + ".log");
        const fs::path output = dir / (std::string(c.command) + ".out");
        std::vector<std::string> args{"--setup",    (dir / "scan.STP").string(),
                                      c.output,     output.string(),
                                      "--log",      log.string(),
                                      "--adapters", "virtual",
                                      "--time",     "simulated"};
        // prescan goes first so run() does not add run.
        if (std::string(c.command) == "prescan") args.insert(args.begin(), "prescan");
        auto o = run(args);
        // The warning and the command's own line both name the file and the folder. Nothing goes
        // to standard output, and no output file appears.
        EXPECT_EQ(o.status, HeadlessCannotStart) << o.err;
        EXPECT_NE(o.err.find("[Warning] Cell File is Missing or Corrupt! Please Re-Load. " + why +
                             ". Install the cell's characteristics with Configure, Cell "
                             "Characteristics...\n"),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("veltrix3 " + std::string(c.command) + ": " + why +
                             "; the run cannot start\n"),
                  std::string::npos)
            << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
        EXPECT_FALSE(fs::exists(output));
        // The units were found and identified, and then nothing was asked of them.
        const std::string traffic = fileText(log);
        EXPECT_NE(traffic.find("01,03,20,00,04"), std::string::npos) << "identification";
        for (const char* command : {",41,80,", ",41,82,", "01,0D,43"})
            EXPECT_EQ(traffic.find(command), std::string::npos) << command;
    }
}

TEST_F(HeadlessRun, ATitleOfTwoLinesIsRefusedBeforeTheRun) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    // A newline in --title is refused before the run, so no results file is made.
    auto o = run({"--setup", (dir / "scan.STP").string(), "--results", (dir / "t.RF").string(),
                  "--title", "EUT\n42", "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessCannotStart);
    EXPECT_NE(o.err.find("--title refused: "), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << "no run";
    EXPECT_FALSE(fs::exists(dir / "t.RF"));
}

TEST_F(HeadlessRun, ARunThatMeasuredNothingLeavesAnEarlierResultsFileAlone) {
    writeSetup("high.STP", 100, 200, 10, 35); // above the cell's 30 V/m
    const fs::path results = dir / "keep.RF";
    std::ofstream(results, std::ios::binary) << "last week's results";
    // An existing results file is left as it was because nothing was measured, and the error
    // stream says so.
    auto o = run({"--setup", (dir / "high.STP").string(), "--results", results.string(),
                  "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessRunNotEnded);
    EXPECT_EQ(o.out, "The Run has Ended. (Invalid Conditions).\n");
    EXPECT_EQ(fileText(results), "last week's results");
    EXPECT_NE(o.err.find("no point was measured"), std::string::npos) << o.err;
}

TEST_F(HeadlessRun, CustomLevelsAboveTheCellInASetupFileAreInvalidConditions) {
    {
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        // Both custom rows ask for 35 V/m, above the cell's 30 V/m. Saving accepts this; only the
        // run refuses it.
        own(st.setup).mode = TestMode::Custom;
        own(st.setup).values.step = 10;
        own(st.setup).values.field = 5;
        own(st.setup).values.dwell = 3;
        own(st.setup).values.customPoints[0] = {100, 35};
        own(st.setup).values.customPoints[1] = {200, 35};
        ASSERT_TRUE(saveSetupOnly(st.results, (dir / "custom.STP").string()));
    }
    const fs::path log = dir / "custom.log";
    auto o =
        run({"--setup", (dir / "custom.STP").string(), "--results", (dir / "custom.RF").string(),
             "--log", log.string(), "--adapters", "virtual", "--time", "simulated"});
    EXPECT_EQ(o.status, HeadlessRunNotEnded);
    EXPECT_EQ(o.out, "The Run has Ended. (Invalid Conditions).\n");
    EXPECT_NE(o.err.find("[Warning] Invalid Data. Please Correct\n"), std::string::npos) << o.err;
    // The wrong row and why, in the log.
    EXPECT_NE(fileText(log).find("Custom grid row 1: level 35.0 V/m is outside 0 to 30 V/m"),
              std::string::npos);
}

TEST_F(HeadlessRun, SettleLimitOptionEndsAPointThatNeverSettles) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    const fs::path results = dir / "silent.RF";
    // synth.silent=60 makes the virtual synthesiser go silent. --settle-limit 5 then ends the
    // point that never settles, the question is answered Yes, and the points measured before stay
    // in the file.
    auto o = run({"--setup", (dir / "scan.STP").string(), "--results", results.string(),
                  "--settle-limit", "5", "--adapters", "virtual:synth.silent=60", "--time",
                  "simulated"});
    EXPECT_EQ(o.status, HeadlessRunNotEnded);
    EXPECT_NE(o.err.find("[Question] Veltrix3 Cannot Reach Set Point. Abandon Test ? -> Yes"),
              std::string::npos)
        << o.err;
    SimTime time;
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    ASSERT_TRUE(openResultsAndSetup(st.results, results.string()));
    // Entry 2 at 110 MHz is one of the points measured before the silence.
    EXPECT_FLOAT_EQ(own(st.results).table.entries[2].frequency, 110)
        << "the points before the silence kept";
    EXPECT_NEAR(own(st.results).table.entries[2].level, 5, 0.1);
}

// The program itself in real time, stopped by SIGTERM as a lab's script or a shutdown would.
TEST_F(HeadlessRun, SigtermStopsARealTimeRunAsStopDoesAndKeepsWhatWasMeasured) {
    writeSetup("scan.STP", 100, 200, 10, 5);
    const fs::path results = dir / "term.RF", log = dir / "term.log";
    // The built program is run here, not the in-process command line, and without --time so it
    // runs in real time.
    const std::string binary = VELTRIX_BINARY_DIR "/veltrix3";
    std::vector<std::string> args = {binary,       "run",
                                     "--setup",    (dir / "scan.STP").string(),
                                     "--results",  results.string(),
                                     "--log",      log.string(),
                                     "--settings", (dir / "Veltrix.INI").string(),
                                     "--adapters", "virtual"};
    // The child runs the program. If execv fails, _exit(127) ends it without running the test
    // process's exit handlers.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The child's output goes to /dev/null so it does not mix with the test's.
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    // Wait for the first dwell command: one point is measured.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // The log is polled every 200 ms for up to 90 seconds. If the deadline passes, the signal is
    // sent anyway.
    while (fileText(log).find("01,0E,41,83,") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The log's length at the moment of the signal, so only the traffic after it is checked below.
    const size_t before = fileText(log).size();
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A normal exit, not death by the signal, shows the program caught SIGTERM and ended with the
    // run-not-ended status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), HeadlessRunNotEnded);

    // The output went off after the signal, and the close sequence ran.
    const std::string after = fileText(log).substr(before);
    EXPECT_NE(after.find("01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04"), std::string::npos)
        << after;
    SimTime time;
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    ASSERT_TRUE(openResultsAndSetup(st.results, results.string()));
    // The point measured before the signal is kept at 100 MHz and 5 V/m.
    EXPECT_FLOAT_EQ(own(st.results).table.entries[1].frequency, 100);
    EXPECT_NEAR(own(st.results).table.entries[1].level, 5, 0.1);
}

TEST(HeadlessCommandLine, RunNeedsItsFilesAndItsOptionsNeedRun) {
    // run needs --results, and --setup without a command is refused.
    EXPECT_FALSE(parseCommandLine({"veltrix3", "run", "--setup", "a.STP"}));
    EXPECT_FALSE(parseCommandLine({"veltrix3", "--setup", "a.STP", "--results", "b.RF"}));
    const Result<CommandLine> parsed = parseCommandLine(
        {"veltrix3", "run", "--setup", "a.STP", "--results", "b.RF", "--title", "T"});
    ASSERT_TRUE(parsed) << parsed.reason();
    const CommandLine& cl = parsed.value();
    EXPECT_EQ(cl.command, "run");
    EXPECT_EQ(cl.setupFile, "a.STP");
    EXPECT_EQ(cl.resultsFile, "b.RF");
    EXPECT_EQ(cl.title, "T");
}

} // namespace
} // namespace vx
