/*
 * Tests the file menu's actions against a Station driven by a scripted operator. Each test queues
 * dialog choices, Yes/No answers or typed input, calls one menu function on st.results, and then
 * checks three things: the files on disk, the messages shown, and the results and setup state. The
 * observer counts repaints alongside. The fixture gives every test its own empty folder as the
 * results path and fixes the simulated clock at kSaveMoment, so saved date text can be predicted.
 * The golden data files serve both as the expected output of a save and as input to an open.
 */
#include "../store/results_fixture.h"
#include "bench_adapters.h"
#include "engine/report/printed_reports.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "observer_fixture.h"
#include "platform/sim_time.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

using namespace vx;
using namespace vx::testing;

namespace {

// 7 March 2024 09:05.
constexpr double kSaveMoment = 45358.0 + (9 * 60 + 5) / 1440.0;

// Members initialise in declaration order, so time, op, adapters and diag already exist when st's
// initialiser hands them to Services.
class FileMenu : public ::testing::Test {
protected:
    // kSaveMoment is a day count plus a fraction of a day: 9*60+5 = 545 minutes, and 545/1440 ≈
    // 0.3785 of a day.
    SimTime time{kSaveMoment};
    ScriptedOperator op;
    test::BenchAdapters adapters{time};
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    std::string dir;
    // Gets one "repaint" per onControls callback, in order, so tests can count repaints and check
    // the last one.
    std::vector<std::string> calls;
    test::CountingObserver observer;

    // The folder is named after the running test and is removed before being recreated, so each
    // test starts empty whatever an earlier run left there. Pointing resultsPath at it makes the
    // open dialog start there.
    void SetUp() override {
        dir = std::string(VELTRIX_BINARY_DIR) + "/test_files/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        own(st.setup).settings.resultsPath = dir;
        own(st.setup).panels.plotRangeIndex = 2; // the plot range the report panel offers
        observer.onControls = [this] { calls.push_back("repaint"); };
        st.setObserver(&observer);
    }

    // Fills setup, mode, identity and results table with the golden values that the golden .RF and
    // .STP files were written from; tests that save call this first.
    void loadGoldenState() {
        own(st.setup).values = goldenSetup();
        own(st.setup).mode = TestMode::Standard;
        own(st.results).identity = goldenIdentity();
        fillGoldenResults(own(st.results).table);
    }

    // Keeps the order in which items were shown.
    std::vector<ShownItem::Type> shownTypes() const {
        std::vector<ShownItem::Type> t;
        for (const auto& s : op.shown()) t.push_back(s.type);
        return t;
    }
};

} // namespace

// Results dialogs take their start folder from settings.resultsPath, while setup dialogs start
// with an empty folder. Open and save differ only in overwritePrompt and, for results,
// noReadOnlyReturn.
TEST_F(FileMenu, DialogsAsTheMainWindowConfiguresThem) {
    // Set after SetUp and before the dialogs are built, so the expected start folder shows the
    // setting is read when each dialog spec is made.
    own(st.setup).settings.resultsPath = "/data/results";
    const FileDialogSpec o1 = openResultsDialog(st.results), s1 = saveResultsDialog(st.results),
                         o2 = openSetupDialog(), s2 = saveSetupDialog();
    EXPECT_EQ(o1.title, "Open Existing Results Files");
    EXPECT_EQ(s1.title, "Save Results + Setup");
    EXPECT_EQ(o2.title, "Load Setup Procedure");
    EXPECT_EQ(s2.title, "Save Setup Only");
    for (const auto* d : {&o1, &s1}) {
        EXPECT_EQ(d->filterName, "Results Files");
        EXPECT_EQ(d->filterPattern, "*.RF");
        EXPECT_EQ(d->defaultExtension, "RF");
        EXPECT_EQ(d->startFolder, "/data/results");
        EXPECT_TRUE(d->pathMustExist && d->hideReadOnly);
    }
    EXPECT_FALSE(o1.overwritePrompt || o1.noReadOnlyReturn);
    EXPECT_TRUE(s1.overwritePrompt && s1.noReadOnlyReturn);
    EXPECT_EQ(o2.filterName, "Test Procedures");
    EXPECT_EQ(s2.filterName, "Setup Procedures");
    for (const auto* d : {&o2, &s2}) {
        EXPECT_EQ(d->filterPattern, "*.STP");
        EXPECT_EQ(d->defaultExtension, "STP");
        EXPECT_EQ(d->startFolder, "");
        EXPECT_TRUE(d->hideReadOnly);
        EXPECT_FALSE(d->pathMustExist || d->noReadOnlyReturn);
    }
    EXPECT_FALSE(o2.overwritePrompt);
    EXPECT_TRUE(s2.overwritePrompt);
}

