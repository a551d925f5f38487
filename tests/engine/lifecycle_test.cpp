/*
 * Tests the program's life cycle on a station with no adapters attached. It covers start-up, with
 * its splash and mode selection, and reading the settings and the cell file. It also covers
 * reconnecting, the window clock, the close query and close sequence, and engineering access.
 * LifecycleFixture builds the station over simulated time in a temporary home from SettingsEnv,
 * points the settings at that home's file, loads the program and attaches its timers. Each test
 * then moves time forward with advanceTo, so the attached timers fire as they would while the
 * program runs.
 */
#include "../store/settings_test_env.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "observer_fixture.h"
#include "platform/formats.h"
#include "platform/sim_time.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace vx {
namespace {

// The operator text expected whenever the cell file named by the serial cannot be found.
constexpr const char* kNoCellFile = "Cell File is Missing or Corrupt! Please Re-Load.";

// The station on simulated time with no adapters attached, as the program starts without hardware,
// in a private home folder.
struct LifecycleFixture : SettingsEnv {
    // A fixed start date-time, so the clock texts the tests compare against are predictable.
    SimTime time{fmt::makeDateTime(2024, 3, 7, 9, 5)};
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    std::unique_ptr<Station> station;
    Station& st() { return *station; }

    // The settings environment must exist before the station is built. The settings path must be
    // set before programLoad, so that the load reads the private file rather than a default
    // location. The timers are attached last, after the load.
    void SetUp() override {
        SettingsEnv::SetUp();
        station = std::make_unique<Station>(Services{time, op, adapters, diag});
        own(st().setup).settings.path = iniPath;
        programLoad(st().lifecycle);
        attachLifecycleTimers(st().lifecycle);
    }
    // The station goes first, so nothing of it outlives the folder that SettingsEnv removes.
    void TearDown() override {
        station.reset();
        SettingsEnv::TearDown();
    }
    // Keys of section Data in file order.
    std::vector<std::string> keysInFile() {
        // Every line holding '=' counts, and its key is the text before the first '='. Section
        // headers have no '=' and drop out.
        std::vector<std::string> keys;
        std::istringstream in(readFile(iniPath));
        for (std::string line; std::getline(in, line);) {
            auto eq = line.find('=');
            if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
        }
        return keys;
    }
};

// At 2499 ms the splash is still up and no mode has been chosen. By 6000 ms the whole start-up
// sequence has run.
TEST_F(LifecycleFixture, WithoutAdaptersTheWindowComesUpInStandardModeInSimulation) {
    time.advanceTo(2499);
    EXPECT_EQ(own(st().setup).mode, TestMode::None);
    EXPECT_TRUE(own(st().lifecycle).window.splashVisible);
    time.advanceTo(6000);

    EXPECT_EQ(own(st().setup).mode, TestMode::Standard);
    const auto& p = own(st().setup).panels;
    EXPECT_EQ(p.modeCaption, "Standard");
    EXPECT_TRUE(p.setupPanelVisible);
    EXPECT_FALSE(p.singlePanelVisible || p.reportPanelVisible || p.customPanelVisible);
    EXPECT_EQ(p.panelTitle, "STANDARD");
    // The setup read from the (default) settings is shown in the panel.
    EXPECT_EQ(p.startFrequencyText, "100");
    EXPECT_EQ(p.finishFrequencyText, "200");
    EXPECT_EQ(own(st().results).elapsedText, "00:00:00");
    EXPECT_TRUE(st().instruments.panel().warnLabelVisible);
    EXPECT_EQ(st().instruments.panel().warnLabel, "Simulation");
    EXPECT_TRUE(st().instruments.panel().reconnectVisible);
    EXPECT_FALSE(own(st().run).display.runEnabled);         // RUN
    EXPECT_FALSE(own(st().run).display.preScanEnabled);     // PRE-SCAN
    EXPECT_TRUE(own(st().run).display.standardScanEnabled); // STANDARD SCAN
    EXPECT_FALSE(st().instruments.statusPollEnabled());
    EXPECT_FALSE(st().lifecycle.startupPending());
    EXPECT_FALSE(own(st().lifecycle).window.splashVisible);
    EXPECT_TRUE(own(st().lifecycle).window.splashPending);
    EXPECT_TRUE(diag.contains("Time Factor: 1000"));
    // The second diagnostics line names the operating system.
    EXPECT_EQ(diag.lines()[1].rfind("OS : Linux ", 0), 0u);
    // No settings file: the defaults, both folders made, and the cell file of serial 0.
    EXPECT_EQ(own(st().setup).settings.cellFileName, "cell0000.csv");
    EXPECT_TRUE(std::filesystem::is_directory(resultsDefault));
    EXPECT_TRUE(std::filesystem::is_directory(appDataDefault));
    EXPECT_EQ(op.texts(), std::vector<std::string>{kNoCellFile});
    // With the warning, the file and the folder it was looked for in, and where to install one.
    EXPECT_EQ(op.shown().back().detail,
              "Cell file \"cell0000.csv\" in the folder \"" + appDataDefault +
                  "\" does not exist. Install the cell's characteristics with Configure, Cell "
                  "Characteristics...");
}

// A file holding only a border colour and an empty key is treated as failed. The recovery border
// is 0xFFFF00, not the 5 in the file. The queued "12" answers the serial prompt, so the cell file
// becomes cell0012.csv.
TEST_F(LifecycleFixture, AFailedSettingsReadLoadsTheRecoveryValues) {
    writeFile(iniPath, "[Data]\r\nbordercolor=5\r\nstuff=\r\n");
    op.queueInput(std::string("12"));
    time.advanceTo(6000);
    EXPECT_EQ(op.texts(), (std::vector<std::string>{
                              "INI File Missing or Corrupt. Default Values Loaded", kNoCellFile}));
    EXPECT_EQ(own(st().setup).settings.colours.border, 0xFFFF00u);
    EXPECT_EQ(own(st().setup).settings.cellFileName, "cell0012.csv");
    EXPECT_EQ(own(st().setup).mode, TestMode::Standard);
}

// Reconnecting re-arms the splash and the whole sequence: nothing is said before 8499 ms.
TEST_F(LifecycleFixture, ReConnectShowsTheSplashAndRunsTheWholeSequenceAgain) {
    time.advanceTo(6000);
    op.clear();
    reconnectUnits(st().lifecycle);
    EXPECT_TRUE(own(st().lifecycle).window.splashVisible);
    EXPECT_FALSE(own(st().lifecycle).window.splashPending);
    time.advanceTo(6000 + 2499);
    EXPECT_TRUE(op.texts().empty());
    // The settings are read again: a serial changed in the file meanwhile is taken.
    writeFile(iniPath, "[Data]\r\nserialno=7\r\n");
    time.advanceTo(12000);
    EXPECT_EQ(own(st().setup).settings.cellFileName, "cell0007.csv");
    EXPECT_EQ(op.texts(), std::vector<std::string>{kNoCellFile});
    EXPECT_FALSE(own(st().lifecycle).window.splashVisible);
    EXPECT_TRUE(st().instruments.panel().reconnectVisible);
}

// The first update comes at 1000 ms and later ones every 30000 ms, at 31000 and 61000 ms. So the
// text holds until 60999 ms and shows one minute on at 61000 ms.
TEST_F(LifecycleFixture, TheClockShowsAfterOneSecondThenEveryThirtySeconds) {
    time.advanceTo(999);
    EXPECT_EQ(own(st().lifecycle).window.clock.text, "");
    time.advanceTo(1000);
    EXPECT_EQ(own(st().lifecycle).window.clock.text, "7 March 2024 09:05");
    EXPECT_EQ(own(st().lifecycle).clockTimer->interval(), 30000);
    time.advanceTo(60999);
    EXPECT_EQ(own(st().lifecycle).window.clock.text, "7 March 2024 09:05");
    time.advanceTo(61000); // 1 s + 2 x 30 s
    EXPECT_EQ(own(st().lifecycle).window.clock.text, "7 March 2024 09:06");
    EXPECT_DOUBLE_EQ(own(st().lifecycle).window.clock.time, time.nowDateTime());
}

TEST_F(LifecycleFixture, TheCloseQueryWritesTheSettingsBeforeAsking) {
    time.advanceTo(6000);
    op.clear();
    bool writtenBeforeQuestion = false;
    // The echo runs as the question is shown, so it records whether the file already exists at
    // that moment.
    op.setEcho([&](const ShownItem&) { writtenBeforeQuestion = std::filesystem::exists(iniPath); });
    op.queueAnswer(false);
    EXPECT_FALSE(mayCloseProgram(st().lifecycle));
    EXPECT_TRUE(writtenBeforeQuestion);
    auto keys = keysInFile();
    ASSERT_GE(keys.size(), 12u);
    // The written keys start with the colours in a fixed order, and the last key is the paper
    // orientation.
    EXPECT_EQ(
        std::vector<std::string>(keys.begin(), keys.begin() + 12),
        (std::vector<std::string>{"bordercolor", "gridcolor", "screencolor", "eutokcolor",
                                  "eutfailcolor", "achievecolor", "setpointcolor", "pscancolor",
                                  "pgridcolor", "ptextcolor", "stuff", "currentfreq"}));
    EXPECT_EQ(keys.back(), "paperlandscape");
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].type, ShownItem::Type::Question);
    EXPECT_EQ(op.shown()[0].text, "Close Veltrix3 ?");
    // No leaves everything running.
    EXPECT_TRUE(st().lifecycle.clockRunning());
    EXPECT_FALSE(own(st().lifecycle).window.mayClose);

    // A yes both returns true and sets the window's mayClose flag.
    op.queueAnswer(true);
    EXPECT_TRUE(mayCloseProgram(st().lifecycle));
    EXPECT_TRUE(own(st().lifecycle).window.mayClose);
}

