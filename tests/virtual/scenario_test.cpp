/*
 * Checks how scenario text becomes a simulated Installation. It covers splitting into key=value
 * items, the default adapters, the adapter, fault and inputs items, errors that name the bad item
 * and its line, reading from a file, and keys and finishing steps registered from elsewhere.
 * identOf turns an adapter instance into one comparable string of port ident and serial id. Every
 * installation here gets a clock that returns 0.
 */
#include "virtual/installation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace vx;
using namespace vx::sim;

namespace {

int64_t zeroClock() {
    return 0;
}

// Returns "absent" when the open gives a negative handle; otherwise it returns "ident:serial". The
// ident is the port value with its low two bits masked by 0xFC, so 36 stays 36. The serial is
// empty when its read fails, because the buffer starts zeroed. The handle is closed before
// returning.
std::string identOf(Installation& inst, int instance) {
    const int32_t h = inst.adapters.openDeviceInstance("UsbI2cIo", uint8_t(instance));
    if (h < 0) return "absent";
    uint32_t v = 0;
    inst.adapters.readIoPorts(h, &v);
    char serial[kSerialIdBufferSize] = {};
    inst.adapters.getSerialId(h, serial);
    inst.adapters.closeDeviceInstance(h);
    return std::to_string(v & 0xFC) + ":" + serial;
}

TEST(Scenario, SplitsItemsAtSemicolonsAndLinesAndSkipsComments) {
    std::vector<ScenarioItem> items;
    std::string error;
    ASSERT_TRUE(parseScenario("a=1; b = two ;\n# whole line\n c=3 # tail\r\n\n;;", items, error));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].key, "b");
    EXPECT_EQ(items[1].value, "two");
    EXPECT_EQ(items[2].text(), "c=3");
    EXPECT_EQ(items[2].line, 3);

    // An item without '=' fails the whole parse, and the error quotes the item with its line.
    EXPECT_FALSE(parseScenario("a=1\nadapter 0:36", items, error));
    EXPECT_EQ(error, "Scenario item \"adapter 0:36\" (line 2) is not of the form key=value");
}

TEST(Scenario, DefaultInstallationHasTheKx300AndOrvidAdapters) {
    std::string error;
    auto inst = makeInstallation("", zeroClock, error);
    ASSERT_TRUE(inst) << error;
    EXPECT_EQ(inst->adapters.instances(), (std::vector<int>{0, 1}));
    EXPECT_EQ(identOf(*inst, 0), "36:VA100000");
    EXPECT_EQ(identOf(*inst, 1), "8:VA100037");
}

TEST(Scenario, AdapterItemsReplaceTheDefaults) {
    std::string error;
    // Any adapter item replaces both defaults. "3:0:K2" gives ident 0 with its own serial. The
    // serialid fault with always makes the serial id read on instance 3 fail each time.
    auto inst =
        makeInstallation("adapter=3:0:K2; adapter=7:44\nfault=3:serialid:always", zeroClock, error);
    ASSERT_TRUE(inst) << error;
    EXPECT_EQ(inst->adapters.instances(), (std::vector<int>{3, 7}));
    EXPECT_EQ(identOf(*inst, 3), "0:"); // the serial id read fails for good
    EXPECT_EQ(identOf(*inst, 7).substr(0, 3), "44:");

    inst = makeInstallation("adapter=none", zeroClock, error);
    ASSERT_TRUE(inst) << error;
    EXPECT_TRUE(inst->adapters.instances().empty());
}

