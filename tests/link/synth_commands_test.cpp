/*
 * Checks the two synthesiser command sets that synthCommandSet hands out by model number, first
 * through the text packets they build and then through the answers they decode. Each packet is
 * compared as comma-separated hex pairs, where the second pair counts the bytes after it. For
 * example, "01,03,22,00,04" has 3. The KX300 drive packet's 0x0E is three more than the KX200's
 * 0x0B because it carries three extra bytes. The encoding cases show how each model lays out drive
 * fields, band bytes and output lines, and the decoding cases pass raw byte vectors through a
 * helper and check which variant alternative comes back.
 */
#include "link/synth_commands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

namespace {

// Both references are taken once at namespace scope, so every test below uses the same two set
// objects the factory returns.
const SynthCommandSet& kx200 = synthCommandSet(2);
const SynthCommandSet& kx300 = synthCommandSet(3);

TEST(SynthCommands, ModelChoosesTheSet) {
    // Only model 3 yields the KX300 set. Models 0, 2 and 4 all fall to the KX200 family rather
    // than failing.
    EXPECT_NE(dynamic_cast<const Kx300CommandSet*>(&synthCommandSet(3)), nullptr);
    for (uint8_t model : {0, 2, 4})
        EXPECT_NE(dynamic_cast<const Kx200CommandSet*>(&synthCommandSet(model)), nullptr);
}

TEST(SynthCommands, RequestsAreTheSameForBothModels) {
    for (const SynthCommandSet* set : {&kx200, &kx300}) {
        // These fixed requests must be the same for both models; the differences lie only in
        // drive, tuning, output lines and decoding.
        EXPECT_EQ(set->versionRequest(), "01,03,20,00,04");
        EXPECT_EQ(set->statusRequest(), "01,03,22,00,04");
        EXPECT_EQ(set->levelRequest(false), "01,03,21,00,04");
        EXPECT_EQ(set->levelRequest(true), "01,03,21,01,04");
        EXPECT_EQ(set->initialise(), "01,03,31,00,04");
        EXPECT_EQ(set->remoteEnable(), "01,03,3E,A5,04");
    }
}

TEST(SynthCommands, DriveCommandsByPurpose) {
    struct Case {
        DriveCommand built, expected;
    };
    // DriveCommand compares field by field as {code, first word, second word, third word, range,
    // spare}. hold and levelFrom carry the first word and the range, outputOff is all zero with
    // code 0x81, and dwell leaves the second word and the spare at zero.
    const Case cases[] = {
        {DriveCommand::level(700, true), {0x80, 0, 0, 700, 0, 0}},
        {DriveCommand::level(700, false), {0x82, 0, 0, 700, 0, 0}},
        {DriveCommand::levelFrom(700, 1234, 3), {0x82, 1234, 0, 700, 3, 0}},
        {DriveCommand::hold(1234, 700, 3), {0x81, 1234, 0, 700, 3, 0}},
        {DriveCommand::outputOff(), {0x81, 0, 0, 0, 0, 0}},
        {DriveCommand::dwell(2, true, 1234, 700, 3), {0x23, 1234, 0, 700, 3, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << int(c.expected.code);
}

TEST(SynthCommands, DwellCodeByModulationAndLoop) {
    struct Case {
        int modulation;
        bool closedLoop;
        uint8_t code;
    } cases[] = {
        {0, true, 0x83}, {1, true, 0x43},  {2, true, 0x23},  {2, false, 0x22},
        {3, true, 0x13}, {3, false, 0x12}, {4, true, 0x83},  {4, false, 0x82},
        {5, true, 0x83}, {6, true, 0x01},  {6, false, 0x00}, {-1, false, 0x00},
    };
    // Closed loop adds 1 to the code for modulations 2, 3, 4 and 6. Modulations 0, 4 and 5 give
    // 0x83 closed loop, and an out-of-range modulation such as -1 gives 0x00, the same as 6 open
    // loop.
    for (const auto& c : cases)
        EXPECT_EQ(DriveCommand::dwellCode(c.modulation, c.closedLoop), c.code)
            << c.modulation << " " << c.closedLoop;
}

TEST(SynthCommands, DriveLayoutByModel) {
    struct Case {
        const SynthCommandSet* set;
        DriveCommand command;
        const char* packet;
    } cases[] = {
        // The KX200 family has no place for the range and spare bytes.
        {&kx200, {0x80, 0x1234, 0x5678, 0x0ABC, 5, 9}, "01,0B,41,80,FF,00,12,34,56,78,0A,BC,04"},
        {&kx300,
         {0x80, 0x1234, 0x5678, 0x0ABC, 5, 9},
         "01,0E,41,80,FF,00,05,12,34,09,56,78,00,0A,BC,04"},
        {&kx200, DriveCommand::outputOff(), "01,0B,41,81,FF,00,00,00,00,00,00,00,04"},
        {&kx300, DriveCommand::outputOff(), "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04"},
        {&kx300, DriveCommand::dwell(1, false, 0xFFFF, 1, 31),
         "01,0E,41,42,FF,00,1F,FF,FF,00,00,00,00,00,01,04"},
    };
    // Both models write the three words big-endian after "FF,00". The KX300 puts the range byte
    // before the first word, the spare byte before the second and a zero before the third, which
    // is how {.., 5, 9} becomes "05,12,34,09,56,78,00,0A,BC". In the last case, range 31 shows as
    // 1F and open-loop modulation 1 as code 42.
    for (const auto& c : cases) EXPECT_EQ(c.set->drive(c.command), c.packet);
}

TEST(SynthCommands, AmLineLevelByModel) {
    // The two models drive the AM line with opposite polarity: the KX200 set returns the requested
    // state and the KX300 set returns its inverse.
    EXPECT_TRUE(kx200.amLineSet(true));
    EXPECT_FALSE(kx200.amLineSet(false));
    EXPECT_FALSE(kx300.amLineSet(true));
    EXPECT_TRUE(kx300.amLineSet(false));
}

// The three numbers are the lowest frequency, the top and the band split in MHz, passed to tune as
// the cell's limits. The KX200 obeys all three, while the KX300's refusals ignore the first two.
const TuningLimits kKx200Limits{29.97, 3000, 200};
const TuningLimits kKx300Limits{19.97, 3000, 200};

using Lines = std::vector<LineLevel>;
// These are the expected range-line pairs for the three KX200 regions: 1000 MHz and below use
// kMixing, 1200 and 1500 use kMiddle, and 1500.5 upward uses kTop.
const Lines kMixing = {{OutputLine::Range0, false}, {OutputLine::Range1, true}};
const Lines kMiddle = {{OutputLine::Range0, true}, {OutputLine::Range1, true}};
const Lines kTop = {{OutputLine::Range0, true}, {OutputLine::Range1, false}};

TEST(SynthCommands, Kx200FrequencyWordBandLinesAndBandByte) {
    struct Case {
        double f;
        uint16_t word;
        Lines lines;
        const char* packet;
    } cases[] = {
        {100, 5469, kMixing, "01,07,40,15,5D,00,00,00,04"},
        {29.97, 5195, kMixing, "01,07,40,14,4B,00,00,00,04"},
        // At the band split the band is already high.
        {200, 5859, kMixing, "01,07,40,16,E3,FF,00,00,04"},
        {1000, 8984, kMixing, "01,07,40,23,18,FF,00,00,04"},
        // 1200 / 0.256 is 4687.5 as a float: the half goes to the even 4688.
        {1200, 4688, kMiddle, "01,07,40,12,50,FF,00,00,04"},
        {1500, 5859, kMiddle, "01,07,40,16,E3,FF,00,00,04"},
        {1500.5, 5861, kTop, "01,07,40,16,E5,FF,00,00,04"},
        {3000, 11719, kTop, "01,07,40,2D,C7,FF,00,00,04"},
    };
    // The expected words match round((f + 1300) / 0.256) in the kMixing cases and round(f / 0.256)
    // above them, and they appear big-endian as the fourth and fifth pairs: 5469 is 0x155D, hence
    // "15,5D". Index 15 of the packet text is the first character of the sixth pair, the band
    // byte, so highBand is checked straight against the expected packet.
    for (const auto& c : cases) {
        const Tuning t = kx200.tune(c.f, kKx200Limits);
        EXPECT_EQ(t.refusal, TuningRefusal::None) << c.f;
        EXPECT_EQ(t.frequencyWord, c.word) << c.f;
        EXPECT_EQ(t.lines, c.lines) << c.f;
        EXPECT_EQ(t.packets, std::vector<std::string>{c.packet}) << c.f;
        EXPECT_EQ(t.highBand, c.packet[15] == 'F') << c.f;
    }
    // The split comes from the cell.
    EXPECT_TRUE(kx200.tune(100, {29.97, 3000, 90}).highBand);
}

TEST(SynthCommands, Kx300BandCommandAndPllWords) {
    struct Case {
        double f;
        const char* band;
        const char* frequency;
    } cases[] = {
        // Below 625 MHz the upper word is the PLL word; its VCO bit from 25 MHz on.
        {3, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,80,31,01,80,61,00,04"},
        {20, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,80,31,01,82,71,00,04"},
        {30, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,80,31,21,84,11,00,04"},
        {100, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,80,31,21,8C,71,00,04"},
        // Unlike the KX200 family, the band byte at the split itself is still low.
        {200, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,80,31,21,99,31,00,04"},
        {700, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,77,01,21,CE,41,FF,04"},
        // The band changes just above 800 MHz: 800 itself is still band 0.
        {800, "01,03,44,00,04", "01,0D,43,2C,CC,CC,CD,01,6A,41,21,CE,41,FF,04"},
        {800.1, "01,03,44,01,04", "01,0D,43,2C,CC,CC,CD,00,C8,05,21,CE,41,FF,04"},
        {1000, "01,03,44,01,04", "01,0D,43,2C,CC,CC,CD,00,FA,01,21,CE,41,FF,04"},
        {1500, "01,03,44,01,04", "01,0D,43,2C,CC,CC,CD,01,77,01,21,CE,41,FF,04"},
        {1600, "01,03,44,01,04", "01,0D,43,2C,CC,CC,CD,21,90,01,21,CE,41,FF,04"},
        {2000, "01,03,44,02,04", "01,0D,43,2C,CC,CC,CD,00,FA,01,21,CE,41,FF,04"},
        {3000, "01,03,44,02,04", "01,0D,43,2C,CC,CC,CD,01,77,01,21,CE,41,FF,04"},
    };
    // The KX300 gives no frequency word and sets no lines. Instead it sends two packets, the band
    // command first, whose fourth pair steps from 00 to 01 just above 800 MHz and to 02 somewhere
    // between 1600 and 2000 MHz.
    for (const auto& c : cases) {
        const Tuning t = kx300.tune(c.f, kKx300Limits);
        EXPECT_EQ(t.refusal, TuningRefusal::None) << c.f;
        EXPECT_TRUE(t.lines.empty()) << c.f;
        EXPECT_FALSE(t.frequencyWord) << c.f;
        EXPECT_EQ(t.packets, (std::vector<std::string>{c.band, c.frequency})) << c.f;
    }
    // pllWord is called as a static member, so it can be checked without a command set object; one
    // value pins it here.
    EXPECT_EQ(Kx300CommandSet::pllWord(8000), 64001u);
}

TEST(SynthCommands, RefusalsByModel) {
    struct Case {
        const SynthCommandSet* set;
        TuningLimits limits;
        double f;
        TuningRefusal refusal;
        bool delay;
    } cases[] = {
        {&kx200, kKx200Limits, 25, TuningRefusal::TooLow, false},
        {&kx200, kKx200Limits, 3000.5, TuningRefusal::TooHigh, false},
        // The cell's top bounds the KX200 family.
        {&kx200, {29.97, 2500, 200}, 2600, TuningRefusal::TooHigh, false},
        // The KX300 goes by its own synthesiser: 3 to 3000 MHz, whatever the cell and the model's
        // lowest frequency say.
        {&kx300, kKx300Limits, 10, TuningRefusal::None, false},
        {&kx300, {19.97, 2500, 200}, 2600, TuningRefusal::None, false},
        {&kx300, kKx300Limits, 2.9, TuningRefusal::TooLow, true},
        {&kx300, kKx300Limits, 3000.05, TuningRefusal::TooHigh, true},
    };
    // A refused tune must come back with no packets and no lines, so nothing reaches the unit.
    // Only the KX300 asks for a delay after refusing.
    for (const auto& c : cases) {
        const Tuning t = c.set->tune(c.f, c.limits);
        EXPECT_EQ(t.refusal, c.refusal) << c.f;
        if (c.refusal == TuningRefusal::None) continue;
        EXPECT_EQ(t.delayAfterRefusal, c.delay) << c.f;
        EXPECT_TRUE(t.packets.empty()) << c.f;
        EXPECT_TRUE(t.lines.empty()) << c.f;
    }
    // covers reports the frequencies a set can reach at all. The KX200 set accepts even 1 and 5000
    // MHz, while the KX300 set is bounded to 3 through 3000 inclusive.
    EXPECT_TRUE(kx200.covers(1) && kx200.covers(5000));
    EXPECT_TRUE(kx300.covers(3) && kx300.covers(3000));
    EXPECT_FALSE(kx300.covers(2.99) || kx300.covers(3000.01));
}

// --- answers

SynthAnswer decode(const SynthCommandSet& set, const std::vector<uint8_t>& p) {
    // The second argument is the index of the last byte, not the count, so a nine-byte packet
    // passes 8.
    return set.decode(p.data(), int(p.size()) - 1);
}

TEST(SynthAnswersDecoded, VersionStatusBusyAndDriveLimit) {
    for (const SynthCommandSet* set : {&kx200, &kx300}) {
        // A version answer carries the major number in byte 6 and the minor number in byte 7,
        // after three zero bytes.
        const auto version = decode(*set, {0x01, 0x07, 0xC0, 0, 0, 0, 4, 7, 0x04});
        ASSERT_TRUE(std::holds_alternative<SynthVersion>(version));
        EXPECT_EQ(std::get<SynthVersion>(version).major, 4);
        EXPECT_EQ(std::get<SynthVersion>(version).minor, 7);

        struct StatusCase {
            uint8_t byte;
            bool eut, pa, a, b, low, high;
        } statuses[] = {
            {0x41, true, false, false, false, true, false},
            {0xA2, false, true, false, true, false, true},
            {0xD0, false, false, true, false, true, true},
        };
        // Together the three cases pin one bit per flag: bit 0 is the EUT fault, bit 1 the PA
        // fault, bits 4 and 5 the two level states, bit 6 the low range and bit 7 the high range.
        // For example, 0xA2 sets bits 1, 5 and 7.
        for (const auto& c : statuses) {
            const auto a = decode(*set, {0x01, 0x06, 0xC3, 0, 0, 0, c.byte, 0x04});
            ASSERT_TRUE(std::holds_alternative<SynthStatus>(a));
            const auto& s = std::get<SynthStatus>(a);
            EXPECT_EQ(s.eutFault, c.eut) << int(c.byte);
            EXPECT_EQ(s.paFault, c.pa) << int(c.byte);
            EXPECT_EQ(s.levelStateA, c.a) << int(c.byte);
            EXPECT_EQ(s.levelStateB, c.b) << int(c.byte);
            EXPECT_EQ(s.lowRange, c.low) << int(c.byte);
            EXPECT_EQ(s.highRange, c.high) << int(c.byte);
        }

        // The busy code is byte 3.
        const auto busy = decode(*set, {0x01, 0x03, 0xC4, 7, 0x04});
        ASSERT_TRUE(std::holds_alternative<BusyAnswer>(busy));
        EXPECT_EQ(std::get<BusyAnswer>(busy).code, 7);

        EXPECT_TRUE(
            std::holds_alternative<DriveLimitAnswer>(decode(*set, {0x01, 0x03, 0xD0, 0x00, 0x04})));
        // Codes the program does not act on, and packets too short for a code.
        for (uint8_t code : {0xC2, 0xC5, 0xCF, 0xBF, 0xD1, 0x20})
            EXPECT_TRUE(
                std::holds_alternative<std::monostate>(decode(*set, {0x01, 0x03, code, 0, 0x04})));
        // With only two bytes there is no code byte at index 2, so the answer is the empty
        // alternative rather than ShortAnswer.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(decode(*set, {0x01, 0x00})));
    }
}

// The KX200 reply holds drive, target and probe count as big-endian pairs from byte 6. The KX300
// reply puts a range byte (0xE3) at byte 6 and a zero spare before the target and before the probe
// count, the same layout as its drive packet, so its words start at bytes 7, 10 and 13.
TEST(SynthAnswersDecoded, LevelReplyLayoutByModel) {
    // Drive 0x0456, target 0x0700, probe count 0x06F8.
    const std::vector<uint8_t> kx200Reply = {0x01, 0x0B, 0xC1, 0,    0,    0,   0x04,
                                             0x56, 0x07, 0x00, 0x06, 0xF8, 0x04};
    const std::vector<uint8_t> kx300Reply = {0x01, 0x0E, 0xC1, 0,    0, 0,    0xE3, 0x04,
                                             0x56, 0,    0x07, 0x00, 0, 0x06, 0xF8, 0x04};
    const auto a = decode(kx200, kx200Reply);
    ASSERT_TRUE(std::holds_alternative<LevelReply>(a));
    EXPECT_EQ(std::get<LevelReply>(a).drive, 0x0456);
    EXPECT_EQ(std::get<LevelReply>(a).fieldProbeCount, 0x06F8);
    EXPECT_FALSE(std::get<LevelReply>(a).range);

    const auto b = decode(kx300, kx300Reply);
    ASSERT_TRUE(std::holds_alternative<LevelReply>(b));
    EXPECT_EQ(std::get<LevelReply>(b).drive, 0x0456);
    EXPECT_EQ(std::get<LevelReply>(b).fieldProbeCount, 0x06F8);
    EXPECT_EQ(std::get<LevelReply>(b).range, 3); // the range byte is bits 0..4 of 0xE3

    // The KX200 family's reply is too short for the KX300's layout.
    EXPECT_TRUE(std::holds_alternative<ShortAnswer>(decode(kx300, kx200Reply)));
}

// ShortAnswer means the code is known but the packet ends before a field that code needs. Both
// models refuse the same four packets.
TEST(SynthAnswersDecoded, ShortAnswersAreRefused) {
    const std::vector<std::vector<uint8_t>> shortOnes = {
        {0x01, 0x05, 0xC0, 0, 0, 0, 0x04},             // version: bytes 6 and 7 missing
        {0x01, 0x04, 0xC3, 0, 0, 0x04},                // status: byte 6 missing
        {0x01, 0x01, 0xC4},                            // busy: byte 3 missing
        {0x01, 0x09, 0xC1, 0, 0, 0, 1, 2, 3, 4, 0x04}, // level: probe count missing
    };
    for (const SynthCommandSet* set : {&kx200, &kx300})
        for (const auto& p : shortOnes)
            EXPECT_TRUE(std::holds_alternative<ShortAnswer>(decode(*set, p))) << int(p[2]);
}

} // namespace
