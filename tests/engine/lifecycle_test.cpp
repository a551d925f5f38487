#include "engine/lifecycle.h"
#include "platform/formats.h"
#include "platform/sim_time.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vx {
namespace {

// The station on simulated time with no adapters attached, as the program starts without hardware.
struct LifecycleFixture : ::testing::Test {
    SimTime time{fmt::makeDateTime(2024, 3, 7, 9, 5)};
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{{time, op, adapters, diag}};
    std::vector<std::string> calls;

    void SetUp() override {
        programLoad(st);
        attachLifecycleTimers(st);
        st.hooks.osName = [] { return std::string("Linux 6.1"); };
        st.hooks.readSettings = [this] { calls.push_back("readSettings"); };
        st.hooks.loadRecoveryDefaults = [this] { calls.push_back("loadRecoveryDefaults"); };
        st.hooks.writeSettings = [this] {
            calls.push_back("writeSettings:" + std::to_string(op.shown().size()));
        };
        st.hooks.loadCell = [this] { calls.push_back("loadCell"); };
        st.hooks.statusPoll = [this] { calls.push_back("statusPoll"); };
    }
};

TEST_F(LifecycleFixture, WithoutAdaptersTheWindowComesUpInStandardModeInSimulation) {
    time.advanceTo(2499);
    EXPECT_EQ(st.testMode, ModeNone);
    EXPECT_TRUE(st.window.splashVisible);
    time.advanceTo(6000);

    EXPECT_EQ(st.testMode, ModeStandard);
    EXPECT_EQ(st.window.modeCaption, "Standard");
    EXPECT_TRUE(st.window.setuppanelVisible);
    EXPECT_FALSE(st.window.SFPanelVisible || st.window.ReportpanelVisible ||
                 st.window.CustompanelVisible);
    EXPECT_EQ(st.window.setupHeading, "STANDARD");
    EXPECT_EQ(st.window.totalText, "00:00:00");
    EXPECT_TRUE(st.panel.warnLabelVisible);
    EXPECT_EQ(st.panel.warnLabel, "Simulation");
    EXPECT_TRUE(st.panel.reconnectVisible);
    EXPECT_FALSE(st.window.Button1Enabled); // RUN
    EXPECT_FALSE(st.window.Button2Enabled); // PRE-SCAN
    EXPECT_TRUE(st.window.Button6Enabled);  // STANDARD SCAN
    EXPECT_FALSE(st.timers.statustimer->enabled());
    EXPECT_FALSE(st.timers.starttimer->enabled());
    EXPECT_FALSE(st.window.splashVisible);
    EXPECT_TRUE(st.window.splashPending);
    EXPECT_TRUE(diag.contains("Time Factor: 1000"));
    EXPECT_TRUE(diag.contains("OS : Linux 6.1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"readSettings", "loadCell"}));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(LifecycleFixture, AFailedSettingsReadLoadsTheRecoveryValues) {
    st.hooks.readSettings = [this] {
        calls.push_back("readSettings");
        throw std::runtime_error("promptindex");
    };
    time.advanceTo(6000);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"readSettings", "loadRecoveryDefaults", "loadCell"}));
    EXPECT_EQ(st.testMode, ModeStandard);
}

TEST_F(LifecycleFixture, ReConnectShowsTheSplashAndRunsTheWholeSequenceAgain) {
    time.advanceTo(6000);
    calls.clear();
    Button11Click(st);
    EXPECT_TRUE(st.window.splashVisible);
    EXPECT_FALSE(st.window.splashPending);
    time.advanceTo(6000 + 2499);
    EXPECT_TRUE(calls.empty());
    time.advanceTo(12000);
    EXPECT_EQ(calls, (std::vector<std::string>{"readSettings", "loadCell"}));
    EXPECT_FALSE(st.window.splashVisible);
    EXPECT_TRUE(st.panel.reconnectVisible);
}

