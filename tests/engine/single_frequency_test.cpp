#include "engine/instruments/synth_answers.h"
#include "engine/run/single_frequency.h"
#include "engine/station.h"

#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/report/report_plot.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "observer_fixture.h"
#include "platform/formats.h"
#include "run_fixture.h"
#include "virtual/synth_unit.h"

#include <cmath>

namespace vx::test {
namespace {

// A level reply carrying this probe count reaches the instruments, framed as the identified model
// frames it.
void levelReplyArrives(Instruments& in, uint16_t probeCount) {
    std::array<uint8_t, 16> p{};
    const bool kx300 = in.link().synthModel() == 3;
    const int last = kx300 ? 15 : 12;
    const size_t at = kx300 ? 13 : 10;
    p[0] = 0x01;
    p[1] = uint8_t(last - 1);
    p[2] = 0xC1;
    p[at] = uint8_t(probeCount >> 8);
    p[at + 1] = uint8_t(probeCount);
    p[size_t(last)] = 0x04;
    takeSynthAnswer(in, p.data(), last);
}

using MouseDown = void (*)(vx::Run&);

// Holds an arrow button for ms of simulated time and returns what singleLevelText and
// singleFrequencyText showed after every change the window was told of.
struct Hold {
    std::vector<std::string> levels, frequencies;
};
Hold hold(RunBench& b, MouseDown down, int64_t ms) {
    Station& st = b.st();
    Hold h;
    CountingObserver observer;
    st.setObserver(&observer);
    observer.onControls = [&] {
        if (h.levels.empty() || h.levels.back() != own(st.setup).panels.singleLevelText)
            h.levels.push_back(own(st.setup).panels.singleLevelText);
        if (h.frequencies.empty() ||
            h.frequencies.back() != own(st.setup).panels.singleFrequencyText)
            h.frequencies.push_back(own(st.setup).panels.singleFrequencyText);
    };
    b.at(b.time.nowMs() + ms, [&st] { releaseArrow(st.run); });
    down(st.run);
    st.setObserver(nullptr);
    return h;
}

void singlePanel(RunBench& b, const char* frequency, const char* level) {
    Station& st = b.st();
    own(st.setup).mode = TestMode::SingleFrequency;
    own(st.setup).panels.singleFrequencyText = frequency;
    own(st.setup).panels.singleLevelText = level;
}

TEST(SingleFrequencyArrows, HoldingLevelDownStopsAtTheFloor) {
    RunBench b;
    singlePanel(b, "100", "0.3");
    // A release left from an earlier click does not cut this hold short.
    own(b.st().run).single.settingsChanged = true;
    const Hold h = hold(b, holdLevelDown, 1000); // about five steps of 5 delay units
    ASSERT_GE(h.levels.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(h.levels.begin(), h.levels.begin() + 3),
              (std::vector<std::string>{"0.20", "0.10", "0.01"}));
    EXPECT_EQ(own(b.st().setup).panels.singleLevelText, "0.01");
    EXPECT_EQ(own(b.st().run).display.targetFieldText, "0.01");
    EXPECT_FLOAT_EQ(own(b.st().setup).values.singleLevel, 0.01f);
    EXPECT_TRUE(own(b.st().run).single.settingsChanged);
    EXPECT_TRUE(b.op.texts().empty());
    // Held at the floor it stays there, and the level up raises it again.
    hold(b, holdLevelDown, 10);
    EXPECT_EQ(own(b.st().setup).panels.singleLevelText, "0.01");
    hold(b, holdLevelUp, 10);
    EXPECT_EQ(own(b.st().setup).panels.singleLevelText, "0.11");
}

TEST(SingleFrequencyArrows, AShortClickMakesExactlyOneStep) {
    struct Case {
        MouseDown down;
        std::string SetupPanels::*box;
        const char* expected;
    };
    const Case cases[] = {{holdFrequencyUp, &SetupPanels::singleFrequencyText, "102.000"},
                          {holdFrequencyDown, &SetupPanels::singleFrequencyText, "98.000"},
                          {holdLevelUp, &SetupPanels::singleLevelText, "3.10"},
                          {holdLevelDown, &SetupPanels::singleLevelText, "2.90"}};
    for (const auto& c : cases) {
        RunBench b;
        singlePanel(b, "100", "3");
        const int64_t from = b.time.nowMs();
        hold(b, c.down, 20);
        EXPECT_EQ(own(b.st().setup).panels.*c.box, c.expected);
        // The repeat ended after its first wait of 5 delay units.
        EXPECT_LT(b.time.nowMs() - from, 2 * 5 * AdapterTransport::kDelayPassMs);
    }
}

TEST(SingleFrequencyArrows, FrequencyStepsKeepThreeDecimalsWithoutARangeCheck) {
    RunBench b;
    singlePanel(b, "5", "3");
    own(b.st().setup).panels.frequencyStepText = "2.5";
    const Hold h = hold(b, holdFrequencyDown, 500);
    ASSERT_GE(h.frequencies.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(h.frequencies.begin(), h.frequencies.begin() + 3),
              (std::vector<std::string>{"2.500", "0.000", "-2.500"}));
    EXPECT_TRUE(b.op.texts().empty());
}

TEST(SingleFrequencyArrows, HoldingLevelUpNearMaxFieldStopsAtIt) {
    RunBench b;
    const float maxField = own(b.st().setup).cell.maxField;
    singlePanel(b, "100", fmt::fixed(maxField - 0.05, 0, 2).c_str());
    const Hold h = hold(b, holdLevelUp, 1000);
    ASSERT_GE(h.levels.size(), 2u);
    EXPECT_EQ(h.levels[0], fmt::fixed(maxField - 0.1, 0, 2));
    EXPECT_EQ(h.levels[1], fmt::fixed(maxField, 0, 2));
    EXPECT_EQ(h.levels.back(), fmt::fixed(maxField, 0, 2));
    EXPECT_NEAR(own(b.st().setup).values.singleLevel, maxField, 1e-4);
}

TEST(SingleFrequencyEdits, Edit16ExitTakesOnlyLevelsTheCellCanGive) {
    const float maxField = own(RunBench().st().setup).cell.maxField;
    const std::string tooHigh = fmt::fixed(maxField + 1, 0, 1);
    for (const std::string& typed : {std::string("0"), std::string("-1"), tooHigh}) {
        RunBench b;
        own(b.st().setup).values.singleLevel = 3;
        own(b.st().setup).panels.singleLevelText = typed;
        singleLevelEdited(b.st().run);
        EXPECT_EQ(b.op.texts(), std::vector<std::string>{"Invalid Field Strength"}) << typed;
        EXPECT_EQ(own(b.st().setup).panels.singleLevelText, "3.00") << typed;
    }
    RunBench b;
    own(b.st().setup).panels.singleLevelText = "4.5";
    singleLevelEdited(b.st().run);
    EXPECT_EQ(own(b.st().setup).panels.singleLevelText, "4.50");
    EXPECT_EQ(own(b.st().run).display.targetFieldText, "4.50");
    EXPECT_TRUE(b.op.texts().empty());
    // Outside a held point an exit restarts nothing.
    EXPECT_EQ(own(b.st().run).state, RunState::Idle);
    EXPECT_FALSE(own(b.st().run).single.settingsChanged);
}

// --- the strip chart

TEST(SingleFrequencyChart, AfterSixHundredPointsTheChartScrollsByOneHundredAndFifty) {
    RunBench b;
    Station& st = b.st();
    singlePanel(b, "150", "3");
    own(st.run).sweep.frequency = 150;
    own(st.run).sweep.level = 3;
    own(st.results).table.resultNumber = 1;
    std::vector<double> stored(kChartPoints + 2, 0);
    std::vector<std::string> labelAt(kChartPoints + 2);
    const double nine = fmt::makeDateTime(2026, 3, 2, 9, 0, 0);
    for (uint32_t tick = 1; tick <= kChartPoints + 1; ++tick) {
        const uint32_t n = own(st.results).table.resultNumber;
        levelReplyArrives(st.instruments, uint16_t(200 + tick));
        ASSERT_EQ(st.instruments.replies().fieldProbeCount, 200 + tick);
        own(st.lifecycle).window.clock.time = nine + tick / 86400.0;
        labelAt[tick] = fmt::shortTime(own(st.lifecycle).window.clock.time);
        sampleSingleFrequencyChart(st.run);
        if (tick <= kChartPoints) {
            ASSERT_EQ(n, tick);
            stored[tick] = tick < kChartPoints ? own(st.results).table.entries[tick].level : 0;
        }
        if (tick == kChartPoints) stored[tick] = own(st.results).table.entries[450].level;
    }
    // Points 151..600 are now 1..450; the next sample went to 451.
    for (uint32_t i = 1; i <= 450; ++i)
        ASSERT_DOUBLE_EQ(own(st.results).table.entries[i].level, stored[i + 150]) << i;
    EXPECT_NE(own(st.results).table.entries[451].level, 0);
    EXPECT_FLOAT_EQ(own(st.results).table.entries[451].frequency, 150);
    for (uint32_t i = 452; i <= kChartPoints; ++i)
        ASSERT_EQ(own(st.results).table.entries[i].frequency, 0) << i;
    EXPECT_EQ(own(st.results).table.resultNumber, 452u);
    // Labels moved with their points: the one of point 150 is now label 1.
    const auto& l = st.report.state().singleTimeLabels;
    EXPECT_EQ(l[0], labelAt[150]);
    EXPECT_EQ(l[1], labelAt[300]);
    EXPECT_EQ(l[2], labelAt[450]);
    EXPECT_EQ(l[3], labelAt[600]);
    EXPECT_EQ(l[5], labelAt[600]);
    // The chart's requests alternate: level, status, level, ...
    const auto packets = b.synthPackets();
    ASSERT_GE(packets.size(), 2u);
    EXPECT_EQ(packets[0], "01,03,21,00,04");
    EXPECT_EQ(packets[1], "01,03,22,00,04");
    EXPECT_EQ(own(st.run).display.actualFieldText,
              fmt::fixed(own(st.results).table.entries[451].level, 0, 2));
}

// The time labels that stand under the samples drawn so far, left to right, each the time of
// its sample: over several scrolls of the chart they run oldest to newest with none missing.
TEST(SingleFrequencyChart, TimeLabelsRunOldestToNewestAcrossScrolls) {
    RunBench b;
    Report& report = b.st().report;
    // A stale time from an earlier chart must not show on this one.
    labelChartSample(report, kChartPoints, "0:00:01");
    uint32_t n = 1;
    for (uint32_t second = 1; second <= 1600; ++second) {
        const std::string now = fmt::hhmmss(32400 + second);
        labelChartSample(report, n, now);
        if (n == kChartPoints) n -= kChartScroll; // the results scroll with the labels
        const auto& labels = report.state().singleTimeLabels;
        std::vector<std::string> drawn;
        for (size_t k = 0; k < kChartLabelSamples.size(); ++k)
            if (kChartLabelSamples[k] <= n) {
                drawn.push_back(labels[k]);
            }
        for (size_t k = 0; k < drawn.size(); ++k) {
            ASSERT_FALSE(drawn[k].empty()) << "second " << second << " label " << k;
            if (k > 0) {
                ASSERT_LT(drawn[k - 1], drawn[k]) << "second " << second << " label " << k;
            }
        }
        ++n;
    }
}

// --- a held point on the virtual installation

std::shared_ptr<sim::SynthUnit> synthOf(RunBench& b) {
    for (auto& u : b.inst->units)
        if (auto s = std::dynamic_pointer_cast<sim::SynthUnit>(u)) return s;
    return nullptr;
}

// Samples of the chart recorded after the moment of a change, at least settle + re-level later.
std::vector<ResultRecord> samplesFrom(RunBench& b, uint32_t firstNumber) {
    std::vector<ResultRecord> r;
    for (uint32_t i = firstNumber;
         i < own(b.st().results).table.resultNumber && i < ResultsTable::kEntries; ++i)
        r.push_back(own(b.st().results).table.entries[i]);
    return r;
}

TEST(SingleFrequencyRun, ALevelChangedByAnArrowIsRelevelled) {
    RunBench b;
    Station& st = b.st();
    singlePanel(b, "150", "3");
    own(st.setup).panels.levelStepText = "1";
    uint32_t changedAt = 0;
    // 10 s into the hold the operator clicks level up twice.
    b.onState(RunState::Dwell, [&](Station&) {
        const int64_t t = b.time.nowMs() + 10000;
        b.at(t, [&] {
            hold(b, holdLevelUp, 10);
            hold(b, holdLevelUp, 10);
            changedAt = own(st.results).table.resultNumber;
            b.onState(
                RunState::Dwell,
                [&](Station&) { b.at(b.time.nowMs() + 12000, [&] { startOrStopRun(st.run); }); },
                [](Station& st) { return !own(st.run).single.settingsChanged; });
        });
    });
    b.run();
    ASSERT_GT(changedAt, 5u);
    EXPECT_EQ(b.lastMessage(), "The Run has been Stopped by User. ");
    EXPECT_FLOAT_EQ(own(st.setup).values.singleLevel, 5);
    // Before the change the chart shows 3 V/m, after the re-levelling 5 V/m.
    for (uint32_t i = 2; i < changedAt - 1; ++i)
        EXPECT_NEAR(own(st.results).table.entries[i].level, 3, 0.1) << i;
    const auto after = samplesFrom(b, changedAt + 2);
    ASSERT_GE(after.size(), 5u);
    for (size_t i = 1; i < after.size(); ++i) EXPECT_NEAR(after[i].level, 5, 0.15) << i;
}

TEST(SingleFrequencyRun, AFrequencyTypedDuringTheHoldIsAppliedAndRecorded) {
    RunBench b;
    Station& st = b.st();
    singlePanel(b, "150", "3");
    auto synth = synthOf(b);
    ASSERT_TRUE(synth);
    uint32_t changedAt = 0;
    double unitDuringHold = 0;
    b.onState(RunState::Dwell, [&](Station&) {
        b.at(b.time.nowMs() + 6000, [&] {
            own(st.setup).panels.singleFrequencyText = "300";
            singleFrequencyEdited(st.run);
            EXPECT_EQ(own(st.setup).panels.singleFrequencyText, "300.000");
            changedAt = own(st.results).table.resultNumber;
            b.onState(
                RunState::Dwell,
                [&](Station&) {
                    unitDuringHold = synth->frequencyMHz();
                    b.at(b.time.nowMs() + 6000, [&] { startOrStopRun(st.run); });
                },
                [](Station& st) { return !own(st.run).single.settingsChanged; });
        });
    });
    b.run();
    ASSERT_GT(changedAt, 1u);
    EXPECT_NEAR(unitDuringHold, 300, 0.01);
    // The sample taken as the box changed was measured with the unit still at 150 MHz and says
    // so; every one from the re-tune on is at 300 MHz.
    EXPECT_FLOAT_EQ(own(st.results).table.entries[changedAt].frequency, 150);
    const auto after = samplesFrom(b, changedAt + 1);
    ASSERT_GE(after.size(), 3u);
    for (const auto& r : after) EXPECT_FLOAT_EQ(r.frequency, 300);
    // The chart's first samples follow the unit's loop settling at the new frequency.
    EXPECT_NEAR(after.back().level, 3, 0.1);
}

} // namespace
} // namespace vx::test
