/*
 * Exercises the simulated KX synthesiser unit: how it decodes the KX200, KX100 and KX300 frequency
 * commands, how its level loop drives the field toward a probe target, its status bits for faults
 * and range, and answer quirks injected by scenario keys. Each test builds a Bench holding an
 * RfPath shared with the unit, the unit, a Wire and a millisecond clock that starts at 1000. tune
 * routes the path and sends the frequency, drive sends a drive command and returns the last
 * answer, and settle polls the status until the settled pattern appears. The packet builders come
 * from the shared wire helpers.
 */
#include "units_wire.h"
#include "virtual/synth_unit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace units_test;
using vx::sim::RfPath;
using vx::sim::SynthModel;
using vx::sim::SynthUnit;
using vx::sim::UnitScenario;

namespace {

// Starts from the given model and layers the keys on top. Any key that is not applied fails the
// current test with the parser's error.
UnitScenario scenario(SynthModel model,
                      std::initializer_list<std::pair<const char*, const char*>> keys = {}) {
    UnitScenario s;
    s.synthModel = model;
    std::string error;
    for (auto [k, v] : keys)
        EXPECT_EQ(vx::sim::applyUnitScenarioKey(s, k, v, error), vx::sim::KeyResult::Applied)
            << error;
    return s;
}

// Converts a field in V/m at frequency f into the probe count the unit should report: the probe
// voltage times counts per volt, rounded to the nearest integer.
unsigned targetCount(double field, double f) {
    return unsigned(
        std::lround(vx::sim::probe::voltage(field, f) * vx::sim::probe::kCountsPerVolt));
}

// A synthesiser unit on its bench: the amplifier routing the program would choose, the clock in ms.
struct Bench {
    // kx300 selects between the two command and answer layouts used by tune, drive and the word
    // accessors.
    explicit Bench(const UnitScenario& s)
        : path(std::make_shared<RfPath>()), unit(s, path), wire(unit) {
        kx300 = s.synthModel == SynthModel::KX300;
    }
    // Disconnects the path now and reconnects it 100 ms later, to amplifier 1 below 1000 MHz and
    // to amplifier 2 from 1000 MHz, so 999.9 goes to amplifier 1 and 1000 to amplifier 2. The
    // KX300 then gets its packets 44 ms apart. The other models get their output lines first and
    // then one packet.
    void tune(double f) {
        path->route(RfPath::kDisconnected, now);
        path->route(f < 1000 ? RfPath::kAmplifier1 : RfPath::kAmplifier2, now + 100);
        if (kx300) {
            for (auto& p : kx300Frequency(f)) wire.send(p, now), now += 44;
        } else {
            auto c = kx200Frequency(f);
            unit.outputLines(c.lines, now);
            wire.send(c.packet, now);
            now += 44;
        }
    }
    // Waits 44 ms after sending before reading. When the unit stays silent it returns a default
    // Answer with code 0, which later tests use to detect a missing reply.
    Answer drive(const std::string& code, unsigned target, unsigned dac = 0) {
        wire.send(driveCommand(kx300, code, dac, target), now);
        now += 44;
        auto got = wire.read(now);
        return got.empty() ? Answer{} : got.back();
    }
    Answer level() { return wire.ask("01,03,21,00,04", 0xC1, now); }
    // Probe count and drive value sit at words 13 and 7 in the KX300 reply, and at 10 and 6
    // otherwise.
    unsigned fieldProbeCount(const Answer& a) const { return a.word(kx300 ? 13 : 10); }
    unsigned driveValue(const Answer& a) const { return a.word(kx300 ? 7 : 6); }
    // Polls the status every 100 ms until settled; returns the time it took, or -1.
    int64_t settle(int64_t limitMs = 5000) {
        const int64_t t0 = now;
        while (now - t0 < limitMs) {
            const uint8_t s = wire.status(now);
            if ((s & 0x30) == 0x20) return now - t0;
            now += 100 - 216 % 100;
        }
        return -1;
    }

