/*
 * Tests how instruments decode the synthesiser's answers and act on them. They cover start-up, the
 * level-reply layout of each model, the EUT and PA fault lamps, the range-bit check, busy and
 * drive-limit answers, status-poll timing, short answers, and the raw-block memo. The
 * test::Instruments fixture builds a simulated unit with fit(), configured by key() calls placed
 * before it. levelAt, statusPoll, delayUnits and pollSynthAnswers then drive exchanges over
 * simulated time. Tests read replies(), the panel lamps, run state and the sent packets from
 * synthPackets(). Some tests attach a ByteQueueUnit so the instruments read an exact byte sequence
 * instead of the simulated unit's answers.
 */
#include "engine/instruments/engineering_access.h"
#include "engine/lifecycle/engineering_test.h"
#include "engine/lifecycle/lifecycle_component.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/recording.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "instruments_fixture.h"

using vx::sim::SynthModel;
using namespace vx;

namespace {

// This packet text is expected last at start-up and counted by the range and drive tests. Its
// count in synthPackets() shows how often the output was switched off.
constexpr const char* kOutputOffKx300 = "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04";

// Combines a gtest test with test::Instruments, so st, op, diag, time, key and fit are used
// directly.
struct SynthAnswers : ::testing::Test, test::Instruments {};

TEST_F(SynthAnswers, StartUpShowsTheVersionAndSwitchesTheOutputOff) {
    // Every lamp is cleared first, so the later checks see only what start-up set.
    for (int lamp = 0; lamp < LampCount; ++lamp)
        setLamp(st.instruments, Lamp(lamp), LampColour::Off);
    // The version strings given here must reappear in column 4 of each unit's device-grid row.
    key("synth.version", "4.7");
    key("orvid.version", "2.1");
    fit(SynthModel::KX300);
    const auto sent = synthPackets();
    // At least four packets are needed so that the last two can be checked against the start-up
    // sequence.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.back(), kOutputOffKx300);
    EXPECT_EQ(sent[sent.size() - 2], "01,03,3E,A5,04");
    // The lamps show an idle unit.
    EXPECT_EQ(st.instruments.panel().lamps[LampReady], LampColour::Green);
    EXPECT_EQ(st.instruments.panel().lamps[LampHardware], LampColour::Off);
    EXPECT_EQ(st.instruments.panel().deviceGrid[test::kSynthInstance][4], "4.7");
    EXPECT_EQ(st.instruments.panel().deviceGrid[test::kOrvidInstance][4], "2.1");
    // The synthesiser answered last.
    EXPECT_EQ(st.instruments.panel().aboutHardwareLabel, "Hardware Version 4.7");
    EXPECT_FALSE(st.instruments.panel().warnLabelVisible);
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(SynthAnswers, LevelCommandSettlesAndTheLevelReplyIsDecodedInBothLayouts) {
    struct Case {
        SynthModel model;
        double f;
        uint8_t range;
    };
    // The cases are the first model at 100 MHz and the second model at 100 and 1500 MHz, expecting
    // range bytes 0, 1 and 3. Each case builds its own test::Instruments, so nothing carries
    // between them.
    for (auto c : {Case{SynthModel::KX200, 100, 0}, Case{SynthModel::KX300, 100, 1},
                   Case{SynthModel::KX300, 1500, 3}}) {
        test::Instruments in;
        own(in.st.setup).values.finishFrequency = 2000; // amplifier 2 above 1000 MHz
        in.fit(c.model);
        in.levelAt(c.f, 3);
        // Right after the level command, the status shows bit 4 set and not settled, while the
        // drive command's own level reply has already arrived.
        statusPoll(in.st.instruments);
        // Freshly commanded: levelling, not settled.
        EXPECT_TRUE(in.st.instruments.replies().statusReplyArrived);
        EXPECT_TRUE(in.st.instruments.replies().statusBit4);
        EXPECT_FALSE(in.st.instruments.replies().settled());
        EXPECT_TRUE(in.st.instruments.replies().levelReplyArrived); // the drive command's own reply
        ASSERT_TRUE(in.pollUntilSettled()) << c.f;

        // Clears the arrived flag, so the check below proves that the explicit level request got
        // its own answer.
        forgetLevelReply(in.st.instruments);
        sendSynthPacket(in.st.instruments, "01,03,21,00,04");
        // Waits five delay units so the unit can answer before the read.
        delayUnits(in.st.instruments, 5, true);
        pollSynthAnswers(in.st.instruments);
        ASSERT_TRUE(in.st.instruments.replies().levelReplyArrived);
        const uint16_t target = in.targetFor(3, c.f);
        // The decoded probe count must lie within 3 % of the target for 3 V/m at this frequency,
        // and the drive value within 1 to 4095.
        EXPECT_NEAR(in.st.instruments.replies().fieldProbeCount, target, target * 0.03) << c.f;
        EXPECT_GT(in.st.instruments.replies().driveValue, 0);
        EXPECT_LE(in.st.instruments.replies().driveValue, 4095);
        EXPECT_EQ(in.st.instruments.replies().rangeByte, c.range) << c.f;
        EXPECT_EQ(in.diag.value("Probe Value"),
                  std::to_string(in.st.instruments.replies().fieldProbeCount));
        EXPECT_EQ(in.diag.value("DAC Value"),
                  std::to_string(in.st.instruments.replies().driveValue));
        // Only the second model's layout carries the range byte that is shown in Label16.
        if (c.model == SynthModel::KX300) {
            EXPECT_EQ(in.diag.value("Label16"), std::to_string(c.range));
        }
    }
}

TEST_F(SynthAnswers, EutLampsWhileIdle) {
    // The EUT fault window runs from 10 to 11 s of simulated time.
    key("eut.fault", "at:10-11");
    fit(SynthModel::KX300);
    setFrequency(st.instruments, 100, frequencyPlan(st.setup));
    own(st.run).sweep.frequency = 100;
    // At 10.1 s the poll falls inside the window: the fault lamp is red and the range check raises
    // nothing.
    time.advanceTo(10100);
    statusPoll(st.instruments); // 0x41 and settled bits: fault lamp, and the range check passes
    EXPECT_EQ(st.instruments.panel().lamps[LampEutFault], LampColour::Red);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutOk], LampColour::Off);
    EXPECT_FALSE(own(st.run).rangeMismatchPending);
    // At 12 s, outside the window, the lamps swap back. Because no run is active, no fault is
    // latched.
    time.advanceTo(12000);
    statusPoll(st.instruments);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutFault], LampColour::Off);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutOk], LampColour::Green);
    EXPECT_FALSE(own(st.run).eutFaultLatch);
}

