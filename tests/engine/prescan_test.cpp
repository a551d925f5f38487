/*
 * Exercises the pre-scan cycle of a simulated station. It covers acquiring drive levels across a
 * standard sweep into a file, replaying them as a pre-scanned test, opening, saving and rejecting
 * pre-scan files, and the prompts that guard an active pre-scan. Each test builds a PreScanBench,
 * whose private data folder receives the acquired file, and drives the station through
 * startOrStopPreScan and the run fixture. It then checks the setup and results state, the file
 * text and the synthesiser packets. Faulty units are simulated by scenario strings handed to the
 * bench, and the file format is checked from both the writing and the reading side.
 */
#include "engine/report/report_actions.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/results/results_writes.h"
#include "engine/run/prescan.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_writes.h"
#include "observer_fixture.h"
#include "platform/formats.h"
#include "run_fixture.h"
#include "store/prescan_file.h"
#include "store/setup_block.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <unistd.h>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Splits text at each newline and drops one trailing carriage return per line, so CRLF files
// compare equal to LF text. A final newline adds no empty line, and empty text gives an empty
// vector.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Reads the whole file as bytes. If it cannot be opened, the iterators meet at once and the result
// is an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Writes the text unchanged in binary mode, truncating any existing file, so a test controls the
// exact bytes a reader sees.
void spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Formats the low eight bits of v as two uppercase hex digits, the form the replay check searches
// packets for. For example, a drive of 300 (0x12C) gives hex2(300 >> 8) = "01" and hex2(300) =
// "2C".
std::string hex2(unsigned v) {
    static const char* digits = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

// A pre-scan bench: the application data folder in a fresh temporary folder.
struct PreScanBench : RunBench {
    // Per-bench folder that the station's appsDataPath points at, removed before use and again in
    // the destructor. This way no acquisition from another bench or an earlier run can be found in
    // it.
    fs::path dataFolder;

    // The folder name joins the process id and the bench's address, so benches in parallel test
    // processes, or alive at once in one process, get different folders. remove_all clears
    // leftovers of an interrupted run before appsDataPath is pointed there.
    explicit PreScanBench(const std::string& scenario = "") : RunBench(scenario) {
        dataFolder =
            fs::path(::testing::TempDir()) / ("prescan_" + std::to_string(::getpid()) + "_" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(dataFolder);
        own(st().setup).settings.appsDataPath = dataFolder.string();
    }
    ~PreScanBench() { fs::remove_all(dataFolder); }

    // Where a completed acquisition is written; the abandoned-acquisition test shows
    // kPartialPreScanName is used instead when a fault ends it.
    fs::path acquiredFile() const { return dataFolder / kAcquiredPreScanName; }
    // The same call starts an acquisition and, while one is running, stops it, as the
    // stopped-acquisition test relies on.
    void preScan() { startOrStopPreScan(st().run); }
};

// A pre-scan of 100 to 200 MHz at 10 % and 3 V/m, then the pre-scanned test of it.
TEST(PreScan, AnAcquisitionIsWrittenAndItsPreScannedTestReplaysTheDrives) {
    PreScanBench b;
    b.standard("100", "200", "10", "3");
    Station& st = b.st();

    // What the unit reported for each point, seen as the run leaves its Record.
    std::map<uint32_t, std::pair<uint16_t, uint8_t>> reported;
    // Records, for each result number, the drive value and range byte the simulated unit last
    // replied with. Samples are taken when the run moves to the next point during acquisition.
    // emplace keeps the first sample if that state is seen again for the same number, and the
    // frequency check skips entries not yet filled.
    CountingObserver observer;
    observer.onControls = [&] {
        const uint32_t n = own(st.results).table.resultNumber;
        if (own(st.run).state == RunState::NextPoint && own(st.setup).state.preScanAcquiring &&
            n > 0 && own(st.results).table.entries[n].frequency != 0)
            reported.emplace(own(st.results).table.resultNumber,
                             std::make_pair(st.instruments.replies().driveValue,
                                            st.instruments.replies().rangeByte));
    };
    // The observer is detached before the checks, so the RUN later in this test adds no samples to
    // reported.
    st.setObserver(&observer);
    b.preScan();
    st.setObserver(nullptr);

    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    EXPECT_FALSE(own(st.setup).state.preScanAcquiring);
    EXPECT_TRUE(own(st.setup).state.preScanActive);
    EXPECT_EQ(own(st.setup).panels.testTypeIndex, 1);
    EXPECT_TRUE(own(st.setup).panels.testTypeEnabled);
    EXPECT_TRUE(own(st.setup).panels.plotPreScanVisible);
    EXPECT_TRUE(own(st.results).files.savePreScansEnabled);
    EXPECT_EQ(own(st.setup).panels.modeCaption, "Standard"); // no longer "Acquiring Prescan Data"
    EXPECT_EQ(own(st.setup).state.preScanFile, b.acquiredFile().string());
    // Without the EUT's dwell: no dwell command (a closed-loop dwell without modulation) was sent.
    for (const auto& p : b.synthPackets()) EXPECT_NE(driveCode(p), "83") << p;

    // The file: the setup block a results file carries, then one line per point.
    const std::vector<std::string> lines = linesOf(slurp(b.acquiredFile()));
    // The acquired file must start with exactly the block writeSetupBlock produces for the current
    // values. After it come nine point lines, each holding scientific frequency, drive and range
    // separated by semicolons.
    TextWriter block;
    writeSetupBlock(block, own(st.setup).values, TestMode::Standard);
    const std::vector<std::string> blockLines = linesOf(block.text());
    ASSERT_EQ(blockLines.size(), size_t(kSetupBlockLines));
    ASSERT_EQ(lines.size(), size_t(kSetupBlockLines) + 9);
    EXPECT_TRUE(std::equal(blockLines.begin(), blockLines.end(), lines.begin()));
    ASSERT_EQ(reported.size(), 9u);
    // Each written line and each in-memory pre-scan entry must agree with what the unit reported
    // at that point.
    for (uint32_t i = 1; i <= 9; ++i) {
        const auto [drive, range] = reported[i];
        EXPECT_GT(drive, 0) << i;
        EXPECT_EQ(lines[kSetupBlockLines + i - 1],
                  fmt::scientific(own(st.results).table.entries[i].frequency) + ";" +
                      std::to_string(drive) + ";" + std::to_string(range))
            << i;
        EXPECT_EQ(own(st.results).preScans.entries[i].dacLevel, drive);
        EXPECT_FLOAT_EQ(own(st.results).preScans.entries[i].frequency,
                        own(st.results).table.entries[i].frequency);
    }

    // RUN now runs the pre-scanned test: each point is held at its recorded drive, never levelled,
    // and reaches the field within the levelling tolerance.
    b.inst->adapters.clearWireLog();
    b.op.clear();
    int64_t settleSeen = 0;
    // Counts every step spent settling or relevelling, states a replay must never enter, and ends
    // the run once it is idle and not running.
    b.watch([&](Station& s) {
        if (own(s.run).state == RunState::Settle || own(s.run).state == RunState::Relevel)
            ++settleSeen;
        return own(s.run).state == RunState::Idle && !own(s.run).running;
    });
    b.run();
    EXPECT_EQ(own(st.setup).mode, TestMode::PreScanStandard);
    EXPECT_EQ(settleSeen, 0);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    std::map<uint32_t, int> holdsOf;
    for (const auto& p : b.synthPackets()) {
        // No level command: "80", or "82" with no drive (the open-loop dwell carries its drive).
        EXPECT_NE(driveCode(p), "80") << p;
        if (driveCode(p) == "82") {
            EXPECT_EQ(p.find("82,FF,00,00,00,"), std::string::npos) << p;
        }
        // A hold of point i is an "81" packet whose drive appears as two comma-bounded hex bytes,
        // searched from offset 18. Every recorded drive must be found at least once.
        for (uint32_t i = 1; i <= 9; ++i) {
            const uint16_t d = reported[i].first;
            if (driveCode(p) == "81" &&
                p.find("," + hex2(d >> 8) + "," + hex2(d) + ",", 18) != std::string::npos)
                ++holdsOf[i];
        }
    }
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_GE(holdsOf[i], 1) << i;
    const auto r = b.results();
    ASSERT_EQ(r.size(), 9u);
    // A tolerance of 5 % of 3 V/m accepts levels from 2.85 to 3.15.
    for (const auto& rec : r) EXPECT_NEAR(rec.level, 3.0, 3.0 * 0.05) << rec.frequency;
}

TEST(PreScan, AStoppedAcquisitionWritesNothingAndActivatesNothing) {
    PreScanBench b;
    b.standard("100", "200", "10", "3");
    Station& st = b.st();
    // The predicate lets the action run once the third result exists. Pressing the pre-scan button
    // there acts as STOP, so the acquisition is ended by the user with only part of its points.
    b.onState(
        RunState::Measure,
        [&](Station& s) {
            if (own(s.results).table.resultNumber >= 3) {
                EXPECT_EQ(own(s.run).display.preScanCaption, "STOP");
                b.preScan(); // STOP
            }
        },
        [](Station& s) { return own(s.results).table.resultNumber >= 3; });
    b.preScan();
    EXPECT_EQ(b.lastMessage(), "The Run has been Stopped by User. ");
    // A stopped acquisition leaves no file behind, and the button caption returns to PRE-SCAN.
    EXPECT_FALSE(fs::exists(b.acquiredFile()));
    EXPECT_FALSE(own(st.setup).state.preScanActive);
    EXPECT_FALSE(own(st.setup).state.preScanAcquiring);
    EXPECT_FALSE(own(st.setup).panels.plotPreScanVisible);
    EXPECT_EQ(own(st.setup).state.preScanFile, "");
    EXPECT_EQ(own(st.run).display.preScanCaption, "PRE-SCAN");
}

TEST(PreScan, OverwriteAnsweredNoChangesNothing) {
    PreScanBench b;
    b.standard("100", "200", "10", "3");
    Station& st = b.st();
    // The first acquisition makes a pre-scan active, so the second press must ask before
    // overwriting. Answering no must send nothing and leave the file byte for byte as it was.
    b.preScan();
    ASSERT_TRUE(own(st.setup).state.preScanActive);
    const std::string before = slurp(b.acquiredFile());
    b.inst->adapters.clearWireLog();
    b.op.clear();
    b.op.queueAnswer(false);
    b.preScan();
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"Overwrite Existing Pre-Scan Data ?"});
    EXPECT_TRUE(b.synthPackets().empty());
    EXPECT_TRUE(own(st.setup).state.preScanActive);
    EXPECT_EQ(slurp(b.acquiredFile()), before);
}