// The stale date text is set first so the check after the save shows that identity.dateTime now
// holds the clock's formatted text.
TEST_F(FileMenu, SaveAsWritesTheFileWithTheClockTextAndEnablesSaveResults) {
    loadGoldenState();
    own(st.results).identity.dateTime = "1 January 2000 00:00";
    const std::string path = dir + "/RUN1.RF";
    op.queueFile(path);
    chooseAndSaveResultsAs(st.results);
    // A successful Save As shows no message at all.
    ASSERT_EQ(op.texts(), std::vector<std::string>{});
    EXPECT_EQ(slurp(path), slurp(dataPath("golden_semicolon.RF")));
    EXPECT_EQ(own(st.results).identity.dateTime, "7 March 2024 09:05");
    EXPECT_EQ(own(st.results).identity.lastResultsFile, path);
    EXPECT_TRUE(own(st.results).files.saveResultsEnabled);
    // Exactly one repaint for the whole save.
    EXPECT_EQ(calls, std::vector<std::string>{"repaint"});

    // Cancelled: nothing changes but the repaint.
    op.queueFile(std::nullopt);
    chooseAndSaveResultsAs(st.results);
    EXPECT_EQ(own(st.results).identity.lastResultsFile, path);
}

// With a known target, Save Results asks a Warning question first. No leaves the file and reports
// "Not Affected"; Yes overwrites and shows only the question.
TEST_F(FileMenu, SaveResultsAsksBeforeOverwriting) {
    loadGoldenState();
    const std::string path = dir + "/RUN1.RF";
    own(st.results).identity.lastResultsFile = path;
    spit(path, "previous");

    op.queueAnswer(false);
    saveResultsAgain(st.results);
    EXPECT_EQ(slurp(path), "previous");
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(op.shown()[0].text, "Overwrite " + path + "?");
    EXPECT_EQ(op.shown()[1].kind, MessageKind::Information);
    EXPECT_EQ(op.shown()[1].text, path + "    Not Affected");

    // Clearing the operator record makes the second round's message list hold only its own items.
    op.clear();
    op.queueAnswer(true);
    saveResultsAgain(st.results);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Overwrite " + path + "?"});
    EXPECT_EQ(slurp(path), slurp(dataPath("golden_semicolon.RF")));
}