TEST_F(SynthAnswers, EutFaultDuringADwellNeedsTwoReadings) {
    // One reading in the fault window at 10 s, two in the one at 20 s.
    key("eut.fault", "at:10-10.2, at:20-21");
    fit(SynthModel::KX300);
    levelAt(100, 3);
    own(st.run).state = RunState::Dwell;
    own(st.results).table.resultNumber = 4;

    time.advanceTo(9000);
    statusPoll(st.instruments);
    // The status of each reading is written into entries[resultNumber], so it goes to whichever
    // point is current.
    EXPECT_EQ(own(st.results).table.entries[4].eutStatus, 1);
    time.advanceTo(10050);
    statusPoll(st.instruments);
    EXPECT_TRUE(own(st.run).eutFaultPending);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutFault], LampColour::Off);
    time.advanceTo(11000);
    statusPoll(st.instruments);
    EXPECT_EQ(own(st.results).table.entries[4].eutStatus, 1);
    EXPECT_FALSE(own(st.run).eutFaultLatch);

    // The next point: the sequencer clears the pre-warning in Record.
    own(st.results).table.resultNumber = 5;
    // Clears the pending flag by hand, as the sequencer would at Record, so the second window
    // starts its count afresh.
    own(st.run).eutFaultPending = false;
    time.advanceTo(20050);
    statusPoll(st.instruments);
    EXPECT_EQ(own(st.results).table.entries[5].eutStatus, 0);
    time.advanceTo(20500);
    statusPoll(st.instruments);
    // The second faulty reading in a row writes 2 into entry 5, latches the fault and turns the
    // fault lamp red.
    EXPECT_EQ(own(st.results).table.entries[5].eutStatus, 2);
    EXPECT_TRUE(own(st.run).eutFaultLatch);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutFault], LampColour::Red);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutOk], LampColour::Off);
    // A later good reading clears the latch but keeps the fault recorded.
    time.advanceTo(22000);
    statusPoll(st.instruments);
    EXPECT_FALSE(own(st.run).eutFaultLatch);
    EXPECT_EQ(own(st.results).table.entries[5].eutStatus, 2);
    EXPECT_EQ(st.instruments.panel().lamps[LampEutOk], LampColour::Green);
}