TEST(PreScan, OpeningAFileMakesItsModePreScannedAndSavingAtOnceKeepsItsDrives) {
    PreScanBench b;
    Station& st = b.st();
    fs::create_directories(b.dataFolder);
    TextWriter file;
    TestSetup setup;
    setup.currentFrequency = 150;
    // A single-frequency setup block followed by two fixed-width point lines. Opening it turns the
    // mode into its pre-scanned form and fills two results.
    writeSetupBlock(file, setup, TestMode::SingleFrequency);
    file.line("  80.000;1234;5");
    file.line("  81.608;1300;6");
    const std::string path = (b.dataFolder / "single.PSC").string();
    spit(path, file.text());

    ASSERT_TRUE(openPreScanFile(st.results, path));
    EXPECT_EQ(own(st.setup).mode, TestMode::PreScanSingleFrequency);
    EXPECT_EQ(own(st.results).table.resultNumber, 2u);
    EXPECT_FLOAT_EQ(own(st.results).preScans.entries[2].frequency, 81.608f);
    EXPECT_EQ(own(st.results).preScans.entries[2].dacLevel, 1300);
    EXPECT_TRUE(own(st.setup).state.preScanActive);
    EXPECT_EQ(own(st.setup).panels.testTypeIndex, 1);
    EXPECT_TRUE(own(st.setup).panels.reportPanelVisible);
    EXPECT_FALSE(own(st.setup).panels.setupPanelVisible);

    // Saving straight after opening must write the point lines back unchanged, so the reader keeps
    // drive and range exactly and the writer uses the same fixed-width frequency format. The saved
    // path then becomes the active pre-scan file.
    const std::string saved = (b.dataFolder / "again.PSC").string();
    ASSERT_TRUE(savePreScanFile(st.results, saved));
    const std::vector<std::string> lines = linesOf(slurp(saved));
    ASSERT_EQ(lines.size(), size_t(kSetupBlockLines) + 2);
    EXPECT_EQ(lines[kSetupBlockLines], "  80.000;1234;5");
    EXPECT_EQ(lines[kSetupBlockLines + 1], "  81.608;1300;6");
    EXPECT_EQ(own(st.setup).state.preScanFile, saved);
}