TEST_F(FileMenu, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    loadGoldenState();
    const std::string path = dir + "/RUN1.RF";
    spit(path, "yesterday's results");
    own(st.results).identity.lastResultsFile = path;
    own(st.results).identity.dateTime = "6 March 2024 17:00";

    // A full disk, made by a file size limit (tests run as root, so permissions cannot do it).
    std::signal(SIGXFSZ, SIG_IGN);
    // The limits are saved and restored right after the one call, so only this save runs under the
    // small limit. With SIGXFSZ ignored, exceeding RLIMIT_FSIZE makes the write fail with EFBIG
    // ("File too large") instead of ending the process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 100 bytes is too small for the golden results, so the write must fail partway.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    op.queueAnswer(true);
    saveResultsAgain(st.results);
    setrlimit(RLIMIT_FSIZE, &saved);

    // The old content survives, the date text is not restamped, and the folder holds only the one
    // file, so the failed save left no partial or extra file beside it.
    EXPECT_EQ(slurp(path), "yesterday's results");
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[1].kind, MessageKind::Error);
    EXPECT_EQ(op.shown()[1].text, "Cannot write file \"" + path + "\": File too large");
    EXPECT_EQ(own(st.results).identity.dateTime, "6 March 2024 17:00");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // Save As into a folder that is a regular file: Save Results keeps its old target.
    op.clear();
    // The target folder is the regular file at path, so creating a file inside it fails with
    // ENOTDIR.
    op.queueFile(path + "/RUN2.RF");
    chooseAndSaveResultsAs(st.results);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Cannot create file \"" + path +
                                                   "/RUN2.RF\": Not a directory"});
    EXPECT_EQ(own(st.results).identity.lastResultsFile, path);
}

// A note reading "Finish" would end the notes block when the file is read back, so the save is
// refused before anything is written. Index 2 is reported as "Note 3". The old file is untouched,
// lastResultsFile stays empty and Save Results stays disabled.
TEST_F(FileMenu, ASaveThatCouldNotBeReadBackIsRefusedWhole) {
    loadGoldenState();
    const std::string path = dir + "/RUN1.RF";
    spit(path, "earlier results");
    own(st.results).identity.notes[2] = "Finish";
    op.queueFile(path);
    chooseAndSaveResultsAs(st.results);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"\"" + path +
                                                   "\" not saved: Note 3 cannot read \"Finish\": "
                                                   "that line ends the notes of a results file."});
    EXPECT_EQ(op.shown().back().kind, MessageKind::Error);
    EXPECT_EQ(slurp(path), "earlier results");
    EXPECT_EQ(own(st.results).identity.lastResultsFile, "");
    EXPECT_FALSE(own(st.results).files.saveResultsEnabled);
}

// The 19 characters replaced are exactly "     150.500; 10.00": 5 spaces, 7 for the frequency, 2
// for "; " and 5 for the level. Swapping ";" for "|" leaves that row unsplittable. The load still
// completes with a Warning, 4 results are counted, and the other rows keep their values.
TEST_F(FileMenu, OpenSaysWhenResultsWereNotReadWhole) {
    std::string text = slurp(dataPath("golden_semicolon.RF"));
    text.replace(text.find("     150.500; 10.00"), 19, "     150.500| 10.00");
    spit(dir + "/part.RF", text);
    op.queueFile(dir + "/part.RF");
    chooseAndOpenResults(st.results);
    EXPECT_EQ(op.texts(), std::vector<std::string>{
                              "1 result of \"" + dir +
                              "/part.RF\" was not read whole (the first at line 102): the data "
                              "does not hold a frequency, a level and an EUT status separated by "
                              "\";\"; what did not convert was loaded as 0."});
    EXPECT_EQ(op.shown().back().kind, MessageKind::Warning);
    EXPECT_EQ(own(st.results).table.resultNumber, 4u);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[2].frequency, 80.8f);
}