TEST_F(SynthAnswers, PaFaultByPaConfiguration) {
    struct Case {
        uint8_t pastatus;
        RunState state;
        LampColour lamp;
        bool stops;
    };
    // paType decides the response to a PA fault. With 0 the fault is ignored. With 1 or 2 the lamp
    // turns red. During Settle or Dwell the run also stops with PaStatusError and the dwell text
    // resets to "0.0". While Idle only the lamp changes.
    for (auto c : {Case{0, RunState::Settle, LampColour::Off, false},
                   Case{1, RunState::Settle, LampColour::Red, true},
                   Case{2, RunState::Dwell, LampColour::Red, true},
                   Case{1, RunState::Idle, LampColour::Red, false}}) {
        test::Instruments in;
        in.key("pa.fault", "band:90-110");
        in.fit(SynthModel::KX300);
        own(in.st.setup).values.paType = c.pastatus;
        in.levelAt(100, 3);
        own(in.st.run).state = c.state;
        own(in.st.run).dwellText = "12";
        statusPoll(in.st.instruments);
        EXPECT_EQ(in.st.instruments.panel().lamps[LampPA], c.lamp) << int(c.pastatus);
        EXPECT_EQ(own(in.st.run).stopRequest, c.stops);
        EXPECT_EQ(own(in.st.run).state, c.stops ? RunState::End : c.state);
        EXPECT_EQ(own(in.st.run).pendingEndCode,
                  c.stops ? RunEndCode::PaStatusError : RunEndCode::Ended);
        EXPECT_EQ(own(in.st.run).dwellText, c.stops ? "0.0" : "12");

        // Away from the faulty band the lamp goes out.
        own(in.st.run).state = RunState::Idle;
        in.levelAt(300, 3);
        statusPoll(in.st.instruments);
        EXPECT_EQ(in.st.instruments.panel().lamps[LampPA], LampColour::Off);
    }
}

// The unit is levelled at 100 MHz with a Standard run in Settle and the range check armed. The
// single-plot timer is enabled so the stop can be seen disabling it. clearRecords() makes packet
// counts start at zero.
struct RangeCheck : SynthAnswers {
    void SetUp() override {
        fit(SynthModel::KX300);
        levelAt(100, 3);
        own(st.setup).mode = TestMode::Standard;
        own(st.run).state = RunState::Settle;
        own(st.run).rangeCheckArmed = true;
        own(st.run).singlePlotTimer->setEnabled(true);
        clearRecords();
    }
    // The unit reports the low range at 100 MHz; the program believes it is at f.
    void pollAt(float f) {
        // Changes only the frequency the program believes it is at; the unit stays tuned to 100
        // MHz.
        own(st.run).sweep.frequency = f;
        statusPoll(st.instruments);
    }
};

