/*
 * Builds a whole virtual installation from a scenario string and drives it only through the
 * adapter handle calls, as the program does. Lab owns the installation and a clock value that the
 * installation reads back through a lambda, so the tests move time by changing now between calls.
 * Each send must be accepted whole and costs 44 on the clock. Replies are read at the current time
 * and checked byte by byte.
 */
#include "units_wire.h"
#include "virtual/installation.h"
#include "virtual/orvid_unit.h"
#include "virtual/synth_unit.h"

#include <gtest/gtest.h>

using namespace units_test;
using vx::sim::makeInstallation;

namespace {

// Drives the installation through the adapter library as the program does.
struct Lab {
    explicit Lab(const std::string& scenario) {
        std::string error;
        // The installation reads time through this lambda, so it always sees the Lab's current
        // now; the error text is printed if construction fails.
        inst = makeInstallation(
            scenario, [this] { return now; }, error);
        EXPECT_TRUE(inst) << error;
    }
    int32_t open(int n) { return inst->adapters.openDeviceInstance("UsbI2cIo", uint8_t(n)); }
    void send(int32_t h, const std::string& packet) {
        vx::I2cTransaction t;
        const auto b = bytes(packet);
        std::copy(b.begin(), b.end(), t.data);
        t.count = uint16_t(b.size());
        ASSERT_EQ(inst->adapters.writeI2c(h, &t), int(b.size()));
        now += 44;
    }
    std::vector<uint8_t> read(int32_t h, int count) {
        vx::I2cTransaction t;
        t.count = uint16_t(count);
        const int n = inst->adapters.readI2c(h, &t);
        // A negative return from readI2c is treated as no data rather than failing the test.
        return std::vector<uint8_t>(t.data, t.data + std::max(n, 0));
    }
    std::unique_ptr<vx::sim::Installation> inst;
    int64_t now = 0;
};

} // namespace

TEST(UnitsInstallation, DefaultInstallationLevelsThroughTheOrvidUnit) {
    Lab lab("");
    ASSERT_TRUE(lab.inst);
    const int32_t synth = lab.open(0), orvid = lab.open(1);
    ASSERT_GE(synth, 0);
    ASSERT_GE(orvid, 0);
    ASSERT_TRUE(std::dynamic_pointer_cast<vx::sim::SynthUnit>(lab.inst->adapters.unit(0)));
    ASSERT_TRUE(std::dynamic_pointer_cast<vx::sim::OrvidUnit>(lab.inst->adapters.unit(1)));

    lab.send(orvid, "01,03,40,02,04"); // amplifier 1
    lab.now += 500;
    lab.send(orvid, "01,03,21,00,04");
    const auto mode = lab.read(orvid, 16);
    ASSERT_GE(mode.size(), 7u);
    EXPECT_EQ(mode[2], 0xC1);
    EXPECT_EQ(mode[5], 1);
    EXPECT_EQ(mode[6], 2);

    for (auto& p : kx300Frequency(500)) lab.send(synth, p);
    // The target is the probe's reading for 10 V/m at 500 MHz, in counts, so the drive command
    // asks the synth to level to that field.
    const unsigned target =
        unsigned(vx::sim::probe::voltage(10, 500) * vx::sim::probe::kCountsPerVolt);
    lab.send(synth, driveCommand(true, "80", 0, target));
    lab.now += 2000;
    lab.read(synth, 64); // the drive command's reply
    lab.send(synth, "01,03,22,00,04");
    lab.now += 200;
    const auto status = lab.read(synth, 64);
    ASSERT_GE(status.size(), 8u);
    EXPECT_EQ(status[2], 0xC3);
    EXPECT_EQ(status[6] & 0x30, 0x20);
}

TEST(UnitsInstallation, ModelByIdentAndKeysReachTheUnits) {
    // The synth model here comes from the adapter ident set by adapter=0:4, and synth.version=1.5
    // comes back as bytes 6 and 7 of the 0x20 reply.
    Lab lab("adapter=0:4; seed=9; synth.version=1.5; eut.fault=at:0-100; eut.fault=band:1-2");
    ASSERT_TRUE(lab.inst);
    const int32_t synth = lab.open(0);
    lab.send(synth, "01,03,20,00,04");
    lab.now += 50;
    auto v = lab.read(synth, 64);
    ASSERT_GE(v.size(), 9u);
    EXPECT_EQ(v[6], 1);
    EXPECT_EQ(v[7], 5);
    // KX100 is of the KX200 family: it takes the 0x40 frequency command.
    lab.inst->adapters.configIoPorts(synth, 0xF00FC);
    lab.inst->adapters.writeIoPorts(synth, 1u << 10, 0xFFFFFFFF);
    // Word 0x155D is 5469 steps of 0.256 MHz, or 1400.064; less the 1300 offset that is 100.064
    // MHz, and the 0.128 tolerance is half a step.
    lab.send(synth, "01,07,40,15,5D,00,00,00,04");
    auto unit = std::dynamic_pointer_cast<vx::sim::SynthUnit>(lab.inst->adapters.unit(0));
    ASSERT_TRUE(unit);
    EXPECT_NEAR(unit->frequencyMHz(), 100.0, 0.128);
    lab.send(synth, "01,03,22,00,04");
    lab.now += 50;
    auto s = lab.read(synth, 64);
    ASSERT_GE(s.size(), 8u);
    EXPECT_EQ(s[6] & 1, 1);
}

TEST(UnitsInstallation, BadUnitValuesAreNamed) {
    std::string error;
    // A malformed value makes makeInstallation return null, and the error quotes both the
    // offending key=value and the expected form.
    EXPECT_FALSE(makeInstallation(
        "eut.fault=band:x", [] { return int64_t(0); }, error));
    EXPECT_NE(error.find("eut.fault=band:x"), std::string::npos) << error;
    EXPECT_NE(error.find("band:F1-F2"), std::string::npos) << error;
}
