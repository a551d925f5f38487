/*
 * Drives whole runs of the simulated station through RunBench, with a fault string planting a
 * failure in the virtual hardware, and checks how each run ends: the message and its kind, lamp
 * colours, the result points written and the run state. A parameterised suite crosses the EUT
 * status setting with stop-on-fault; other tests cover amplifier faults, a range change, an
 * unreachable set point answered yes or no, a synthesiser lost mid-run, and the lamps and prompt
 * line. Callbacks given to onState and watch run inside the run at simulated times, and the prompt
 * pulse is timed from the adapters' wire log.
 */
#include "engine/station.h"
#include "run_fixture.h"

#include "engine/run/eut_monitor.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"

namespace vx::test {
namespace {

// The virtual EUT fails between 120 and 125 MHz with RF on: the 121 MHz point of a 100 to 200 MHz
// sweep in 10 % steps.
constexpr const char* kFaultAt121 = "eut.fault=band:120-125";

// Each case gives the EUT status setting, the stop-on-fault panel option, and whether the run must
// end at the fault.
struct EutCase {
    const char* name;
    uint8_t eutStatus; // 0 Off, 1 Halt, 2 Continue
    bool stopOnEutFault;
    bool ends;
};

class EutDecision : public ::testing::TestWithParam<EutCase> {};

// Ten percent steps from 100 MHz give 100, 110, 121, 133.1, 146.41, 161.05, 177.16 and 194.87, and
// the run finishes at 200, making nine points. Only 121 lies inside the 120 to 125 MHz band.
TEST_P(EutDecision, LatchedFaultEndsTheRunOnlyWhenAsked) {
    const auto& c = GetParam();
    RunBench b(kFaultAt121);
    b.standard("100", "200", "10", "5");
    own(b.st().setup).values.eutStatus = EutStatus(c.eutStatus);
    own(b.st().setup).panels.stopOnEutFault = c.stopOnEutFault;
    b.run();
    auto r = b.results();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0].eutStatus, 1);
    EXPECT_EQ(r[1].eutStatus, 1);
    EXPECT_EQ(r[2].eutStatus, 2); // 121 MHz
    if (c.ends) {
        // Ending at the fault leaves the failed 121 MHz point as the last result.
        EXPECT_EQ(r.size(), 3u);
        EXPECT_EQ(b.lastMessage(), "Unfortunately, the Run has Ended on EUT Failure.");
        EXPECT_EQ(b.lastMessageKind(), MessageKind::Warning);
    } else {
        ASSERT_EQ(r.size(), 9u);
        // Points after 121 MHz are outside the band, so each reads like the first two: the fault
        // is not carried on into them.
        for (size_t i = 3; i < r.size(); ++i) EXPECT_EQ(r[i].eutStatus, 1) << r[i].frequency;
        // The trailing space belongs to the expected text.
        EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    }
    // The EUT fault lamp is red only when the run ended on the fault.
    EXPECT_EQ(b.st().instruments.panel().lamps[LampEutFault],
              c.ends ? LampColour::Red : LampColour::Off);
}