    std::shared_ptr<RfPath> path;
    SynthUnit unit;
    Wire wire;
    bool kx300;
    int64_t now = 1000;
};

} // namespace

TEST(SynthFrequency, DecodesTheProgramsVectors) {
    // KX200 at 100 MHz: line 9 clear, line 10 set, word 0x155D.
    Bench kx200(scenario(SynthModel::KX200));
    kx200.unit.outputLines(1u << 10, 0);
    kx200.wire.send("01,07,40,15,5D,00,00,00,04", 0);
    EXPECT_NEAR(kx200.unit.frequencyMHz(), 100.0, 0.128);
    // KX200 at 1000 MHz: word 8984, still on the lower scheme.
    kx200.wire.send("01,07,40,23,18,FF,00,00,04", 10);
    EXPECT_NEAR(kx200.unit.frequencyMHz(), 1000.0, 0.128);

    Bench kx300(scenario(SynthModel::KX300));
    // The KX300 takes a band-select command before each frequency packet, band 0 here and 1 for
    // 1000 MHz. Its result is checked exactly, whereas the KX200 word only comes within 0.128 MHz.
    kx300.wire.send("01,03,44,00,04", 0);
    kx300.wire.send("01,0D,43,2C,CC,CC,CD,01,80,31,21,8C,71,00,04", 1);
    EXPECT_DOUBLE_EQ(kx300.unit.frequencyMHz(), 100.0);
    kx300.wire.send("01,03,44,01,04", 2);
    kx300.wire.send("01,0D,43,2C,CC,CC,CD,00,FA,01,21,CE,41,FF,04", 3);
    EXPECT_DOUBLE_EQ(kx300.unit.frequencyMHz(), 1000.0);
    EXPECT_EQ(kx300.unit.rejectedPackets(), 0);
}

TEST(SynthFrequency, FollowsEachModelAcrossItsRangeWithinOneStep) {
    for (auto model : {SynthModel::KX200, SynthModel::KX100, SynthModel::KX300}) {
        Bench b(scenario(model));
        const double lowest = model == SynthModel::KX300 ? 3.0 : 29.97;
        for (double f = lowest; f <= 3000.0; f += 3.17) {
            b.tune(f);
            // Half a step is allowed: 0.256 MHz for the KX200 and KX100, and for the KX300 0.125
            // MHz above 800 and up to 1600 MHz, 0.25 MHz elsewhere. For example, the KX300 at 1000
            // MHz must come within 0.0625 MHz plus 1e-6.
            const double step = model != SynthModel::KX300 ? 0.256
                                : (f > 800 && f <= 1600)   ? 0.125
                                                           : 0.25;
            ASSERT_NEAR(b.unit.frequencyMHz(), f, step / 2 + 1e-6)
                << "model " << int(model) << " at " << f;
        }
        // Band and amplifier edges are hit directly, since a sweep in 3.17 MHz steps passes them
        // by, with one tolerance of 0.13 MHz.
        for (double f : {200.0, 800.0, 999.9, 1000.0, 1000.1, 1500.0, 1500.1, 1600.0, 3000.0}) {
            b.tune(f);
            EXPECT_NEAR(b.unit.frequencyMHz(), f, 0.13) << f;
        }
        EXPECT_EQ(b.unit.rejectedPackets(), 0);
    }
}

TEST(SynthFrequency, Kx200WithoutItsBandLinesGivesNoOutput) {
    Bench b(scenario(SynthModel::KX200));
    b.unit.outputLines(1u << 9, 0); // the band above 1500 MHz, but a word for 100 MHz
    b.wire.send("01,07,40,15,5D,00,00,00,04", 0);
    // A frequency of 0.0 means no output; the word and the band lines disagree here.
    EXPECT_EQ(b.unit.frequencyMHz(), 0.0);
    b.unit.outputLines(0, 10);
    EXPECT_EQ(b.unit.frequencyMHz(), 0.0);
}