// A first mismatch only sets rangeMismatchPending, and a good reading clears it. Only two
// mismatches in a row stop the run. That sets End and RangeChange, disables the timer, sends one
// output-off packet and puts the unit's level mode to Off.
TEST_F(RangeCheck, MismatchStopsOnTheSecondReadingOnly) {
    pollAt(300);
    EXPECT_TRUE(own(st.run).rangeMismatchPending);
    EXPECT_EQ(own(st.run).state, RunState::Settle);
    pollAt(100); // a good reading in between starts the count again
    EXPECT_FALSE(own(st.run).rangeMismatchPending);
    pollAt(300);
    EXPECT_EQ(own(st.run).state, RunState::Settle);
    EXPECT_FALSE(own(st.run).stopRequest);
    EXPECT_EQ(count(synthPackets(), kOutputOffKx300), 0);

    pollAt(300);
    EXPECT_EQ(own(st.run).state, RunState::End);
    EXPECT_TRUE(own(st.run).stopRequest);
    EXPECT_EQ(own(st.run).pendingEndCode, RunEndCode::RangeChange);
    EXPECT_TRUE(own(st.run).rangeFaultHandled);
    EXPECT_FALSE(own(st.run).singlePlotTimer->enabled());
    EXPECT_EQ(count(synthPackets(), kOutputOffKx300), 1);
    EXPECT_EQ(synth->levelMode(), sim::SynthUnit::LevelMode::Off);

    // Handled once per run.
    own(st.run).state = RunState::Dwell;
    // rangeFaultHandled stays set, so further mismatches in the same run send nothing and leave
    // Dwell alone.
    pollAt(300);
    pollAt(300);
    EXPECT_EQ(own(st.run).state, RunState::Dwell);
    EXPECT_EQ(count(synthPackets(), kOutputOffKx300), 1);
}

TEST_F(RangeCheck, NothingHappensWhileDisarmedOrIdle) {
    // Disarmed, three mismatches in a row leave Settle unchanged.
    own(st.run).rangeCheckArmed = false;
    for (int i = 0; i < 3; ++i) pollAt(300);
    EXPECT_EQ(own(st.run).state, RunState::Settle);
    // Armed but no run: a check left armed by the last run must not act.
    own(st.run).rangeCheckArmed = true;
    own(st.run).state = RunState::Idle;
    for (int i = 0; i < 3; ++i) pollAt(300);
    EXPECT_EQ(own(st.run).state, RunState::Idle);
    EXPECT_FALSE(own(st.run).stopRequest);
    EXPECT_EQ(count(synthPackets(), kOutputOffKx300), 0);
}

TEST_F(RangeCheck, SingleFrequencyPreScanChecksOnlyThatOneRangeBitIsSet) {
    // In this mode, repeated polls at 300 MHz do not stop the run, since the unit still reports
    // one range bit set.
    own(st.setup).mode = TestMode::PreScanSingleFrequency;
    for (int i = 0; i < 3; ++i) pollAt(300);
    EXPECT_EQ(own(st.run).state, RunState::Settle);
}

// A unit reporting both range bits, or neither, is a mismatch in all six modes. The first poll
// leaves Measure in place, and the second sets RangeChange, the same two-reading rule as above.
TEST(RangeBits, BothOrNeitherFailInEveryMode) {
    for (const char* bits : {"both", "none"}) {
        for (TestMode mode : {TestMode::Standard, TestMode::SingleFrequency, TestMode::Custom,
                              TestMode::PreScanStandard, TestMode::PreScanSingleFrequency,
                              TestMode::PreScanCustom}) {
            test::Instruments in;
            in.key("synth.rangebits", bits);
            in.fit(SynthModel::KX300);
            in.levelAt(100, 3);
            own(in.st.setup).mode = mode;
            own(in.st.run).state = RunState::Measure;
            own(in.st.run).rangeCheckArmed = true;
            statusPoll(in.st.instruments);
            EXPECT_EQ(own(in.st.run).state, RunState::Measure);
            statusPoll(in.st.instruments);
            EXPECT_EQ(own(in.st.run).pendingEndCode, RunEndCode::RangeChange) << bits << int(mode);
        }
    }
}

TEST_F(SynthAnswers, BusyAnswer) {
    // Busy code 7 is logged as "RF Busy 7" and shown as the status. The level reply flag stays
    // false.
    key("synth.busy", "first:3"); // the output off at start-up, before the switch, the level
    key("synth.busycode", "7");
    fit(SynthModel::KX300);
    levelAt(100, 3);
    statusPoll(st.instruments);
    EXPECT_TRUE(diag.contains("RF Busy 7"));
    EXPECT_EQ(diag.value("Status"), "7");
    EXPECT_FALSE(st.instruments.replies().levelReplyArrived);
}