TEST(PreScan, AFileThatDoesNotReadChangesNothing) {
    PreScanBench b;
    Station& st = b.st();
    fs::create_directories(b.dataFolder);
    TextWriter file;
    writeSetupBlock(file, TestSetup{}, TestMode::Standard);
    // 99999 is refused as a drive level, so the read fails. The message names the first line after
    // the setup block, 82, and the value.
    file.line("  80.000;99999;5");
    const std::string path = (b.dataFolder / "bad.PSC").string();
    spit(path, file.text());
    // A result seeded beforehand must survive the failed open, showing nothing is loaded from a
    // file that does not read.
    own(st.results).table.entries[1] = {100, 3, 1};
    own(st.results).table.resultNumber = 1;
    EXPECT_FALSE(openPreScanFile(st.results, path));
    EXPECT_NE(b.lastMessage().find("line 82: drive level 99999"), std::string::npos)
        << b.lastMessage();
    EXPECT_FLOAT_EQ(own(st.results).table.entries[1].frequency, 100);
    EXPECT_FALSE(own(st.setup).state.preScanActive);
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard);
}

// Declining to give up the pre-scan settings brings back the setup the pre-scan was made with.
TEST(PreScan, ADeclinedChangeRereadsTheActiveFile) {
    PreScanBench b;
    b.standard("100", "200", "10", "3");
    Station& st = b.st();
    b.preScan();
    ASSERT_TRUE(own(st.setup).state.preScanActive);
    // Putting the station in pre-scanned mode with a stale step of 20 makes leaving setup ask
    // whether to give up the pre-scan.
    own(st.setup).mode = TestMode::PreScanStandard;
    own(st.setup).panels.stepText = "20";
    own(st.setup).values.step = 20; // as a stale value would stand
    b.op.clear();
    b.op.queueAnswer(false);
    setupEditExit(st.setup);
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{
                                "Changing Test Type will Disable Pre Scan Settings. Continue "
                                "with Changes?"});
    // The refusal rereads the active file, restoring its step of 10 and the panel text with two
    // decimals.
    EXPECT_FLOAT_EQ(own(st.setup).values.step, 10);
    EXPECT_EQ(own(st.setup).panels.stepText, "10.00");
    EXPECT_TRUE(own(st.setup).state.preScanActive);
}

