/*
 * Tests how frequency setting and amplifier selection reach the KX200 and KX300 synthesiser models
 * and the Orvid unit, using test::Instruments with simulated units that record packets as hex
 * text, output line bits and wire timing. Each test fits a model, clears the records, makes one or
 * more instrument calls and compares the packets sent, the lines set, the simulated unit's tuned
 * frequency, the amplifier selection and the operator messages. Loops build a fresh Instruments
 * per case so no routing or band state carries over between cases.
 */
#include "engine/setup/setup_writes.h"
#include "instruments_fixture.h"

using vx::sim::SynthModel;
using namespace vx;

namespace {

constexpr uint32_t kLine9 = 1u << 9, kLine10 = 1u << 10, kLine11 = 1u << 11;

// Mixes Instruments into the gtest fixture so tests reach st, op, synth and the record helpers
// directly.
struct FrequencyCommands : ::testing::Test, test::Instruments {};

// Tolerance 0.128 is half the KX200's 0.256 MHz step. No Orvid packet is sent because no amplifier
// change is needed at 100 MHz.
TEST_F(FrequencyCommands, Kx200At100MHzSendsTheWordWithLine10Only) {
    fit(SynthModel::KX200);
    clearRecords();
    setFrequency(st.instruments, 100, frequencyPlan(st.setup));
    const std::string packet = "01,07,40,15,5D,00,00,00,04";
    EXPECT_EQ(synthPackets(), std::vector<std::string>{packet});
    EXPECT_EQ(linesAt(packet) & (kLine9 | kLine10), kLine10);
    EXPECT_TRUE(orvidPackets().empty());
    EXPECT_NEAR(synth->frequencyMHz(), 100, 0.128);
}

TEST_F(FrequencyCommands, Kx200At1000MHzSelectsAnAmplifierByTheScansTop) {
    // finish and customTop set the scan's top; a top of 1000 gives one routing packet, while a
    // finish of 2000 or a custom point of 1100 gives the other.
    struct Case {
        float finish;
        float customTop;
        const char* routing;
    };
    for (auto c : {Case{1000, 0, "01,03,40,02,04"}, Case{2000, 0, "01,03,40,03,04"},
                   Case{1000, 1100, "01,03,40,03,04"}}) {
        test::Instruments in;
        own(in.st.setup).values.finishFrequency = c.finish;
        own(in.st.setup).values.customPoints[7].frequency = c.customTop;
        in.fit(SynthModel::KX200);
        in.clearRecords();
        setFrequency(in.st.instruments, 1000, frequencyPlan(in.st.setup));
        const std::string packet = "01,07,40,23,18,FF,00,00,04"; // word 8984
        ASSERT_GE(in.synthPackets().size(), 2u);
        EXPECT_EQ(in.synthPackets()[0], packet);
        EXPECT_EQ(in.linesAt(packet) & (kLine9 | kLine10), kLine10);
        // RF off before the relays move, then the routing and the check of it.
        EXPECT_EQ(in.synthPackets()[1], "01,0B,41,81,FF,00,00,00,00,00,00,00,04");
        EXPECT_EQ(in.orvidPackets(), (std::vector<std::string>{c.routing, "01,03,21,00,04"}))
            << c.finish;
        EXPECT_TRUE(in.op.texts().empty()) << in.op.texts().front();
    }
}

// Each case clears the records first, so element 0 is that case's frequency packet. Between 1500
// and 1500.5 kLine10 drops while kLine9 stays set.
TEST_F(FrequencyCommands, Kx200BandsAboveTheMixingRange) {
    fit(SynthModel::KX200);
    struct Case {
        double f;
        const char* packet;
        uint32_t lines;
    };
    // 1200 / 0.256 is 4687.5 as a float: the half goes to the even 4688. 3000 is the top.
    for (auto c : {Case{1200, "01,07,40,12,50,FF,00,00,04", kLine9 | kLine10},
                   Case{1500, "01,07,40,16,E3,FF,00,00,04", kLine9 | kLine10},
                   Case{1500.5, "01,07,40,16,E5,FF,00,00,04", kLine9},
                   Case{3000, "01,07,40,2D,C7,FF,00,00,04", kLine9}}) {
        clearRecords();
        setFrequency(st.instruments, c.f, frequencyPlan(st.setup));
        ASSERT_FALSE(synthPackets().empty());
        EXPECT_EQ(synthPackets()[0], c.packet) << c.f;
        EXPECT_EQ(linesAt(c.packet) & (kLine9 | kLine10), c.lines) << c.f;
    }
}

// The KX300 sends a band packet ahead of the frequency packet, and its first packet differs
// between 100 and 1000 MHz. Tolerances 0.25 and 0.125 match the step rule in the round-trip test
// below.
TEST_F(FrequencyCommands, Kx300At100And1000MHz) {
    fit(SynthModel::KX300);
    clearRecords();
    setFrequency(st.instruments, 100, frequencyPlan(st.setup));
    EXPECT_EQ(synthPackets(),
              (std::vector<std::string>{"01,03,44,00,04",
                                        "01,0D,43,2C,CC,CC,CD,01,80,31,21,8C,71,00,04"}));
    EXPECT_NEAR(synth->frequencyMHz(), 100, 0.25);

    clearRecords();
    setFrequency(st.instruments, 1000, frequencyPlan(st.setup));
    const auto sent = synthPackets();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "01,03,44,01,04");
    EXPECT_EQ(sent[1], "01,0D,43,2C,CC,CC,CD,00,FA,01,21,CE,41,FF,04");
    EXPECT_NEAR(synth->frequencyMHz(), 1000, 0.125);
    EXPECT_EQ(st.instruments.link().amplifierSelection(), 2);
}