// The setup held before the open has tolerances 4 and 6 and Custom mode. Afterwards the tolerances
// are unchanged while the mode and the rest come from the file.
TEST_F(FileMenu, OpenResultsLoadsEverythingButTheTolerances) {
    own(st.setup).values.plusTolerance = 4;
    own(st.setup).values.minusTolerance = 6;
    own(st.setup).mode = TestMode::Custom;
    // Index 7 lies past the file's four results, so only the clear done before the load can zero
    // it.
    own(st.results).table.entries[7] = {500, 9, 2};
    own(st.setup).panels.setupPanelVisible = true;
    op.queueFile(dataPath("golden_semicolon.RF"));
    chooseAndOpenResults(st.results);

    ASSERT_EQ(op.texts(), std::vector<std::string>{});
    ASSERT_EQ(op.dialogs().size(), 1u);
    EXPECT_EQ(op.dialogs()[0].title, "Open Existing Results Files");
    EXPECT_EQ(op.dialogs()[0].startFolder, dir);
    EXPECT_TRUE(own(st.results).identity.resultsLoaded);
    EXPECT_EQ(own(st.results).identity.title, "EUT radio RX-7");
    EXPECT_EQ(own(st.results).files.titleCaption, "EUT radio RX-7");
    EXPECT_EQ(own(st.results).files.resultsFileCaption, "File : golden_semicolon.RF");
    EXPECT_EQ(own(st.results).elapsedText, "00:00:00");
    EXPECT_EQ(own(st.results).table.resultNumber, 4u);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[7].frequency, 0); // cleared before the load
    EXPECT_FLOAT_EQ(own(st.setup).values.plusTolerance, 4);
    EXPECT_FLOAT_EQ(own(st.setup).values.minusTolerance, 6);
    // Matches the plotRangeIndex of 2 set in SetUp.
    EXPECT_EQ(own(st.setup).values.plotRange, 2);
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard);
    EXPECT_TRUE(own(st.setup).panels.reportPanelVisible);
    EXPECT_FALSE(own(st.setup).panels.setupPanelVisible ||
                 own(st.setup).panels.singlePanelVisible ||
                 own(st.setup).panels.customPanelVisible);
    // The loaded setup is shown and taken over: Normal test type, the standard panel's fields.
    EXPECT_EQ(own(st.setup).panels.testTypeIndex, 0);
    EXPECT_FALSE(own(st.setup).state.preScanActive);
    EXPECT_EQ(own(st.setup).panels.finishFrequencyText, "1000");
    EXPECT_TRUE(own(st.setup).state.setupValid);
    EXPECT_EQ(calls.back(), "repaint");
}

// The Monitor's file label names the file the results in memory came from, and no other.
TEST_F(FileMenu, TheFileLabelGoesWithTheResultsItNames) {
    // A minimal pre-scan file: a default setup block followed by one data row.
    TextWriter preScan;
    writeSetupBlock(preScan, TestSetup{}, TestMode::Standard);
    preScan.line("  80.000;1234;5");
    spit(dir + "/drives.PSC", preScan.text());
    // Two actions that discard the loaded results; each must also blank the file caption, so the
    // label never names results no longer in memory.
    const std::pair<const char*, std::function<void()>> clearings[] = {
        {"File, Open, Pre-Scans",
         [&] {
             op.queueFile(dir + "/drives.PSC");
             chooseAndOpenPreScans(st.results);
         }},
        {"Clear All Results answered Yes",
         [&] {
             op.queueAnswer(true);
             clearAllResults(st.results);
         }},
    };
    // Each round first reopens the golden file, so the caption is set before the clearing under
    // test runs.
    for (const auto& [how, clear] : clearings) {
        op.queueFile(dataPath("golden_semicolon.RF"));
        chooseAndOpenResults(st.results);
        ASSERT_EQ(own(st.results).files.resultsFileCaption, "File : golden_semicolon.RF") << how;
        clear();
        EXPECT_EQ(own(st.results).table.entries[1].level, 0) << how << ": the results are gone";
        EXPECT_EQ(own(st.results).files.resultsFileCaption, "") << how;
    }
    // Across both rounds the only message is the clear confirmation, so opening the pre-scan file
    // and the results raised nothing.
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Clear All Results ?"}) << "nothing refused";
}

// A hand-made file's notes block may end at "Finish" before its eighth note: the marker ends the
// notes and is none of them.
TEST_F(FileMenu, ANotesBlockThatEndsEarlyIsNeitherPrintedNorRefusedBySaveAs) {
    // The file's notes block ends early. After loading it, no printed text is the marker, saving
    // succeeds with no message, and the second note is kept as read.
    op.queueFile(dataPath("notes_end_early.RF"));
    chooseAndOpenResults(st.results);
    ASSERT_EQ(op.texts(), std::vector<std::string>{});
    for (const PrintedText& t : plotReportPage(st.results, PageGeometry(2480, 3508)).texts)
        EXPECT_NE(t.text, "Finish");
    EXPECT_TRUE(saveResultsFile(st.results, dir + "/kept.RF"));
    EXPECT_EQ(op.texts(), std::vector<std::string>{});
    EXPECT_EQ(own(st.results).identity.notes[1], "EUT on battery");
}