// The test names come from each case's name. Off and Continue run on; Continue with stop-on-fault
// ends just as Halt does.
INSTANTIATE_TEST_SUITE_P(Choices, EutDecision,
                         ::testing::Values(EutCase{"Halt", 1, false, true},
                                           EutCase{"Continue", 2, false, false},
                                           EutCase{"Off", 0, false, false},
                                           EutCase{"ContinueStopOnFault", 2, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunFaults, PaFaultStopsTheRun) {
    // The tripped amplifier gives no field; the unit reports the trip, not an unreachable set
    // point, so the status decides: at a moment during a dwell, and on reaching a faulty band
    // (121 MHz).
    for (const char* fault : {"pa.fault=at:24-60", "pa.fault=band:120-125"}) {
        RunBench b(fault);
        b.standard("100", "200", "10", "5");
        b.run();
        // One shown text means the set-point question was never asked, and the status check alone
        // stopped the run.
        EXPECT_EQ(b.op.texts(), std::vector<std::string>{"PA STATUS ERROR. Run Stopped. "})
            << fault;
        EXPECT_EQ(b.lastMessageKind(), MessageKind::Warning);
        EXPECT_EQ(b.st().instruments.panel().lamps[LampPA], LampColour::Red);
        // At most four points are written, well short of the full nine.
        EXPECT_LE(b.results().size(), 4u);
        EXPECT_EQ(own(b.st().run).state, RunState::Idle);
    }
}

TEST(RunFaults, RangeChangeStopsTheRun) {
    // The run stops part way: at least one point is written, but fewer than the nine of a full
    // sweep.
    RunBench b("synth.rangebits=swapped@30");
    b.standard("100", "200", "10", "5");
    b.run();
    EXPECT_EQ(b.lastMessage(), "RANGE CHANGE ERROR. Run Stopped");
    EXPECT_EQ(b.lastMessageKind(), MessageKind::Warning);
    EXPECT_LT(b.results().size(), 9u);
    EXPECT_GT(b.results().size(), 0u);
}

TEST(RunFaults, UnreachableSetPointAnsweredYesStopsTheRun) {
    RunBench b("amp1.maxfield=4");
    b.standard("100", "200", "10", "5");
    // Yes to the abandon question stops the run, so exactly these two texts are shown, in this
    // order.
    b.op.queueAnswer(true);
    b.run();
    EXPECT_EQ(b.op.texts(),
              (std::vector<std::string>{"Veltrix3 Cannot Reach Set Point. Abandon Test ?",
                                        "The Run has been Stopped by User. "}));
    EXPECT_TRUE(own(b.st().run).autoIncreaseEnabled);
}

TEST(RunFaults, UnreachableSetPointAnsweredNoMovesOn) {
    RunBench b("amp1.maxfield=4");
    b.standard("100", "200", "10", "5");
    // No is queued for each question, up to 40 of them.
    for (int i = 0; i < 40; ++i) b.op.queueAnswer(false);
    b.run();
    const int asked = b.countShown("Veltrix3 Cannot Reach Set Point. Abandon Test ?");
    // The question coming back at later points shows that a no moves on to the next point instead
    // of ending the run.
    EXPECT_GE(asked, 2); // asked again at later points
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    // The run went on through the sweep to its finish.
    EXPECT_FLOAT_EQ(own(b.st().setup).values.currentFrequency, 200);
}

// The lamps and the prompt line (bit 12 of the output shadow) are seen during settle and during
// dwell, and again after the run has ended.
TEST(Lamps, FollowTheRunState) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    own(b.st().setup).values.modulation = Modulation(2);
    own(b.st().setup).values.eutPrompt = EutPrompt(2); // On
    std::array<LampColour, LampCount> settling{}, dwelling{};
    bool promptOutDuringDwell = false;
    b.onState(RunState::Settle, [&](Station& st) {
        settling = st.instruments.panel().lamps;
        // Registering inside the settle callback means the dwell seen is the one after the first
        // settle.
        b.onState(RunState::Dwell, [&](Station& st) {
            dwelling = st.instruments.panel().lamps;
            promptOutDuringDwell = st.instruments.link().transport().outputShadow() & (1u << 12);
        });
    });
    b.run();
    EXPECT_EQ(settling[LampSettling], LampColour::Blue);
    EXPECT_EQ(settling[LampReady], LampColour::Off);
    EXPECT_EQ(settling[LampPrompt], LampColour::Off);
    EXPECT_EQ(dwelling[LampRunning], LampColour::Green);
    EXPECT_EQ(dwelling[LampModulation], LampColour::Green);
    EXPECT_EQ(dwelling[LampPrompt], LampColour::Green);
    EXPECT_EQ(dwelling[LampSettling], LampColour::Off);
    EXPECT_TRUE(promptOutDuringDwell);
    // Once the run is over, Ready and Standby are green, Running is off, and the prompt line is
    // cleared.
    const auto& l = b.st().instruments.panel().lamps;
    EXPECT_EQ(l[LampReady], LampColour::Green);
    EXPECT_EQ(l[LampStandby], LampColour::Green);
    EXPECT_EQ(l[LampRunning], LampColour::Off);
    EXPECT_FALSE(b.st().instruments.link().transport().outputShadow() & (1u << 12));
}

TEST(Lamps, PromptPulseLastsOneSecondOncePerPoint) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    own(b.st().setup).values.eutPrompt = EutPrompt(1); // Pulse
    b.run();
    // Line 12 set and cleared once per point, a second apart.
    std::vector<int64_t> sets, clears;
    bool was = false;
    // Only IO writes to instance 0 are read. A rising edge of bit 12 is a set, and a falling edge
    // a clear.
    for (const auto& e : b.inst->adapters.wireLog()) {
        if (e.instance != 0 || e.kind != sim::WireEvent::Kind::WriteIo) continue;
        const bool on = e.value & (1u << 12);
        if (on && !was) sets.push_back(e.timeMs);
        if (!on && was) clears.push_back(e.timeMs);
        was = on;
    }
    // Nine sets and nine clears give one pulse for each of the nine points.
    ASSERT_EQ(sets.size(), 9u);
    ASSERT_EQ(clears.size(), 9u);
    // Each pulse must last 1000 ms of simulated time, within 60 ms.
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(double(clears[i] - sets[i]), 1000, 60) << i;
}

TEST(RunFaults, ALostUnitLeavesTheRunStoppable) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    bool given = false, stopEnabled = false;
    b.watch([&](Station& st) {
        // The faults are injected once, from 30 s of simulated time.
        if (!given && b.time.nowMs() >= 30000) {
            // Write faults in a row: the link gives the unit up.
            for (int i = 0; i < 3; ++i) reportLinkFault(st.instruments, FaultI2cWrite, 0);
            given = true;
        }
        // Returning false keeps the watch going. At 40 s it records whether Run is enabled,
        // presses it to stop the run, and returns true.
        if (b.time.nowMs() < 40000) return false;
        stopEnabled = own(st.run).display.runEnabled;
        startOrStopRun(st.run);
        return true;
    });
    b.run();
    EXPECT_FALSE(b.st().instruments.link().synthPresent());
    EXPECT_TRUE(stopEnabled);
    EXPECT_EQ(b.lastMessage(), "The Run has been Stopped by User. ");
    // With the synthesiser gone, the stop must still work.
    EXPECT_FALSE(own(b.st().run).display.runEnabled); // no new run without the unit
}

TEST(Lamps, NoSynthesiserShowsHardwareFault) {
    // With no adapter found, the lamps and buttons are updated directly, without starting a run.
    RunBench b("adapter=none");
    updateLampsAndPrompt(b.st().run);
    EXPECT_EQ(b.st().instruments.panel().lamps[LampHardware], LampColour::Red);
    updateRunButtons(b.st().run);
    EXPECT_FALSE(own(b.st().run).display.runEnabled);
    EXPECT_FALSE(own(b.st().run).display.preScanEnabled);
}

} // namespace
} // namespace vx::test