TEST_F(LifecycleFixture, TheClockShowsAfterOneSecondThenEveryThirtySeconds) {
    time.advanceTo(999);
    EXPECT_EQ(st.window.clockText, "");
    time.advanceTo(1000);
    EXPECT_EQ(st.window.clockText, "7 March 2024 09:05");
    EXPECT_EQ(st.timers.Clocktimer->interval(), 30000);
    time.advanceTo(60999);
    EXPECT_EQ(st.window.clockText, "7 March 2024 09:05");
    time.advanceTo(61000); // 1 s + 2 x 30 s
    EXPECT_EQ(st.window.clockText, "7 March 2024 09:06");
    EXPECT_DOUBLE_EQ(st.window.clockTime, time.nowDateTime());
}

TEST_F(LifecycleFixture, TheCloseQueryWritesTheSettingsBeforeAsking) {
    time.advanceTo(6000);
    op.clear();
    calls.clear();
    op.queueAnswer(false);
    EXPECT_FALSE(FormCloseQuery(st));
    // Written while nothing had been shown yet; then the question.
    EXPECT_EQ(calls, (std::vector<std::string>{"writeSettings:0"}));
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].type, ShownItem::Type::Question);
    EXPECT_EQ(op.shown()[0].text, "Close Veltrix3 ?");
    // No leaves everything running.
    EXPECT_TRUE(st.timers.Clocktimer->enabled());
    EXPECT_FALSE(st.window.mayClose);

    op.queueAnswer(true);
    EXPECT_TRUE(FormCloseQuery(st));
    EXPECT_TRUE(st.window.mayClose);
}

TEST_F(LifecycleFixture, ASettingsFileThatCannotBeWrittenIsToldBeforeTheQuestion) {
    st.hooks.writeSettings = [] { throw std::runtime_error("Permission denied"); };
    op.queueAnswer(false);
    FormCloseQuery(st);
    EXPECT_EQ(op.texts(), (std::vector<std::string>{"Settings File Not Written : Permission denied",
                                                    "Close Veltrix3 ?"}));
}

TEST_F(LifecycleFixture, ClosingDuringARunEndsItWithCodeOne) {
    std::vector<int> ended;
    st.hooks.endOfRun = [&](int code) { ended.push_back(code); };
    st.runState = RunDwell;
    op.queueAnswer(false);
    FormCloseQuery(st);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(st.runState, RunDwell);
    op.queueAnswer(true);
    FormCloseQuery(st);
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_EQ(st.runState, RunIdle);
}

TEST_F(LifecycleFixture, CloseWithoutAnOrvidUnitAsksForTheAmplifiersAndStopsTheTimers) {
    time.advanceTo(6000);
    op.clear();
    FormClose(st);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Disconnect Power Amplifiers"});
    EXPECT_FALSE(st.timers.Clocktimer->enabled());
    EXPECT_FALSE(st.timers.statustimer->enabled());
    EXPECT_FALSE(st.timers.starttimer->enabled());
}

TEST_F(LifecycleFixture, CloseStillClosesTheAdaptersWhenAStepFails) {
    st.hooks.selectAmplifier = [](int) { throw std::runtime_error("switch failed"); };
    FormClose(st);
    EXPECT_FALSE(st.timers.Clocktimer->enabled());
    EXPECT_TRUE(diag.contains("Close failed: switch failed"));
}

TEST(EngineeringAccess, ThePasswordMatchesInAnyMixOfCases) {
    struct Case {
        const char* typed;
        bool match;
    };
    const Case cases[] = {{"TOLQAN", true}, {"tolqan", true},   {"ToLqAn", true},
                          {"TOLQA", false}, {"TOLQAN ", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(engineeringPasswordMatches(c.typed), c.match) << c.typed;
}

TEST_F(LifecycleFixture, GoHidesThePanelAndOpensTheTestWindowOnlyForThePassword) {
    int opened = 0;
    st.hooks.openTestWindow = [&] { ++opened; };
    Label14MouseUp(st, false);
    EXPECT_FALSE(st.window.Panel10Visible);
    Label14MouseUp(st, true);
    EXPECT_TRUE(st.window.Panel10Visible);
    EXPECT_FALSE(Button8Click(st, "tolqa"));
    EXPECT_FALSE(st.window.Panel10Visible);
    EXPECT_EQ(opened, 0);
    Label14MouseUp(st, true);
    EXPECT_TRUE(Button8Click(st, "tOlQaN"));
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace vx
