/*
 * Drives a simulated Orvid amplifier switch over a test Wire and checks its version and mode
 * answers, how it moves the RF path between amplifiers, that it refuses routing in manual mode,
 * and how it handles silence and malformed packets. Each test builds an OrvidBench from scenario
 * keys. The bench holds the RfPath it shares with the unit, the unit, the wire that talks to it,
 * and a millisecond clock that tests advance by hand. Routing is checked both in the mode answer
 * and through RfPath::routingAt at a given moment.
 */
#include "units_wire.h"
#include "virtual/orvid_unit.h"

#include <gtest/gtest.h>

using namespace units_test;
using vx::sim::OrvidUnit;
using vx::sim::RfPath;
using vx::sim::UnitScenario;

namespace {

// The RfPath is shared with the unit so tests can read back the routing it sets. Members are built
// in declaration order, so path exists before unit and unit before wire.
struct OrvidBench {
    explicit OrvidBench(const UnitScenario& s)
        : path(std::make_shared<RfPath>()), unit(s, path), wire(unit, 16) {}
    Answer mode() { return wire.ask("01,03,21,00,04", 0xC1, now); }
    // As the amplifier switch does it: the command, half a second, then the mode request.
    Answer select(int n) {
        wire.send("01,03,40,0" + std::to_string(n) + ",04", now);
        now += 495;
        return mode();
    }
    std::shared_ptr<RfPath> path;
    OrvidUnit unit;
    Wire wire;
    int64_t now = 0;
};

// Any key that is not applied fails the current test and prints the parser's message.
UnitScenario with(std::initializer_list<std::pair<const char*, const char*>> keys) {
    UnitScenario s;
    std::string error;
    for (auto [k, v] : keys)
        EXPECT_EQ(vx::sim::applyUnitScenarioKey(s, k, v, error), vx::sim::KeyResult::Applied)
            << error;
    return s;
}

} // namespace

TEST(Orvid, VersionAndAutomaticRouting) {
    OrvidBench b(with({{"orvid.version", "5.12"}}));
    const Answer v = b.wire.ask("01,03,20,00,04", 0xC0, b.now);
    ASSERT_EQ(v.p.size(), 8u);
    EXPECT_EQ(v.p[5], 5);
    EXPECT_EQ(v.p[6], 12);
    Answer m = b.mode();
    // Bit 0 of byte 5 is set in automatic mode and clear in manual mode, as the manual-mode test
    // shows.
    EXPECT_EQ(m.p[5] & 1, 1);
    EXPECT_EQ(m.p[6], 1); // disconnected at power-on
    for (int n : {2, 3, 1, 2}) {
        m = b.select(n);
        EXPECT_EQ(m.p[5] & 1, 1);
        EXPECT_EQ(m.p[6], n);
        EXPECT_EQ(b.path->routingAt(b.now), n);
    }
    // While the relays move the output reaches no amplifier.
    b.wire.send("01,03,40,03,04", b.now);
    // 50 ms after the command the relays are still moving; by kSwitchMs routing 3 has reached
    // amplifier 2.
    EXPECT_EQ(b.path->routingAt(b.now + 50), RfPath::kDisconnected);
    EXPECT_EQ(b.path->routingAt(b.now + OrvidUnit::kSwitchMs), RfPath::kAmplifier2);
    EXPECT_EQ(b.wire.ask("01,03,22,00,04", 0xC4, b.now).p[3], 0);
}

TEST(Orvid, ManualModeRefusesRoutingCommands) {
    OrvidBench b(with({{"orvid.mode", "manual"}, {"orvid.routing", "2"}}));
    const Answer m = b.select(3);
    EXPECT_EQ(m.p[5] & 1, 0);
    EXPECT_EQ(m.p[6], 2); // the front panel's choice stays
    EXPECT_EQ(b.path->routingAt(b.now), RfPath::kAmplifier1);
    EXPECT_EQ(b.wire.ask("01,03,22,00,04", 0xC4, b.now).p[3], 1);
}

TEST(Orvid, WrongRoutingIsReported) {
    OrvidBench b(with({{"orvid.routing", "3"}}));
    const Answer m = b.select(2);
    EXPECT_EQ(m.p[5] & 1, 1);
    EXPECT_EQ(m.p[6], 3);
    EXPECT_EQ(b.path->routingAt(b.now), RfPath::kAmplifier2);
}

TEST(Orvid, SilentAndMalformedPackets) {
    OrvidBench b(with({{"orvid.silent", "10"}}));
    b.wire.send("01,03,40,07,04", b.now); // no such routing
    EXPECT_EQ(b.wire.ask("01,03,22,00,04", 0xC4, b.now).p.at(3), 2);
    b.wire.send("01,03,21,00,05", b.now); // wrong end byte
    EXPECT_EQ(b.unit.rejectedPackets(), 1);
    b.now = 10000;
    b.wire.send("01,03,21,00,04", b.now);
    uint8_t buf[16];
    EXPECT_EQ(b.unit.i2cRead(buf, 16, b.now + 500), 0);
}