// Opening a file under a path whose parent is a regular file fails with "not a directory".
TEST_F(LifecycleFixture, ASettingsFileThatCannotBeWrittenIsToldBeforeTheQuestion) {
    // A settings path under a regular file cannot be written, even as root.
    writeFile(root + "/blocker", "x");
    own(st().setup).settings.path = root + "/blocker/Veltrix.INI";
    op.queueAnswer(false);
    mayCloseProgram(st().lifecycle);
    auto texts = op.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Settings File Not Written : ", 0), 0u);
    // The message must carry a reason after its prefix.
    EXPECT_GT(texts[0].size(), std::string("Settings File Not Written : ").size());
    EXPECT_EQ(texts[1], "Close Veltrix3 ?");
}

// Declining leaves the run in Dwell with no message. Accepting shows the stop text once and
// returns the run to Idle.
TEST_F(LifecycleFixture, ClosingDuringARunEndsItWithCodeOne) {
    const std::string stopped = "The Run has been Stopped by User. ";
    auto shownStopped = [&] {
        auto t = op.texts();
        return std::count(t.begin(), t.end(), stopped);
    };
    own(st().run).state = RunState::Dwell;
    op.queueAnswer(false);
    mayCloseProgram(st().lifecycle);
    EXPECT_EQ(shownStopped(), 0);
    EXPECT_EQ(own(st().run).state, RunState::Dwell);
    op.queueAnswer(true);
    mayCloseProgram(st().lifecycle);
    EXPECT_EQ(shownStopped(), 1);
    EXPECT_EQ(own(st().run).state, RunState::Idle);
}