// A set point the amplifier cannot reach: the unit gives up and says so.
struct DriveLimit : SynthAnswers {
    // Amplifier 1's maximum of 2 V/m makes a 10 V/m set point unreachable.
    void SetUp() override {
        key("amp1.maxfield", "2");
        fit(SynthModel::KX300);
        own(st.run).state = RunState::Settle;
    }
    // Sends a level command for 10 V/m at 100 MHz, lets 5 s of simulated time pass, then polls the
    // status.
    void unreachablePoint() {
        sendDriveCommand(st.instruments, DriveCommand::level(targetFor(10, 100), false));
        time.advanceTo(time.nowMs() + 5000);
        statusPoll(st.instruments);
    }
    // Counts how often the abandon question was put to the operator.
    int questions() const {
        return count(op.texts(), "Veltrix3 Cannot Reach Set Point. Abandon Test ?");
    }
};

// Answering yes ends the run as StoppedByUser and resets the dwell text. It also turns
// autoIncreaseEnabled back on.
TEST_F(DriveLimit, YesAbandonsTheRun) {
    levelAt(100, 10);
    own(st.run).autoIncreaseEnabled = false;
    op.queueAnswer(true);
    time.advanceTo(time.nowMs() + 5000);
    statusPoll(st.instruments);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(diag.contains("Unable to set DAC level"));
    EXPECT_EQ(own(st.run).state, RunState::End);
    EXPECT_TRUE(own(st.run).stopRequest);
    EXPECT_EQ(own(st.run).pendingEndCode, RunEndCode::StoppedByUser);
    EXPECT_EQ(own(st.run).dwellText, "0.0");
    EXPECT_TRUE(own(st.run).autoIncreaseEnabled);
}

// Answering no moves the run to NextPoint without stopping. The given-up point is tied to result
// number 3, which is why a late answer for it is not asked about again.
TEST_F(DriveLimit, NoMovesOnAndTheNextUnreachablePointAsksAtOnce) {
    // A unit that answers every level command of these points with the drive limit alone, never
    // with a level reply.
    auto unit = std::make_shared<sim::ByteQueueUnit>();
    adapters.attachUnit(test::kSynthInstance, unit);
    const std::vector<uint8_t> driveLimit = {0x01, 0x03, 0xD0, 0x00, 0x04};
    own(st.results).table.resultNumber = 3;
    op.queueAnswer(false);
    unit->queue(driveLimit);
    pollSynthAnswers(st.instruments);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(own(st.run).state, RunState::NextPoint);
    EXPECT_FALSE(own(st.run).stopRequest);

    // A late answer about the point just given up is not asked about again.
    unit->queue(driveLimit);
    pollSynthAnswers(st.instruments);
    EXPECT_EQ(questions(), 1);

    // The next point cannot be reached either: asked at once, not at the settle limit.
    advanceResult(st.results);
    own(st.run).state = RunState::Settle;
    op.queueAnswer(true);
    unit->queue(driveLimit);
    pollSynthAnswers(st.instruments);
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(own(st.run).state, RunState::End);
    EXPECT_EQ(own(st.run).pendingEndCode, RunEndCode::StoppedByUser);
}

TEST_F(DriveLimit, TwoAnswersInARowAskOnce) {
    // Two drive-limit answers with no level reply between them, in one read.
    auto unit = std::make_shared<sim::ByteQueueUnit>();
    adapters.attachUnit(test::kSynthInstance, unit);
    // Two drive-limit answers arrive in a single read. Both are logged, but the operator is asked
    // only once.
    unit->queue({0x01, 0x03, 0xD0, 0x00, 0x04, 0x01, 0x03, 0xD0, 0x00, 0x04});
    op.queueAnswer(false);
    pollSynthAnswers(st.instruments);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(count(std::vector<std::string>(diag.lines().begin(), diag.lines().end()),
                    "Unable to set DAC level"),
              2);
    EXPECT_EQ(own(st.run).state, RunState::NextPoint);
}

TEST_F(DriveLimit, OutsideARunOnlyLogged) {
    // With no run active, a drive limit is only logged and no question is put.
    own(st.run).state = RunState::Idle;
    levelAt(100, 10);
    time.advanceTo(time.nowMs() + 5000);
    statusPoll(st.instruments);
    EXPECT_TRUE(diag.contains("Unable to set DAC level"));
    EXPECT_EQ(questions(), 0);
}