TEST_F(FileMenu, OpenFailuresSayWhy) {
    // Holds a non-empty table so the failed open below can be seen to leave it alone.
    own(st.results).table.entries[1] = {80, 3, 1};
    own(st.results).table.resultNumber = 2;
    // A file that cannot be opened costs nothing.
    op.queueFile(dir + "/missing.RF");
    chooseAndOpenResults(st.results);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Cannot open file \"" + dir +
                                                   "/missing.RF\": No such file or directory"});
    EXPECT_FLOAT_EQ(own(st.results).table.entries[1].frequency, 80);
    EXPECT_FALSE(own(st.results).identity.resultsLoaded);

    // An unreadable number in the setup block stops the load with the lines before applied.
    std::string text = slurp(dataPath("golden_semicolon.RF"));
    // Replaces the 8 characters "    3.00" and keeps the "\r\n", so only the number becomes
    // unreadable.
    text.replace(text.find("    3.00\r\n"), 8, "three");
    spit(dir + "/bad.RF", text);
    op.clear();
    calls.clear();
    op.queueFile(dir + "/bad.RF");
    chooseAndOpenResults(st.results);
    // Fields read before the bad line (title, dwell) stay applied. The table has already been
    // cleared to 0 results, and one repaint still follows.
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Cannot load \"" + dir + "/bad.RF\"\n" +
                                                   "Invalid numeric input at line 18: \"three\""});
    EXPECT_EQ(own(st.results).identity.title, "EUT radio RX-7");
    EXPECT_FLOAT_EQ(own(st.setup).values.dwell, 3);
    EXPECT_EQ(own(st.results).table.resultNumber, 0u);
    EXPECT_EQ(calls, std::vector<std::string>{"repaint"});
}

// The setup-only save must equal golden.STP. The open then changes only the setup: mode,
// frequencies and panels come from the file, while plusTolerance 9, title, notes and results stay.
TEST_F(FileMenu, SetupOnlyFilesLeaveTheResultsAlone) {
    loadGoldenState();
    const std::string path = dir + "/EMC.STP";
    op.queueFile(path);
    chooseAndSaveSetupOnly(st.results);
    EXPECT_EQ(op.dialogs().back().title, "Save Setup Only");
    EXPECT_EQ(slurp(path), slurp(dataPath("golden.STP")));

    // Loaded into a station with other results, title and notes: only the setup changes.
    own(st.setup).values = TestSetup{};
    own(st.setup).values.plusTolerance = 9;
    own(st.setup).mode = TestMode::SingleFrequency;
    own(st.results).identity.title = "kept";
    own(st.results).identity.notes[0] = "kept note";
    own(st.results).table.resultNumber = 3;
    calls.clear();
    op.queueFile(dataPath("golden.STP"));
    chooseAndOpenSetupOnly(st.results);
    EXPECT_EQ(op.texts(), std::vector<std::string>{});
    EXPECT_EQ(op.dialogs().back().title, "Load Setup Procedure");
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard);
    EXPECT_FLOAT_EQ(own(st.setup).values.finishFrequency, 1000);
    EXPECT_FLOAT_EQ(own(st.setup).values.plusTolerance, 9);
    EXPECT_EQ(own(st.results).identity.title, "kept");
    EXPECT_EQ(own(st.results).identity.notes[0], "kept note");
    EXPECT_EQ(own(st.results).table.resultNumber, 3u);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[2].frequency, 80.8f);
    EXPECT_FALSE(own(st.results).identity.resultsLoaded);
    // Unlike the results caption's "File : name" form, the setup caption holds the full path.
    EXPECT_EQ(own(st.results).files.setupFileCaption, dataPath("golden.STP"));
    EXPECT_EQ(own(st.setup).panels.testTypeIndex, 0);
    EXPECT_TRUE(own(st.setup).panels.setupPanelVisible) << "the loaded mode's panel";
    EXPECT_EQ(own(st.setup).panels.finishFrequencyText, "1000");
    EXPECT_EQ(calls.back(), "repaint");
}

