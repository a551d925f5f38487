// Runs under unit faults and awkward setups: nothing hangs, nothing is recorded that was not
// measured as set up.

#include "engine/station.h"
#include "run_fixture.h"

#include "engine/instruments/frequency_control.h"
#include "engine/results/results_writes.h"
#include "engine/run/levelling.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"

namespace vx::test {
namespace {

// Probe target of a level or hold command, whichever layout ("01,0E,41,..." or "01,0B,41,...").
int targetOf(const std::string& packet) {
    std::vector<int> b;
    for (size_t i = 0; i + 1 < packet.size(); i += 3)
        b.push_back(std::stoi(packet.substr(i, 2), nullptr, 16));
    if (b.size() < 4) return -1;
    if (b[1] == 0x0E) return b[13] << 8 | b[14];
    return b[9] << 8 | b[10];
}

std::vector<std::string> withCode(const std::vector<std::string>& packets, const std::string& c) {
    std::vector<std::string> out;
    for (const auto& p : packets)
        if (driveCode(p) == c) out.push_back(p);
    return out;
}

TEST(RunTrust, ALinkFaultBeforeTheRunDoesNotZeroItsTargets) {
    RunBench b;
    // A routing answer that did not match, at start-up: a fault of the moment, since put right.
    reportLinkFault(b.st().instruments, FaultOrvidRange, 1);
    ASSERT_TRUE(b.st().instruments.link().faultRaised());
    b.op.clear();
    b.standard("100", "150", "10", "5");
    b.run();
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    const auto levels = withCode(b.synthPackets(), "80");
    ASSERT_FALSE(levels.empty());
    for (const auto& p : levels) EXPECT_GT(targetOf(p), 0) << p;
    EXPECT_EQ(b.results().size(), 6u);
}

TEST(RunTrust, AUnitThatFallsSilentEndsAtTheSettleLimitWithEarlierPointsKept) {
    RunBench b("synth.silent=60");
    own(b.st().setup).settings.settleLimitSeconds = 30;
    b.standard("100", "200", "10", "5");
    b.run();
    // Yes (the scripted default) abandons the run.
    EXPECT_EQ(b.countShown("Veltrix3 Cannot Reach Set Point. Abandon Test ?"), 1);
    EXPECT_EQ(b.lastMessage(), "The Run has been Stopped by User. ");
    EXPECT_TRUE(b.diag.contains("Settle limit reached"));
    const auto r = b.results();
    // Points take about 8 s after the 10 s start wait: four or five are measured before 60 s;
    // the one the silence cut short is not a result.
    ASSERT_GE(r.size(), 4u);
    EXPECT_LE(r.size(), 6u);
    for (const auto& rec : r) EXPECT_NEAR(rec.level, 5.0, 0.1) << rec.frequency;
    EXPECT_LT(b.time.nowMs(), 60000 + 2 * 30000);
}

TEST(RunTrust, NoToTheSettleLimitQuestionGoesOnAndAsksAgainAtTheNextPoint) {
    RunBench b("synth.silent=0");
    own(b.st().setup).settings.settleLimitSeconds = 5;
    b.op.queueAnswer(false);
    b.standard("100", "200", "10", "5");
    b.run();
    EXPECT_EQ(b.countShown("Veltrix3 Cannot Reach Set Point. Abandon Test ?"), 2);
    EXPECT_TRUE(b.results().empty());
}

TEST(RunTrust, DwellLastsAtLeastTheSecondsSet) {
    RunBench b;
    b.standard("100", "110", "10", "5", "99");
    b.run();
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    // The dwell command and the level command that ends the dwell, at least 99 s apart on the
    // wire.
    int64_t dwellSent = -1, levelSent = -1;
    for (const auto& e : b.inst->adapters.wireLog()) {
        if (e.kind != sim::WireEvent::Kind::I2cWrite || e.instance != 0) continue;
        const std::string p = formatPacketString(e.bytes.data(), int(e.bytes.size()));
        if (driveCode(p) == "83" && dwellSent < 0) dwellSent = e.timeMs;
        if (driveCode(p) == "82" && dwellSent >= 0 && levelSent < 0) levelSent = e.timeMs;
    }
    ASSERT_GE(dwellSent, 0);
    EXPECT_GE(levelSent - dwellSent, 99000);
    EXPECT_LT(levelSent - dwellSent, 99000 + 500);
}

TEST(RunTrust, ABusyDwellCommandIsSentAgainAndThePointDweltAsSetUp) {
    // The unit is busy for a moment early in the first dwell: the command goes out again.
    RunBench probe;
    probe.standard("100", "110", "10", "5");
    int64_t firstDwell = -1;
    probe.onState(RunState::Dwell, [&](Station& st) { firstDwell = own(st.run).dwellSinceMs; });
    probe.run();
    ASSERT_GT(firstDwell, 0);

    // The dwell command goes out within this span; the level commands well before it.
    const double t = (firstDwell - 150) / 1000.0;
    RunBench b("synth.busy=" + std::to_string(t) + "-" + std::to_string(t + 0.3));
    b.standard("100", "110", "10", "5");
    b.run();
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    EXPECT_GE(withCode(b.synthPackets(), "83").size(), 3u) << "the first dwell command resent";
    EXPECT_TRUE(b.diag.contains("RF Busy 1"));
    EXPECT_EQ(b.results().size(), 2u);
}

TEST(RunTrust, AUnitThatStaysBusyStopsTheRunAndItsDwellPointIsNotAResult) {
    RunBench probe;
    probe.standard("100", "200", "10", "5");
    int64_t secondDwell = -1;
    probe.onState(
        RunState::Dwell, [&](Station& st) { secondDwell = own(st.run).dwellSinceMs; },
        [](Station& st) { return own(st.results).table.resultNumber == 2; });
    probe.run();
    ASSERT_GT(secondDwell, 0);

    RunBench b("synth.busy=" + std::to_string((secondDwell - 150) / 1000.0) + "-100000");
    b.standard("100", "200", "10", "5");
    b.run();
    EXPECT_EQ(b.lastMessage(), "RF BUSY ERROR. Run Stopped. ");
    EXPECT_EQ(b.lastMessageKind(), MessageKind::Warning);
    // The first point only: the second was measured but never dwelt on with its modulation.
    const auto r = b.results();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FLOAT_EQ(r[0].frequency, 100);
}

TEST(RunTrust, BusyFromTheFirstCommandDoesNotHang) {
    RunBench b("synth.busy=first:1000");
    b.standard("100", "200", "10", "5");
    b.run();
    EXPECT_EQ(b.lastMessage(), "RF BUSY ERROR. Run Stopped. ");
    EXPECT_TRUE(b.results().empty());
}

TEST(RunTrust, CustomLevelsAboveTheCellsCeilingMakeTheSetupInvalid) {
    RunBench b;
    b.custom({{"100", "35"}, {"200", "35"}});
    b.run();
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. (Invalid Conditions).");
    EXPECT_EQ(b.countShown("Invalid Data. Please Correct"), 1)
        << ::testing::PrintToString(b.op.texts());
    EXPECT_TRUE(b.diag.contains("Custom grid row 1: level 35 V/m is outside 0 to 30 V/m"));
    EXPECT_TRUE(b.results().empty());
    EXPECT_TRUE(withCode(b.synthPackets(), "80").empty()) << "no field applied";
}

TEST(RunTrust, AFrequencyTheUnitRefusesDuringARunIsNotRecorded) {
    RunBench b; // a KX300
    auto& st = b.st();
    ASSERT_EQ(st.instruments.link().synthModel(), 3);
    // Beyond the synthesiser: the run ends instead of measuring at the old frequency.
    own(st.run).state = RunState::Settle;
    own(st.run).sweep.frequency = 3400;
    b.inst->adapters.clearWireLog();
    applyPoint(st.run, false, true);
    EXPECT_EQ(own(st.run).state, RunState::End);
    EXPECT_EQ(own(st.run).pendingEndCode, RunEndCode::InvalidConditions);
    EXPECT_TRUE(b.synthPackets().empty()) << "neither frequency nor level sent";
    EXPECT_EQ(b.countShown("Frequency too High"), 1);
}

} // namespace
} // namespace vx::test