TEST_F(SynthAnswers, StatusTimerPollsOnlyWhileIdleOrEndAndTheTestWindowIsClosed) {
    fit(SynthModel::KX300);
    enableStatusPoll(st.instruments, true);
    struct Case {
        RunState state;
        bool testWindow;
        bool polls;
    };
    // Each case lets 5.1 s pass and checks for a status request. Polling happens only in Idle or
    // End with the test window closed.
    for (auto c : {Case{RunState::Idle, false, true}, Case{RunState::End, false, true},
                   Case{RunState::Dwell, false, false}, Case{RunState::Settle, false, false},
                   Case{RunState::Idle, true, false}}) {
        own(st.run).state = c.state;
        setTestWindowOpen(st.instruments, c.testWindow);
        clearRecords();
        time.advanceTo(time.nowMs() + 5100);
        EXPECT_EQ(count(synthPackets(), "01,03,22,00,04") > 0, c.polls) << int(c.state);
    }
}

TEST_F(SynthAnswers, MissingStatusAnswerWaitsTenMoreDelayUnits) {
    key("synth.silent", "5");
    fit(SynthModel::KX300);
    statusPoll(st.instruments);
    const int64_t answered = time.nowMs();
    // The second poll, answered at once, measures the normal round trip. After 6 s the unit is
    // silent, and the poll that finds no answer takes exactly ten delay units longer.
    statusPoll(st.instruments);
    const int64_t quick = time.nowMs() - answered;
    time.advanceTo(6000);
    const int64_t t0 = time.nowMs();
    statusPoll(st.instruments);
    EXPECT_FALSE(st.instruments.replies().statusReplyArrived);
    EXPECT_EQ(time.nowMs() - t0 - quick, 10 * AdapterTransport::kDelayPassMs);
}

TEST_F(SynthAnswers, ShortAnswersAreLoggedNotRead) {
    fit(SynthModel::KX300);
    auto unit = std::make_shared<sim::ByteQueueUnit>();
    adapters.attachUnit(test::kSynthInstance, unit);
    // Neither answer in this read is taken. The first is logged as a short answer, with its bytes
    // in hex.
    unit->queue({0x01, 0x04, 0xC3, 0x00, 0x00, 0x04, 0x01, 0x05, 0xC1, 0, 0, 0, 0x04});
    pollSynthAnswers(st.instruments);
    EXPECT_FALSE(st.instruments.replies().statusReplyArrived);
    EXPECT_FALSE(st.instruments.replies().levelReplyArrived);
    EXPECT_TRUE(diag.contains("Short Answer : 01,04,C3,00,00,04"));
}

// While the engineering test window is open every raw block a poll reads shows in its memo, 32
// bytes a line; while it is closed none does.
TEST_F(SynthAnswers, RawBlocksReachTheTestWindowMemoOnlyWhileItIsOpen) {
    fit(SynthModel::KX300);
    const EngineeringBench& bench = own(st.lifecycle).bench;
    // Sends the status request, waits five delay units, then reads whatever arrived.
    const auto askStatus = [&] {
        sendSynthPacket(st.instruments, st.instruments.link().synthCommands().statusRequest());
        delayUnits(st.instruments, 5, true);
        pollSynthAnswers(st.instruments);
    };
    const uint64_t before = bench.memoAdded;
    askStatus();
    EXPECT_EQ(bench.memoAdded, before);

    setTestWindowOpen(st.instruments, true);
    askStatus();
    // One status read adds two memo lines, each 32 bytes written as two hex digits and a comma.
    // The answer is still decoded as usual.
    ASSERT_EQ(bench.memoAdded, before + 2);
    const std::string first = bench.memo[bench.memo.size() - 2], second = bench.memo.back();
    EXPECT_TRUE(first.starts_with("01,")) << first; // the status answer leads the block
    EXPECT_EQ(first.size(), 32u * 3);
    EXPECT_EQ(second.size(), 32u * 3);
    EXPECT_TRUE(st.instruments.replies().statusReplyArrived) << "the answer was read as well";

    setTestWindowOpen(st.instruments, false);
    askStatus();
    // Once the window is closed again, the memo count stops growing.
    EXPECT_EQ(bench.memoAdded, before + 2);
}

} // namespace