TEST_F(FileMenu, ClearAndTitle) {
    // Identifying as instrument 0 gives the unit name that prefixes the title prompt.
    adapters.identifyAs(st.instruments, 0);
    ASSERT_EQ(st.instruments.link().unitName(), "KX200");
    op.clear();
    calls.clear(); // what the search showed is not the menu's
    own(st.results).table.entries[5] = {100, 3, 2};
    own(st.results).table.resultNumber = 6;
    own(st.results).elapsedText = "00:12:34";
    // No leaves every entry in place. Yes zeroes the entries and the elapsed text but keeps
    // resultNumber at 6.
    op.queueAnswer(false);
    clearAllResults(st.results);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[5].frequency, 100);
    op.queueAnswer(true);
    clearAllResults(st.results);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[5].frequency, 0);
    EXPECT_EQ(own(st.results).table.resultNumber, 6u);
    EXPECT_EQ(own(st.results).elapsedText, "00:00:00");
    EXPECT_EQ(op.shown()[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(op.texts(), (std::vector<std::string>{"Clear All Results ?", "Clear All Results ?"}));

    op.clear();
    op.queueInput("Radio RX-7 front");
    enterTestTitle(st.results);
    op.queueInput(std::nullopt);
    enterTestTitle(st.results);
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[0].text, "KX200 Test Title|Enter Display Title : ");
    EXPECT_EQ(own(st.results).identity.title, "Radio RX-7 front");
    EXPECT_EQ(own(st.results).files.titleCaption, "Radio RX-7 front");
    // Two clears and two title entries, including the cancelled one, each repaint once.
    EXPECT_EQ(calls.size(), 4u); // every one repaints

    // A title of two lines would end the results file's title line early: refused, kept.
    op.clear();
    op.queueInput("Radio RX-7\nrear");
    enterTestTitle(st.results);
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[1].kind, MessageKind::Warning);
    // The refusal text is whatever testTitleProblem gives for the rejected title, and the earlier
    // title stays.
    EXPECT_EQ(op.shown()[1].text, testTitleProblem("Radio RX-7\nrear"));
    EXPECT_EQ(own(st.results).identity.title, "Radio RX-7 front");
}

// Runs without the fixture, with NoAdapters and no results path. The station starts in Custom mode
// with test type enabled and a pre-scan active, and the opened file's Standard setup replaces all
// three.
TEST(FileMenuWithSetupPanels, OpenResultsShowsTheLoadedSetup) {
    SimTime time{kSaveMoment};
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    own(st.setup).mode = TestMode::Custom;
    own(st.setup).panels.testTypeEnabled = true;
    own(st.setup).state.preScanActive = true;
    op.queueFile(dataPath("golden_semicolon.RF"));
    chooseAndOpenResults(st.results);

    EXPECT_EQ(op.texts(), std::vector<std::string>{});
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard);
    EXPECT_FALSE(own(st.setup).panels.testTypeEnabled);
    EXPECT_FALSE(own(st.setup).state.preScanActive);
    EXPECT_EQ(own(st.setup).panels.panelTitle, "STANDARD");
    EXPECT_EQ(own(st.setup).panels.finishFrequencyText, "1000");
    EXPECT_EQ(own(st.setup).panels.modulationName, "1 KHz AM");
    EXPECT_TRUE(own(st.setup).panels.reportPanelVisible);
    EXPECT_FALSE(own(st.setup).panels.setupPanelVisible);
}
