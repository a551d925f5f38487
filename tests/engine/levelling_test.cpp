/*
 * Tests the levelling code. targetLevelIn looks up a field level in a 30-entry frequency/level
 * list, interpolating on a logarithmic frequency axis. The dwell command sets the drive code and
 * the AM output line. applyPoint keeps its last target where the list gives none, and readLevel
 * gives up when the synthesiser stays silent. Each Levelling test builds a RunBench from a
 * scenario string and then drives the run functions directly, checking the packets written to the
 * synthesiser adapter.
 */
#include "run_fixture.h"

#include "engine/results/results_writes.h"
#include "engine/run/levelling.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"

#include <array>
#include <cmath>

namespace vx::test {
namespace {

using List = std::array<FrequencyLevel, 30>;

// Between two entries the level climbs per doubling of frequency: at 700 MHz, log(1.4)/log(2) is
// about 0.485, so 5 + 5 × 0.485 gives about 7.427.
TEST(TargetLevel, WalksTheListInLogFrequency) {
    List custom{};
    custom[0] = {500, 5};
    custom[1] = {1000, 10};
    struct Case {
        float x;
        double expected;
    } cases[] = {
        {400, 5},                                             // below the first entry: its level
        {500, 5},                                             // at the first entry
        {700, 5 + 5 * std::log(700.0 / 500) / std::log(2.0)}, // 7.43
        {1000, 10},
        {1200, 0}, // above the last point with entry 30 empty: no target
    };
    for (const auto& c : cases)
        EXPECT_NEAR(targetLevelIn(custom.data(), 30, c.x), c.expected, 1e-5) << c.x;
    // The same 700 MHz point against the rounded figure that the display shows as "7.43".
    EXPECT_NEAR(targetLevelIn(custom.data(), 30, 700), 7.43, 0.005);
}

// Entries run 100 to 390 MHz in 10 MHz steps with levels 1.0 to 3.9. At 450 MHz the slope of the
// last two entries gives about 3.8 + 0.1 × 6.51, which is about 4.45, so no clamp to the last
// level.
TEST(TargetLevel, ExtrapolatesThroughEntries29And30) {
    List full{};
    for (int k = 0; k < 30; ++k) full[k] = {float(100 + 10 * k), float(1 + 0.1 * k)};
    // Above entry 30 (390 MHz) the line through 380 and 390 MHz goes on.
    const double expected = 3.8 + (3.9 - 3.8) * std::log(450.0 / 380) / std::log(390.0 / 380);
    EXPECT_NEAR(targetLevelIn(full.data(), 30, 450), expected, 1e-5);
    EXPECT_GT(targetLevelIn(full.data(), 30, 450), 3.9);
}

// With equal frequencies, or a first frequency of zero, the log ratio cannot be formed and the
// result is 0. Below the first entry the first level is returned, even at 0 MHz.
TEST(TargetLevel, ZeroWhereNoLineIsDefined) {
    List same{};
    same[0] = {500, 5};
    same[1] = {500, 8}; // f1 = f2
    EXPECT_EQ(targetLevelIn(same.data(), 30, 600), 0);
    List zeroFirst{};
    zeroFirst[1] = {1000, 10}; // f1 = 0
    EXPECT_EQ(targetLevelIn(zeroFirst.data(), 30, 600), 0);
    List standard{};
    standard[0] = {100, 3};
    standard[1] = {200, 3};
    EXPECT_EQ(targetLevelIn(standard.data(), 30, 0), 3);   // d = 1
    EXPECT_EQ(targetLevelIn(standard.data(), 30, 150), 3); // the field over the whole sweep
    EXPECT_EQ(targetLevelIn(standard.data(), 30, 250), 0); // above the finish
}

// The two scenario strings fit the synthesiser under two identifications; the first makes the link
// report model 3. Each case pairs a modulation and test mode with the expected drive code.
TEST(Levelling, DwellCommandAmLineAndLevelRequestFormByModulationModelAndTest) {
    for (const char* adapter : {"adapter=0:36;adapter=1:8", "adapter=0:0;adapter=1:8"}) {
        RunBench b(adapter);
        auto& st = b.st();
        const bool kx300 = st.instruments.link().synthModel() == 3;
        struct Case {
            int modulation, mode;
            const char* code;
        };
        // A pre-scanned test holds the drive through the dwell: bit 0 clear.
        for (auto c : {Case{0, 1, "83"}, Case{4, 1, "83"}, Case{2, 11, "22"}, Case{4, 13, "82"}}) {
            own(st.setup).values.modulation = Modulation(uint8_t(c.modulation));
            own(st.setup).mode = TestMode(c.mode);
            sendDwellCommand(st.run);
            // The drive code is read from the last packet written to the synthesiser.
            EXPECT_EQ(driveCode(b.synthPackets().back()), c.code) << adapter << c.modulation;
            // Bit 11 of the transport's output shadow is the AM line. Its sense is opposite
            // between the two model families.
            const bool line = st.instruments.link().transport().outputShadow() & (1u << 11);
            // KX200 family: set = AM; KX300: clear = AM.
            EXPECT_EQ(line, kx300 ? c.modulation != 4 : c.modulation == 4)
                << adapter << c.modulation;
            // The level request's fourth field is 01 only for modulation 4.
            EXPECT_EQ(levelRequestPacket(st.run),
                      c.modulation == 4 ? "01,03,21,01,04" : "01,03,21,00,04");
        }
    }
}

// First point at 700 MHz: the target is interpolated from the two breakpoints and drive code 80
// goes out.
TEST(Levelling, ApplyPointKeepsThePreviousTargetOutsideTheList) {
    RunBench b;
    auto& st = b.st();
    own(st.setup).mode = TestMode::Custom;
    own(st.run).sweep.breakpoints = {};
    own(st.run).sweep.breakpoints[0] = {500, 5};
    own(st.run).sweep.breakpoints[1] = {1000, 10};
    own(st.run).sweep.frequency = 700;
    applyPoint(st.run, true, false);
    EXPECT_EQ(own(st.run).display.targetFieldText, "7.43");
    const uint16_t target = own(st.run).probeTarget;
    EXPECT_GT(target, 0);
    auto packets = b.synthPackets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(driveCode(packets.back()), "80");

    // targetLevelIn returns 0 here, so both the probe target and the setpoint must keep the 700
    // MHz values. The follow-up command goes out as code 82.
    own(st.run).sweep.frequency = 1200; // beyond the last point: no target there
    applyPoint(st.run, false, false);
    EXPECT_EQ(own(st.run).probeTarget, target);
    EXPECT_NEAR(own(st.run).setpoint, 7.427, 0.001);
    EXPECT_EQ(driveCode(b.synthPackets().back()), "82");
}

// The silent synthesiser never answers the level request.
TEST(Levelling, ReadLevelGivesUpAfter51RetriesAndRecordsNothing) {
    RunBench b("synth.silent=0");
    auto& st = b.st();
    // Result slot 4 is the entry checked afterwards for having stayed empty.
    own(st.results).table.resultNumber = 4;
    own(st.run).sweep.frequency = 150;
    const int64_t before = b.time.nowMs();
    const LevelReading reading = readLevel(st.run);
    EXPECT_FALSE(reading.arrived);
    EXPECT_FALSE(reading.driven);
    int requests = 0;
    for (const auto& p : b.synthPackets()) requests += p == "01,03,21,00,04";
    // Only one request is written: the retries wait again rather than resend.
    EXPECT_EQ(requests, 1);
    // One wait of five delay units, then 51 more.
    EXPECT_GE(b.time.nowMs() - before, 52 * 5 * 44);
    // A reply that never came is no measurement of the field.
    EXPECT_FLOAT_EQ(own(st.results).table.entries[4].frequency, 0);
    EXPECT_EQ(own(st.results).table.entries[4].level, 0);
    EXPECT_EQ(st.instruments.replies().fieldProbeCount, 0);
}

} // namespace
} // namespace vx::test