// The KX300's word carrying N has bit 21 when the VCO is to run above 3100 MHz (N = 12400). The
// sender decides from the unrounded frequency, so N = 12400 comes with the bit or without it.
struct VcoCase {
    const char* name;
    int band; // d of the band-select command
    int n;
    bool vcoBit;
    double f; // what the unit then makes; 0: nothing (the PLL does not lock)
};

// Each VcoCase runs as its own test, named by its name field.
class Kx300VcoBit : public ::testing::TestWithParam<VcoCase> {};

TEST_P(Kx300VcoBit, LocksOnlyWithTheBitTheCommandDefines) {
    const VcoCase c = GetParam();
    Bench b(scenario(SynthModel::KX300));
    // 0x200000 is bit 21, added on top of the PLL word for N.
    const uint32_t word = pll(c.n) + (c.vcoBit ? 0x200000 : 0);
    // Band 0 below 625 MHz: N rides in W2; bands 1 and 2: in W1.
    const uint32_t w1 = c.band == 0 ? 0x018031 : word, w2 = c.band == 0 ? word : 0x21CE41;
    b.wire.send("01,03,44,0" + std::to_string(c.band) + ",04", 0);
    // W1 and W2 go out as three bytes each, and the band byte 00 after them marks a frequency
    // command.
    b.wire.send("01,0D,43,2C,CC,CC,CD," + word3(w1) + "," + word3(w2) + ",00,04", 1);
    EXPECT_DOUBLE_EQ(b.unit.frequencyMHz(), c.f);
    EXPECT_EQ(b.unit.rejectedPackets(), 0);
}