TEST(PreScan, PlotPreScanIsClearedByTheNextRun) {
    PreScanBench b;
    b.standard("100", "200", "10", "3");
    Station& st = b.st();
    b.preScan();
    // Turns on the pre-scan overlay of the report plot; the ordinary run that follows must turn it
    // off.
    togglePreScanPlot(st.report);
    EXPECT_TRUE(st.report.state().showPreScan);
    b.run();
    EXPECT_FALSE(st.report.state().showPreScan);
}

// The file a healthy acquisition of 100 to 200 MHz at 10 % and 3 V/m leaves.
std::string healthyPreScanFile() {
    // The bench and its folder are gone once this returns, so only the text survives, for reuse by
    // the faulty benches.
    PreScanBench b;
    b.standard("100", "200", "10", "3");
    b.preScan();
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    return slurp(b.acquiredFile());
}

// A unit that stops answering, or stops sending level replies, or an Orvid unit that takes no
// routing: a pre-scanned test ends on them as a normal test does, asking whether to abandon the
// set point, and records no point the field did not reach.
TEST(PreScan, APreScannedTestStopsOnTheFaultsThatStopANormalTest) {
    const std::string preScan = healthyPreScanFile();
    struct Case {
        const char* scenario;
        bool preScanned;
    };
    // Each fault scenario runs once as a normal test and once as a pre-scanned one, holding both
    // paths to the same outcome.
    const Case cases[] = {
        {"synth.silent=30", false},           {"synth.silent=30", true},
        {"synth.levelsilent=30", false},      {"synth.levelsilent=30", true},
        {"fault=1:shortwrite:always", false}, {"fault=1:shortwrite:always", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + (c.preScanned ? " pre-scanned" : " normal"));
        PreScanBench faulty(c.scenario);
        Station& st = faulty.st();
        // A 20 second settle limit bounds how long a point may wait before the run gives up, which
        // keeps each case short in simulated time.
        own(st.setup).settings.settleLimitSeconds = 20;
        faulty.standard("100", "200", "10", "3");
        // The healthy file is copied into this bench's own folder and opened, so the faulty unit
        // replays drives acquired from a working one.
        if (c.preScanned) {
            fs::create_directories(faulty.dataFolder);
            const std::string path = (faulty.dataFolder / "healthy.PSC").string();
            spit(path, preScan);
            ASSERT_TRUE(openPreScanFile(st.results, path));
            ASSERT_EQ(own(st.setup).mode, TestMode::PreScanStandard);
        }
        faulty.op.clear();
        faulty.run();
        // The abandon prompt must appear exactly once, and the run then ends as stopped by the
        // user.
        EXPECT_EQ(faulty.countShown("Veltrix3 Cannot Reach Set Point. Abandon Test ?"), 1)
            << ::testing::PrintToString(faulty.op.texts());
        EXPECT_EQ(faulty.lastMessage(), "The Run has been Stopped by User. ");
        EXPECT_EQ(own(st.run).endCode, RunEndCode::StoppedByUser);
        const auto r = faulty.results();
        EXPECT_LT(r.size(), 9u);
        // Every point kept was measured at its field; none stands for a reply that never came.
        for (const auto& rec : r) EXPECT_NEAR(rec.level, 3.0, 3.0 * 0.05) << rec.frequency;
        // Each case must end well before 200 seconds of simulated time.
        EXPECT_LT(faulty.time.nowMs(), 200000);
    }
}