// With no Orvid unit, closing asks for the amplifiers to be disconnected. It then stops the clock,
// the status poll and any pending start-up.
TEST_F(LifecycleFixture, CloseWithoutAnOrvidUnitAsksForTheAmplifiersAndStopsTheTimers) {
    time.advanceTo(6000);
    op.clear();
    closeProgram(st().lifecycle);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Disconnect Power Amplifiers"});
    EXPECT_FALSE(st().lifecycle.clockRunning());
    EXPECT_FALSE(st().instruments.statusPollEnabled());
    EXPECT_FALSE(st().lifecycle.startupPending());
}

TEST_F(LifecycleFixture, CloseStillClosesTheAdaptersWhenAStepFails) {
    // Without an Orvid unit the operator is asked to disconnect the amplifiers: that step fails.
    op.setEcho([](const ShownItem& item) {
        if (item.text == "Disconnect Power Amplifiers") throw std::runtime_error("switch failed");
    });
    closeProgram(st().lifecycle);
    // Cleared so that nothing shown afterwards throws.
    op.setEcho(nullptr);
    // The exception does not escape: the clock is still stopped and the failure goes to
    // diagnostics.
    EXPECT_FALSE(st().lifecycle.clockRunning());
    EXPECT_TRUE(diag.contains("Close failed: switch failed"));
}

TEST(EngineeringAccess, ThePasswordMatchesInAnyMixOfCases) {
    struct Case {
        const char* typed;
        bool match;
    };
    // Only the full word in any mix of cases matches. A letter short, a trailing space or an empty
    // entry does not.
    const Case cases[] = {{"TOLQAN", true}, {"tolqan", true},   {"ToLqAn", true},
                          {"TOLQA", false}, {"TOLQAN ", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(engineeringPasswordMatches(c.typed), c.match) << c.typed;
}

// The observer counts requests for the engineering test window. Clicking with false hides the
// access panel. A wrong password returns false, hides the panel again and opens nothing, while the
// right one opens the window once.
TEST_F(LifecycleFixture, GoHidesThePanelAndOpensTheTestWindowOnlyForThePassword) {
    test::CountingObserver observer;
    st().setObserver(&observer);
    const int& opened = observer.engineeringTests;
    engineeringAccessClick(st().lifecycle, false);
    EXPECT_FALSE(own(st().lifecycle).window.engineeringAccessVisible);
    engineeringAccessClick(st().lifecycle, true);
    EXPECT_TRUE(own(st().lifecycle).window.engineeringAccessVisible);
    EXPECT_FALSE(enterEngineeringPassword(st().lifecycle, "tolqa"));
    EXPECT_FALSE(own(st().lifecycle).window.engineeringAccessVisible);
    EXPECT_EQ(opened, 0);
    engineeringAccessClick(st().lifecycle, true);
    EXPECT_TRUE(enterEngineeringPassword(st().lifecycle, "tOlQaN"));
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace vx