// N = 12400 locks with or without the bit. 12399 with the bit and 12401 without it do not lock and
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, Kx300VcoBit,
    ::testing::Values(VcoCase{"At25WithoutBit", 0, 12400, false, 25.0}, // 24.875 to 25 MHz
                      VcoCase{"Above25WithBit", 0, 12400, true, 25.0},  // 25.001 MHz
                      VcoCase{"Below25WithBit", 0, 12399, true, 0},
                      VcoCase{"Above25WithoutBit", 0, 12401, false, 0},
                      VcoCase{"At1550WithoutBit", 1, 12400, false, 1550.0},
                      VcoCase{"Above1550WithBit", 1, 12400, true, 1550.0}, // 1550.001 MHz
                      VcoCase{"Below1550WithBit", 1, 12399, true, 0},
                      VcoCase{"Above1550WithoutBit", 1, 12401, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynthLevel, SettlesToTheTargetInEachLayout) {
    for (auto model : {SynthModel::KX200, SynthModel::KX300}) {
        for (double f : {80.0, 500.0, 1800.0}) {
            Bench b(scenario(model));
            b.tune(f);
            // Three frequencies across both amplifiers at 10 V/m, in both layouts. A code 80 drive
            // must be acknowledged with 0xC1 and show levelling 20 ms later.
            const unsigned target = targetCount(10.0, f);
            const Answer ack = b.drive("80", target);
            EXPECT_EQ(ack.code, 0xC1);
            b.now += 20;
            const uint8_t first = b.wire.status(b.now);
            EXPECT_EQ(first & 0x30, 0x10) << "levelling, not yet settled";
            const int64_t took = b.settle();
            ASSERT_GE(took, 0) << "model " << int(model) << " at " << f;
            // took + 236 >= 300 asks for at least 64 ms. With 84 ms polls, that means the first
            // poll must not already read settled.
            EXPECT_GE(took + 236, 300);
            EXPECT_LE(took, 1500);
            const Answer r = b.level();
            ASSERT_EQ(r.code, 0xC1);
            EXPECT_NEAR(double(b.fieldProbeCount(r)), target, target * 0.02);
            EXPECT_GT(b.driveValue(r), 0u);
            EXPECT_NEAR(b.unit.fieldVm(b.now), 10.0, 0.3);
        }
    }
}

TEST(SynthLevel, NeverOvershootsTheSetPoint) {
    // An overshoot would expose the EUT to more than the test level.
    for (double field : {1.0, 10.0, 30.0}) {
        Bench b(scenario(SynthModel::KX300));
        b.tune(250);
        b.drive("80", targetCount(field, 250));
        double highest = 0;
        // Samples the field every 10 ms for 2 s. The peak must stay under 4 % above the set field,
        // and the final value must be no more than 3 % below it.
        for (int i = 0; i < 200; ++i) highest = std::max(highest, b.unit.fieldVm(b.now += 10));
        EXPECT_LT(highest, field * 1.04) << field;
        EXPECT_GT(b.unit.fieldVm(b.now), field * 0.97) << field;
    }
}

TEST(SynthLevel, Kx300ReplyCarriesTheRangeByte) {
    Bench b(scenario(SynthModel::KX300));
    b.tune(1200);
    b.drive("80", targetCount(5, 1200));
    b.settle();
    const Answer r = b.level();
    EXPECT_EQ(r.p.size(), 16u);
    EXPECT_EQ(r.p[6] & 0x1F, 3); // the output stage from 1000 MHz
}

TEST(SynthLevel, HoldAndDwellCodes) {
    Bench b(scenario(SynthModel::KX300));
    b.tune(300);
    const unsigned target = targetCount(8, 300);
    b.drive("80", target);
    ASSERT_GE(b.settle(), 0);
    // The drive value the loop reached is passed as the DAC value to the dwell commands that
    // follow.
    const unsigned dac = b.driveValue(b.level());

    // Dwell with 20 Hz pulse, loop closed: still settled at the same level.
    b.drive("23", target, dac);
    EXPECT_EQ(b.unit.modulation(), SynthUnit::Modulation::Pulse20Hz);
    EXPECT_EQ(b.unit.levelMode(), SynthUnit::LevelMode::Levelling);
    EXPECT_GE(b.settle(), 0);
    // Open-loop dwell (pre-scanned) holds the drive it is given.
    b.drive("42", target, dac);
    EXPECT_EQ(b.unit.levelMode(), SynthUnit::LevelMode::Hold);
    EXPECT_EQ(b.unit.modulation(), SynthUnit::Modulation::Pulse1Hz);
    ASSERT_GE(b.settle(), 0);
    EXPECT_NEAR(double(b.fieldProbeCount(b.level())), target, target * 0.03);
    // 81 with all zeros switches the output off.
    b.drive("81", 0, 0);
    // After 300 ms the drive must read 0, the probe must be under 10 counts and the 0x30 bits must
    // be clear.
    b.now += 300;
    const Answer off = b.level();
    EXPECT_EQ(b.driveValue(off), 0u);
    EXPECT_LT(b.fieldProbeCount(off), 10u);
    EXPECT_EQ(b.wire.status(b.now) & 0x30, 0);
}

TEST(SynthLevel, AmFollowsLine11OfEachModel) {
    Bench kx200(scenario(SynthModel::KX200));
    kx200.tune(100);
    kx200.unit.outputLines(kx200.unit.frequencyMHz() > 0 ? (1u << 10) | (1u << 11) : 0, kx200.now);
    kx200.drive("83", targetCount(3, 100));
    EXPECT_EQ(kx200.unit.modulation(), SynthUnit::Modulation::Am);

    Bench kx300(scenario(SynthModel::KX300));
    kx300.tune(100);
    kx300.unit.outputLines(1u << 11, kx300.now); // set = no AM on the KX300
    kx300.drive("83", targetCount(3, 100));
    EXPECT_EQ(kx300.unit.modulation(), SynthUnit::Modulation::None);
}

// Each case makes the set point unreachable in its own way: an amplifier limited below the field
// asked, a KX200 on the wrong amplifier, no amplifier, or an amplifier outside its band. The
// routing is set after tune.
TEST(SynthLevel, UnreachableSetPointAnswersDriveLimit) {
    struct Case {
        const char* name;
        UnitScenario s;
        int routing;
        double f;
    };
    const Case cases[] = {
        {"amplifier maximum", scenario(SynthModel::KX300, {{"amp.maxfield", "5"}}),
         RfPath::kAmplifier1, 500},
        {"wrong amplifier", scenario(SynthModel::KX200), RfPath::kAmplifier2, 500},
        {"disconnected", scenario(SynthModel::KX300), RfPath::kDisconnected, 500},
        {"amplifier 1 above 1050 MHz", scenario(SynthModel::KX300), RfPath::kAmplifier1, 1060},
        {"amplifier 2 below 1000 MHz", scenario(SynthModel::KX300), RfPath::kAmplifier2, 990},
    };
    for (const auto& c : cases) {
        Bench b(c.s);
        b.tune(c.f);
        b.path->route(c.routing, b.now);
        b.drive("80", targetCount(10, c.f));
        bool limit = false;
        // Answers are read every 100 ms for up to 2 s. A 0xD0 answer reports drive limit; after it
        // the status must not read settled and the unit must be in Limit mode.
        for (int i = 0; i < 20 && !limit; ++i) {
            b.now += 100;
            for (auto& a : b.wire.read(b.now)) limit |= a.code == 0xD0;
        }
        EXPECT_TRUE(limit) << c.name;
        EXPECT_NE(b.wire.status(b.now) & 0x30, 0x20) << c.name;
        EXPECT_EQ(b.unit.levelMode(), SynthUnit::LevelMode::Limit) << c.name;
    }
}

TEST(SynthLevel, EachAmplifierLevelsAcrossItsOwnBand) {
    struct Case {
        const char* name;
        UnitScenario s;
        int routing;
        double f, field;
    };
    const Case cases[] = {
        // 4 V/m asked of the 5 V/m-limited amplifier is fine.
        {"below the amplifier maximum", scenario(SynthModel::KX300, {{"amp.maxfield", "5"}}),
         RfPath::kAmplifier1, 500, 4},
        // The program keeps amplifier 1 for a scan that ends at or below 1050 MHz.
        {"amplifier 1 at 1040 MHz", scenario(SynthModel::KX300), RfPath::kAmplifier1, 1040, 10},
        // The KX200 makes 1050.1 and 999.9 MHz of these two: the amplifiers' edges are no cliffs.
        {"amplifier 1 at 1050 MHz", scenario(SynthModel::KX200), RfPath::kAmplifier1, 1050, 10},
        {"amplifier 2 at 1000 MHz", scenario(SynthModel::KX200), RfPath::kAmplifier2, 1000, 10},
    };
    for (const auto& c : cases) {
        Bench b(c.s);
        b.tune(c.f);
        // Routing is set after tuning to the amplifier the case names.
        b.path->route(c.routing, b.now);
        b.drive("80", targetCount(c.field, c.f));
        EXPECT_GE(b.settle(), 0) << c.name;
        EXPECT_NEAR(b.unit.fieldVm(b.now), c.field, c.field * 0.03) << c.name;
    }
}

TEST(SynthStatus, EutFaultByBandFieldAndMoment) {
    // The fault combines a band rule, 400 to 600 MHz at 5, with a moment from 30 to 40 s. Fields
    // of 6 and 8 V/m in the band set status bit 0x01, while 3 V/m and 700 MHz do not.
    Bench b(scenario(SynthModel::KX300, {{"eut.fault", "band:400-600@5, at:30-40"}}));
    struct Step {
        double f, field;
        bool fault;
    };
    for (auto st :
         {Step{500, 8, true}, Step{500, 3, false}, Step{700, 8, false}, Step{400, 6, true}}) {
        b.tune(st.f);
        b.drive("82", targetCount(st.field, st.f));
        ASSERT_GE(b.settle(), 0);
        EXPECT_EQ(b.wire.status(b.now) & 0x01, st.fault ? 1 : 0)
            << st.f << " MHz " << st.field << " V/m";
    }
    b.drive("81", 0, 0); // output off: only the moments remain
    b.now = 29000;
    EXPECT_EQ(b.wire.status(b.now) & 0x01, 0);
    b.now = 30500;
    EXPECT_EQ(b.wire.status(b.now) & 0x01, 1);
    b.now = 41000;
    EXPECT_EQ(b.wire.status(b.now) & 0x01, 0);
}

TEST(SynthStatus, PaFaultAtAMomentAndOverABand) {
    // The band rule sets the PA fault bit 0x02, and input line kPaFaultLine, only while tuned
    // inside 1500-1600 MHz. The moment at:20 sets the bit again at 20001 ms even at 1200 MHz.
    Bench b(scenario(SynthModel::KX300, {{"pa.fault", "at:20, band:1500-1600"}}));
    b.tune(1200);
    EXPECT_EQ(b.wire.status(b.now) & 0x02, 0);
    EXPECT_EQ(b.unit.inputLines(b.now), 0u);
    b.tune(1550);
    EXPECT_EQ(b.wire.status(b.now) & 0x02, 2);
    EXPECT_EQ(b.unit.inputLines(b.now), 1u << SynthUnit::kPaFaultLine);
    b.tune(1200);
    b.now = 20001;
    EXPECT_EQ(b.wire.status(b.now) & 0x02, 2);
}

TEST(SynthStatus, TrippedAmplifierIsReportedNotAnsweredAsDriveLimit) {
    // Tripped from the start over a band: the status and the PA line say so while the loop waits
    // for the amplifier, far longer than a program takes to look at the status.
    Bench b(scenario(SynthModel::KX300, {{"pa.fault", "band:1500-1600, at:10-12"}}));
    b.tune(1550);
    b.drive("80", targetCount(5, 1550));
    const int64_t tripped = b.now;
    bool limit = false;
    // Answers are read every 500 ms for just under 29 s. The loop must go on waiting the whole
    // time and send no drive-limit answer (0xD0).
    while (!limit && b.now - tripped < 29000) {
        b.now += 500;
        for (auto& a : b.wire.read(b.now)) limit |= a.code == 0xD0;
    }
    EXPECT_FALSE(limit);
    EXPECT_EQ(b.wire.status(b.now) & 0x32, 0x12); // PA fault, levelling, not settled
    EXPECT_EQ(b.unit.inputLines(b.now), 1u << SynthUnit::kPaFaultLine);
    // An amplifier that does not recover at all leaves the set point unreachable in the end.
    for (int i = 0; i < 40 && !limit; ++i) {
        b.now += 100;
        for (auto& a : b.wire.read(b.now)) limit |= a.code == 0xD0;
    }
    EXPECT_TRUE(limit);
    EXPECT_EQ(b.unit.levelMode(), SynthUnit::LevelMode::Limit);

    // A trip of two seconds: the loop picks up again afterwards without overshooting.
    Bench c(scenario(SynthModel::KX300, {{"pa.fault", "at:10-12"}}));
    c.tune(500);
    // The drive starts at 9 s so the loop settles before the trip from 10 to 12 s. During the trip
    // the field must fall below 1 V/m; from 12 s it is sampled every 10 ms to check for overshoot.
    c.now = 9000;
    c.drive("80", targetCount(8, 500));
    ASSERT_GE(c.settle(), 0);
    c.now = 10000;
    EXPECT_EQ(c.wire.status(c.now) & 0x02, 2);
    EXPECT_LT(c.unit.fieldVm(c.now + 500), 1.0);
    double highest = 0;
    for (c.now = 12000; c.now < 14000; c.now += 10)
        highest = std::max(highest, c.unit.fieldVm(c.now));
    EXPECT_LT(highest, 8 * 1.04);
    EXPECT_GE(c.settle(), 0);
    EXPECT_NEAR(c.unit.fieldVm(c.now), 8, 8 * 0.03);
}

TEST(SynthStatus, RangeBitsFollowTheCommandedBandAndInjected) {
    // Bits 6 and 7 tell the band the frequency command's band byte selected, whatever frequency
    // the unit made of the word: the program's split is the cell file's, not the unit's.
    struct Case {
        SynthModel model;
        double f, split;
        uint8_t bits;
    };
    // Splits other than the usual one, and frequencies just either side of a split where the
    // unit's rounding crosses it, must still give the bits of the band the command chose.
    for (auto c : {Case{SynthModel::KX200, 150, 200, 0x40}, Case{SynthModel::KX200, 250, 200, 0x80},
                   Case{SynthModel::KX300, 199.999, 200, 0x40}, // made as 200.0 MHz
                   Case{SynthModel::KX200, 200.001, 200, 0x80}, // made as 199.9 MHz
                   Case{SynthModel::KX300, 100, 50, 0x80}, Case{SynthModel::KX300, 300, 400, 0x40},
                   Case{SynthModel::KX300, 1200, 2000, 0x80}}) {
        Bench b(scenario(c.model));
        if (c.model == SynthModel::KX300) {
            for (auto& p : kx300Frequency(c.f, c.split)) b.wire.send(p, b.now);
        } else {
            auto k = kx200Frequency(c.f, c.split);
            b.unit.outputLines(k.lines, b.now);
            b.wire.send(k.packet, b.now);
        }
        EXPECT_EQ(b.wire.status(b.now) & 0xC0, c.bits) << c.f << " MHz, split " << c.split;
    }
    // A band byte that is neither 00 nor FF is not a frequency command.
    Bench odd(scenario(SynthModel::KX300));
    odd.wire.send("01,03,44,00,04", 0);
    odd.wire.send("01,0D,43,2C,CC,CC,CD,01,80,31,21,8C,71,01,04", 0);
    EXPECT_EQ(odd.unit.rejectedPackets(), 1);
    EXPECT_EQ(odd.unit.frequencyMHz(), 0.0);

    // "swapped@60" reports the bits as commanded until 60 s and swapped afterwards: 250 MHz reads
    // 0x80, then 0x40 at 60000 ms. "both" and "none" force 0xC0 and 0x00.
    Bench b(scenario(SynthModel::KX200, {{"synth.rangebits", "swapped@60"}}));
    b.tune(150);
    EXPECT_EQ(b.wire.status(b.now) & 0xC0, 0x40);
    b.tune(250);
    EXPECT_EQ(b.wire.status(b.now) & 0xC0, 0x80);
    b.now = 60000;
    EXPECT_EQ(b.wire.status(b.now) & 0xC0, 0x40);
    for (auto [kind, bits] : {std::pair{"both", 0xC0}, {"none", 0x00}}) {
        Bench c(scenario(SynthModel::KX300, {{"synth.rangebits", kind}}));
        c.tune(100);
        EXPECT_EQ(c.wire.status(c.now) & 0xC0, bits) << kind;
    }
}

TEST(SynthAnswers, VersionAndStartUpCommands) {
    Bench b(scenario(SynthModel::KX300, {{"synth.version", "4.7"}}));
    // Two start-up commands go out before the version request. Neither may be rejected, and the
    // unit must then report remote enabled. The scenario's version 4.7 appears in bytes 6 and 7 of
    // the 0xC0 answer.
    b.wire.send("01,03,31,00,04", b.now);
    b.wire.send("01,03,3E,A5,04", b.now);
    const Answer v = b.wire.ask("01,03,20,00,04", 0xC0, b.now);
    ASSERT_EQ(v.code, 0xC0);
    EXPECT_EQ(v.p[6], 4);
    EXPECT_EQ(v.p[7], 7);
    EXPECT_TRUE(b.unit.remoteEnabled());
    EXPECT_EQ(b.unit.rejectedPackets(), 0);
    // A drive command in the other model's layout is not obeyed.
    b.wire.send(driveCommand(false, "80", 0, 1000), b.now);
    EXPECT_EQ(b.unit.rejectedPackets(), 1);
    EXPECT_EQ(b.unit.levelMode(), SynthUnit::LevelMode::Off);
}

TEST(SynthAnswers, BusyFirstCommandsAndOverATimeSpan) {
    // first:2 makes the first two drive commands here answer 0xC4, with the busycode value in byte
    // 3, and leaves the loop off; the third gets 0xC1. In the span form 10-12, the unit is busy at
    // 10.5 s and no longer at 12 s.
    Bench b(scenario(SynthModel::KX300, {{"synth.busy", "first:2"}, {"synth.busycode", "7"}}));
    b.tune(100);
    for (int i = 0; i < 2; ++i) {
        const Answer a = b.drive("80", 2000);
        EXPECT_EQ(a.code, 0xC4);
        EXPECT_EQ(a.p[3], 7);
        EXPECT_EQ(b.unit.levelMode(), SynthUnit::LevelMode::Off);
    }
    EXPECT_EQ(b.drive("80", 2000).code, 0xC1);

    Bench span(scenario(SynthModel::KX200, {{"synth.busy", "10-12"}}));
    span.tune(100);
    span.now = 10500;
    EXPECT_EQ(span.drive("80", 2000).code, 0xC4);
    span.now = 12000;
    EXPECT_EQ(span.drive("80", 2000).code, 0xC1);
}

TEST(SynthAnswers, SilentFromAMoment) {
    Bench b(scenario(SynthModel::KX300, {{"synth.silent", "5"}}));
    // Before 5 s a status request is answered with 0xC3. From 5000 ms a request leaves nothing to
    // read 500 ms later.
    EXPECT_EQ(b.wire.ask("01,03,22,00,04", 0xC3, b.now).code, 0xC3);
    b.now = 5000;
    b.wire.send("01,03,22,00,04", b.now);
    b.now += 500;
    uint8_t buf[64];
    EXPECT_EQ(b.unit.i2cRead(buf, 64, b.now), 0);
}

TEST(SynthAnswers, LevelRepliesStopFromAMomentWhileStatusGoesOn) {
    Bench b(scenario(SynthModel::KX300, {{"synth.levelsilent", "5"}}));
    b.tune(700);
    EXPECT_EQ(b.drive("80", targetCount(3, 700)).code, 0xC1);
    EXPECT_EQ(b.level().code, 0xC1);
    b.now = 5000;
    // From 5 s only the drive and level replies stop; the status request is still answered with
    // 0xC3.
    EXPECT_EQ(b.drive("82", targetCount(3, 700)).code, 0) << "no reply to the drive command";
    EXPECT_EQ(b.level().code, 0) << "no reply to the level request";
    EXPECT_EQ(b.wire.ask("01,03,22,00,04", 0xC3, b.now).code, 0xC3);
}

TEST(SynthAnswers, SameSeedSameAnswers) {
    auto run = [](const char* seed) {
        Bench b(scenario(SynthModel::KX300, {{"seed", seed}}));
        b.tune(700);
        b.drive("80", targetCount(12, 700));
        b.settle();
        std::vector<unsigned> counts;
        for (int i = 0; i < 5; ++i) counts.push_back(b.fieldProbeCount(b.level()));
        return counts;
    };
    // The same seed must reproduce the probe counts of five level requests exactly, and a
    // different seed must change them.
    EXPECT_EQ(run("42"), run("42"));
    EXPECT_NE(run("42"), run("43"));
}