// A fault ends an acquisition part way: what was acquired is kept aside under a name that says it
// is partial, the operator is told which points it holds, and nothing is offered as the pre-scan
// of the setup.
TEST(PreScan, AnAcquisitionAbandonedOnAFaultIsKeptAsPartialAndNotMadeActive) {
    PreScanBench faulty("synth.silent=40");
    Station& st = faulty.st();
    // The settle limit bounds the wait on the faulty unit, so the acquisition is abandoned part
    // way rather than hanging.
    own(st.setup).settings.settleLimitSeconds = 20;
    faulty.standard("100", "200", "10", "3");
    faulty.preScan();

    EXPECT_EQ(faulty.countShown("Veltrix3 Cannot Reach Set Point. Abandon Test ?"), 1);
    EXPECT_EQ(faulty.lastMessage(), "The Run has been Stopped by User. ");
    EXPECT_FALSE(fs::exists(faulty.acquiredFile()));
    EXPECT_FALSE(own(st.setup).state.preScanActive);
    EXPECT_FALSE(own(st.setup).state.preScanAcquiring);
    EXPECT_NE(own(st.setup).mode, TestMode::PreScanStandard);
    EXPECT_EQ(own(st.setup).panels.testTypeIndex, 0);
    EXPECT_EQ(own(st.setup).state.preScanFile, "");

    // The partial file uses the same line format as a completed one. Each of its point lines must
    // match the pre-scan entry with the same number.
    const fs::path partial = faulty.dataFolder / kPartialPreScanName;
    ASSERT_TRUE(fs::exists(partial));
    const std::vector<std::string> lines = linesOf(slurp(partial));
    ASSERT_GT(lines.size(), size_t(kSetupBlockLines));
    const size_t points = lines.size() - kSetupBlockLines;
    EXPECT_LT(points, 9u);
    for (size_t i = 1; i <= points; ++i) {
        const auto& e = own(st.results).preScans.entries[i];
        EXPECT_GT(e.dacLevel, 0) << i;
        EXPECT_EQ(lines[kSetupBlockLines + i - 1],
                  fmt::scientific(own(st.results).table.entries[i].frequency) + ";" +
                      std::to_string(e.dacLevel) + ";" + std::to_string(e.rangeCode))
            << i;
    }
    // The message gives the span of kept points: the first frequency is 100.000 in this setup, and
    // the last is the final kept point's frequency with three decimals. It also gives the partial
    // file's path.
    const std::string told = "The pre-scan was not completed. Its points 1 to " +
                             std::to_string(points) + " (100.000 to " +
                             fmt::fixed(own(st.results).table.entries[points].frequency, 0, 3) +
                             " MHz) were written to \"" + partial.string() +
                             "\"; they are not used for Pre-Scanned tests.";
    EXPECT_EQ(faulty.countShown(told), 1) << ::testing::PrintToString(faulty.op.texts());
    // The same format as any pre-scan file: another installation reads it.
    LineReader in;
    ASSERT_EQ(in.open(partial.string()).reason(), "");
    TestSetup values;
    TestMode mode = TestMode::None;
    PreScanTable table;
    const Result<PreScanReadStatus> read = readPreScanFile(in, values, mode, table, ';');
    EXPECT_EQ(read.reason(), "");
    EXPECT_EQ(read.value().lines, points);
}