// Only SingleFrequency mode routes an amplifier below 1000 MHz at once. Selecting None before the
// Standard case undoes that routing so the empty Orvid record is meaningful.
TEST_F(FrequencyCommands, Kx300SingleFrequencyBelow1000UsesAmplifier1) {
    fit(SynthModel::KX300);
    own(st.setup).mode = TestMode::SingleFrequency;
    clearRecords();
    setFrequency(st.instruments, 500, frequencyPlan(st.setup));
    EXPECT_EQ(orvidPackets(), (std::vector<std::string>{"01,03,40,02,04", "01,03,21,00,04"}));
    // Other modes leave the routing below 1000 MHz to the run's start.
    own(st.setup).mode = TestMode::Standard;
    selectAmplifier(st.instruments, Amplifier::None);
    clearRecords();
    setFrequency(st.instruments, 500, frequencyPlan(st.setup));
    EXPECT_TRUE(orvidPackets().empty());
}

// The unit re-tunes its output stage when the band byte changes: nine delay units more.
TEST_F(FrequencyCommands, BandChangeCostsNineDelayUnits) {
    for (auto model : {SynthModel::KX200, SynthModel::KX300}) {
        test::Instruments in;
        in.fit(model);
        // Tunes to from untimed, then times only the move to to. 100 to 120 is the same-band
        // baseline, so subtracting it isolates the band change in each direction.
        auto duration = [&](double from, double to) {
            setFrequency(in.st.instruments, from, frequencyPlan(in.st.setup));
            const int64_t t0 = in.time.nowMs();
            setFrequency(in.st.instruments, to, frequencyPlan(in.st.setup));
            return in.time.nowMs() - t0;
        };
        const int64_t same = duration(100, 120);
        const int64_t down = duration(300, 100);
        const int64_t up = duration(100, 300);
        EXPECT_EQ(down - same, 9 * AdapterTransport::kDelayPassMs);
        EXPECT_EQ(up - same, 9 * AdapterTransport::kDelayPassMs);
    }
}

TEST_F(FrequencyCommands, SingleFrequencyAbove1000TakesAmplifier2WhateverTheScansFinish) {
    for (auto model : {SynthModel::KX200, SynthModel::KX300}) {
        test::Instruments in;
        own(in.st.setup).values.finishFrequency = 1040; // a standard scan that amplifier 1 covers
        in.fit(model);
        own(in.st.setup).mode = TestMode::SingleFrequency;
        in.clearRecords();
        // In SingleFrequency mode 1234.5678 selects 3 even though the finish of 1040 would suit
        // amplifier 1 in a standard scan.
        EXPECT_TRUE(setFrequency(in.st.instruments, 1234.5678, frequencyPlan(in.st.setup)));
        EXPECT_EQ(in.st.instruments.link().amplifierSelection(), 3);
        // The standard rule is unchanged: that scan keeps amplifier 1 above 1000 MHz.
        own(in.st.setup).mode = TestMode::Standard;
        EXPECT_TRUE(setFrequency(in.st.instruments, 1020, frequencyPlan(in.st.setup)));
        EXPECT_EQ(in.st.instruments.link().amplifierSelection(), 2);
    }
}