TEST(Scenario, BadItemsAreNamedInTheError) {
    // Each case pairs bad text with its exact message. Fault items must follow the adapter they
    // name, counts run from 1 to 1000000 or always, and text that is not key=value is looked up as
    // a file name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"colour=red", "Unknown scenario item \"colour=red\" (line 1)"},
        {"adapter=0:37", "Scenario item \"adapter=0:37\" (line 1): ident \"37\" is not a multiple "
                         "of 4 from 0 to 252"},
        {"adapter=0:36;adapter=0:8", "Scenario item \"adapter=0:8\" (line 1): instance 0 already "
                                     "has an adapter"},
        {"\nfault=5:shortwrite", "Scenario item \"fault=5:shortwrite\" (line 2): no adapter at "
                                 "instance 5 (adapter items come first)"},
        {"fault=0:melt", "Scenario item \"fault=0:melt\" (line 1): unknown fault \"melt\" "
                         "(shortwrite, shortread, serialid, configio, writeio, readio, badend, "
                         "garbage)"},
        {"fault=0:shortread:0", "Scenario item \"fault=0:shortread:0\" (line 1): count \"0\" is "
                                "not a number from 1 to 1000000 or always"},
        {"inputs=1:0x100000", "Scenario item \"inputs=1:0x100000\" (line 1): levels \"0x100000\" "
                              "are not a number from 0 to 0xFFFFF"},
        {"no-such-file.scn", "Scenario file no-such-file.scn not found (scenario text is "
                             "key=value items)"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(makeInstallation(text, zeroClock, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(Scenario, FaultAndInputItemsReachTheAdapters) {
    std::string error;
    // shortwrite:2 makes the first two writes on instance 0 come back one byte short (4 of 5), and
    // the third is whole. inputs=0:0x20000 adds bit 17 to the port value on top of ident 36.
    auto inst = makeInstallation("fault=0:shortwrite:2\ninputs=0:0x20000", zeroClock, error);
    ASSERT_TRUE(inst) << error;
    const int32_t h = inst->adapters.openDeviceInstance("UsbI2cIo", 0);
    I2cTransaction t;
    t.count = 5;
    EXPECT_EQ(inst->adapters.writeI2c(h, &t), 4);
    EXPECT_EQ(inst->adapters.writeI2c(h, &t), 4);
    EXPECT_EQ(inst->adapters.writeI2c(h, &t), 5);
    uint32_t v = 0;
    inst->adapters.readIoPorts(h, &v);
    EXPECT_EQ(v, 36u | 1u << 17);
}

TEST(Scenario, ReadsAScenarioFile) {
    const std::string path = ::testing::TempDir() + "veltrix_scenario_test.scn";
    {
        std::ofstream f(path, std::ios::binary);
        // Written in binary with CRLF endings and a '#' line, so the file reader meets both.
        f << "# two synthesisers\r\nadapter=0:36\r\nadapter=4:0:SECOND\r\n";
    }
    std::string error;
    auto inst = makeInstallation(path, zeroClock, error);
    ASSERT_TRUE(inst) << error;
    EXPECT_EQ(identOf(*inst, 4), "0:SECOND");
    std::remove(path.c_str());
}

TEST(Scenario, OtherAreasAddTheirOwnKeysAndFinishingSteps) {
    // A static local can be used inside the capture-free finisher lambda below.
    static int built = 0;
    ASSERT_TRUE(registerScenarioKey(
        "testmodel", [](Installation& inst, const std::string& v, std::string& error) {
            if (v != "A" && v != "B") {
                error = "model must be A or B";
                return false;
            }
            inst.options["testmodel"] = v;
            return true;
        }));
    EXPECT_FALSE(registerScenarioKey("adapter", nullptr)); // taken
    // This finisher attaches a ByteQueueUnit to instance 0 only when the testmodel key stored an
    // option, and counts each time it does.
    registerScenarioFinisher([](Installation& inst, std::string&) {
        if (inst.options.count("testmodel")) {
            auto unit = std::make_shared<ByteQueueUnit>();
            inst.units.push_back(unit);
            inst.adapters.attachUnit(0, unit);
            ++built;
        }
        return true;
    });
    std::string error;
    auto inst = makeInstallation("testmodel=B", zeroClock, error);
    ASSERT_TRUE(inst) << error;
    EXPECT_EQ(built, 1);
    // The default units are built by their own finishing step first; this one comes last.
    ASSERT_FALSE(inst->units.empty());
    EXPECT_EQ(inst->adapters.unit(0), inst->units.back());
    // When a key handler returns false, makeInstallation fails, and the handler's error is
    // prefixed with the item text and line.
    EXPECT_FALSE(makeInstallation("testmodel=C", zeroClock, error));
    EXPECT_EQ(error, "Scenario item \"testmodel=C\" (line 1): model must be A or B");
}

} // namespace