// DWELL pressed while a point settles does nothing until the point reaches its dwell, where it
// then holds.
TEST(PreScan, DwellPressedDuringSettleHoldsWhenThePointReachesDwell) {
    // A plain run bench is enough here, since no pre-scan file is involved.
    RunBench b;
    b.standard("100", "200", "10", "3", "3");
    int64_t dwellFrom = -1;
    // DWELL is toggled while a point settles. When the run then reaches Dwell, the nested watcher
    // checks that it stays there for ten simulated seconds and stops the run, so exactly one
    // result is recorded.
    b.onState(RunState::Settle, [&](Station& st) {
        toggleDwellHold(st.run);
        b.onState(RunState::Dwell, [&](Station& s) {
            dwellFrom = b.time.nowMs();
            b.watch([&](Station& s2) {
                if (b.time.nowMs() < dwellFrom + 10000) {
                    EXPECT_EQ(own(s2.run).state, RunState::Dwell);
                    return false;
                }
                startOrStopRun(s2.run);
                return true;
            });
            (void)s;
        });
    });
    b.run();
    EXPECT_GE(dwellFrom, 0);
    EXPECT_EQ(b.results().size(), 1u);
    EXPECT_EQ(b.lastMessage(), "The Run has been Stopped by User. ");
}

} // namespace
} // namespace vx::test