// The warning names the mode ("Start" or "Single") and the model's floor (30.0 or 20.0).
// setFrequency returns true only when packets went out. A value just 0.05 above 3000 is still
// refused.
TEST_F(FrequencyCommands, OutOfRangeFrequenciesAreWarnedAndRefused) {
    struct Case {
        SynthModel model;
        TestMode mode;
        double f;
        std::vector<std::string> texts;
        size_t packets;
    };
    const std::vector<Case> cases = {
        {SynthModel::KX200,
         TestMode::Standard,
         25,
         {"Start Frequency Less than   30.0 MHz.", "Frequency too Low"},
         0},
        {SynthModel::KX200,
         TestMode::SingleFrequency,
         25,
         {"Single Frequency Less than   30.0 MHz.", "Frequency too Low"},
         0},
        {SynthModel::KX200, TestMode::Standard, 3000.5, {"Frequency too High"}, 0},
        // The KX300 synthesiser reaches down to 3 MHz: warned, then sent.
        {SynthModel::KX300,
         TestMode::PreScanSingleFrequency,
         10,
         {"Single Frequency Less than   20.0 MHz."},
         2},
        {SynthModel::KX300,
         TestMode::Standard,
         2,
         {"Start Frequency Less than   20.0 MHz.", "Frequency too Low"},
         0},
        {SynthModel::KX300, TestMode::Standard, 3500, {"Frequency too High"}, 0},
        {SynthModel::KX300, TestMode::Standard, 3000.05, {"Frequency too High"}, 0},
    };
    for (const auto& c : cases) {
        test::Instruments in;
        in.fit(c.model);
        own(in.st.setup).mode = c.mode;
        in.clearRecords();
        EXPECT_EQ(setFrequency(in.st.instruments, c.f, frequencyPlan(in.st.setup)), c.packets > 0)
            << c.f;
        EXPECT_EQ(in.op.texts(), c.texts) << c.f;
        EXPECT_EQ(in.synthPackets().size(), c.packets) << c.f;
    }
}

// Every frequency of each model's range, sent by the program and decoded by the unit, lands
// within the unit's frequency step.
TEST_F(FrequencyCommands, RoundTripsAcrossEachModelsRange) {
    struct Case {
        SynthModel model;
        double from;
    };
    for (auto c : {Case{SynthModel::KX200, 29.97}, Case{SynthModel::KX300, 19.97}}) {
        test::Instruments in;
        in.fit(c.model);
        int checked = 0;
        // The stride grows with f: 7.31+0.004*30 ≈ 7.4 at the bottom and 7.31+0.004*3000 = 19.31
        // near the top, giving over 200 points per model. 3000 itself is tuned after the loop
        // because the stride can pass over it.
        for (double f = c.from; f <= 3000.0; f += 7.31 + f * 0.004) {
            // The float is what gets sent, so the check compares against the same rounded value.
            setFrequency(in.st.instruments, float(f), frequencyPlan(in.st.setup));
            // KX200 steps 0.256 MHz everywhere; KX300 steps 0.125 in (800, 1600] and 0.25
            // elsewhere.
            const double step = c.model == SynthModel::KX200 ? 0.256
                                : f > 800 && f <= 1600       ? 0.125
                                                             : 0.25;
            ASSERT_NEAR(in.synth->frequencyMHz(), double(float(f)), step) << f;
            ++checked;
        }
        setFrequency(in.st.instruments, 3000, frequencyPlan(in.st.setup));
        EXPECT_NEAR(in.synth->frequencyMHz(), 3000, 0.256);
        EXPECT_GT(checked, 200);
        EXPECT_TRUE(in.op.texts().empty());
        // Zero rejected packets means the unit decoded every packet the loop sent.
        EXPECT_EQ(in.synth->rejectedPackets(), 0);
    }
}

// While a link fault stands the unit is never given a target to level to.
TEST_F(FrequencyCommands, DriveCommandWithoutTargetOrDriveWhileALinkFaultStands) {
    struct Case {
        SynthModel model;
        const char* packet;
    };
    // Neither target nor drive: the unit neither levels nor holds with the output routed blind.
    for (auto c : {Case{SynthModel::KX200, "01,0B,41,80,FF,00,00,00,00,00,00,00,04"},
                   Case{SynthModel::KX300, "01,0E,41,80,FF,00,05,00,00,00,00,00,00,00,00,04"}}) {
        test::Instruments in;
        in.fit(c.model);
        // The fault is reported before clearing the records, so only the drive command's packet is
        // recorded. That packet carries neither the target nor the drive.
        reportLinkFault(in.st.instruments, FaultOrvidRange, 1);
        in.clearRecords();
        sendDriveCommand(in.st.instruments, {DriveCommand::kLevelFirst, 0x1234, 0, 0x0ABC, 5, 0});
        EXPECT_EQ(in.synthPackets(), std::vector<std::string>{c.packet});
        EXPECT_EQ(in.synth->rejectedPackets(), 0);
        // The command kept for a resend still holds the target and the drive.
        EXPECT_EQ(in.st.instruments.frequency().lastDrive.target, 0x0ABC);
        EXPECT_EQ(in.st.instruments.frequency().lastDrive.drive, 0x1234);
    }
}

TEST_F(FrequencyCommands, SelectAmplifierThroughTheOrvidUnit) {
    fit(SynthModel::KX300);
    ASSERT_EQ(st.instruments.link().amplifierSelection(), 1);
    clearRecords();
    bool busyDuringSwitch = false;
    // A timed callback samples the busy cursor 1000 ms in, during the switch; afterwards the
    // cursor must be off again.
    time.at(time.nowMs() + 1000, [&] { busyDuringSwitch = op.busyCursor(); });
    const int64_t t0 = time.nowMs();
    selectAmplifier(st.instruments, Amplifier::Second);
    EXPECT_TRUE(busyDuringSwitch);
    EXPECT_FALSE(op.busyCursor());
    EXPECT_EQ(synthPackets(),
              std::vector<std::string>{"01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04"});
    EXPECT_EQ(orvidPackets(), (std::vector<std::string>{"01,03,40,03,04", "01,03,21,00,04"}));
    // 36 ticks before the routing, 9 more before the check.
    std::vector<int64_t> at;
    // Keeps only the I2C writes to the Orvid unit, whose times are checked in 55 ms ticks.
    for (const auto& e : adapters.wireLog())
        if (e.instance == test::kOrvidInstance && e.kind == sim::WireEvent::Kind::I2cWrite)
            at.push_back(e.timeMs);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_GE(at[0] - t0, 36 * 55 - 55);
    EXPECT_LE(at[0] - t0, 37 * 55);
    EXPECT_GE(at[1] - at[0], 8 * 55);
    EXPECT_LE(at[1] - at[0], 10 * 55);
    EXPECT_EQ(orvid->routingAt(time.nowMs()), 3);
    EXPECT_TRUE(op.texts().empty());

    clearRecords();
    // Asking again for the amplifier already selected sends nothing to either unit.
    selectAmplifier(st.instruments, Amplifier::Second);
    EXPECT_TRUE(synthPackets().empty());
    EXPECT_TRUE(orvidPackets().empty());
}

TEST_F(FrequencyCommands, SelectAmplifierAsksTheOperatorWithoutAnOrvidUnit) {
    // Fitted without an Orvid unit, so changes go to the operator as prompts. The repeated First
    // gives no second prompt, and the three changes each send the same RF-off packet once.
    fit(SynthModel::KX200, false);
    clearRecords();
    selectAmplifier(st.instruments, Amplifier::First);
    selectAmplifier(st.instruments, Amplifier::First);
    selectAmplifier(st.instruments, Amplifier::Second);
    selectAmplifier(st.instruments, Amplifier::None);
    EXPECT_EQ(op.texts(),
              (std::vector<std::string>{"Connect Power Amplifier 1", "Connect Power Amplifier 2",
                                        "Disconnect Power Amplifiers"}));
    EXPECT_EQ(count(synthPackets(), "01,0B,41,81,FF,00,00,00,00,00,00,00,04"), 3);
}

TEST_F(FrequencyCommands, NoAmStateByModel) {
    for (auto model : {SynthModel::KX200, SynthModel::KX300}) {
        test::Instruments in;
        in.fit(model);
        setOutputLine(in.st.instruments, OutputLine::AmSelect, true);
        if (model == SynthModel::KX300)
            setOutputLine(in.st.instruments, OutputLine::AmSelect, false);
        applyNoAmState(in.st.instruments);
        EXPECT_EQ(bool(in.adapters.outputLines(test::kSynthInstance) & kLine11),
                  model == SynthModel::KX300);
        EXPECT_EQ(in.synth->modulation(), sim::SynthUnit::Modulation::None);
    }
}

} // namespace
