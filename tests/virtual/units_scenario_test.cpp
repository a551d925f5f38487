/*
 * Checks applyUnitScenarioKey, which parses one key and value into a UnitScenario and reports
 * Applied, BadValue or UnknownKey, writing a message into the error string on failure. A single
 * scenario collects every good key, so the fields checked at the end show how each value was read.
 */
#include "virtual/unit_scenario.h"

#include <gtest/gtest.h>

using vx::sim::applyUnitScenarioKey;
using vx::sim::KeyResult;
using vx::sim::UnitScenario;

TEST(UnitScenarioKeys, GoodValuesApply) {
    UnitScenario s;
    std::string error;
    struct Case {
        const char* key;
        const char* value;
    };
    // Keys and model names match regardless of case, as Synth.Model=kx100 shows.
    for (auto c : {Case{"seed", "77"},
                   {"Synth.Model", "kx100"},
                   {"synth.version", "3.14"},
                   {"synth.busy", "2.5-4"},
                   {"synth.rangebits", "both@12"},
                   {"pa.fault", "band:900-950"},
                   {"amp2.maxfield", "12.5"},
                   {"eut.fault", "band:80-90@3;at:5-6 at:100"},
                   {"orvid.mode", "manual"},
                   {"orvid.routing", "3"}}) {
        EXPECT_EQ(applyUnitScenarioKey(s, c.key, c.value, error), KeyResult::Applied)
            << c.key << error;
    }
    EXPECT_EQ(s.seed, 77u);
    EXPECT_EQ(s.synthModel, vx::sim::SynthModel::KX100);
    // synth.version 3.14 keeps 14 as the minor number; a bare 3 is rejected in the next test.
    EXPECT_EQ(s.synthVersionMinor, 14);
    EXPECT_EQ(s.busyFromS, 2.5);
    EXPECT_EQ(s.rangeBits, UnitScenario::RangeBits::Both);
    EXPECT_EQ(s.rangeBitsFromS, 12);
    // Setting amp2.maxfield leaves amp1's limit at 0.
    EXPECT_EQ(s.amp1MaxField, 0);
    EXPECT_EQ(s.amp2MaxField, 12.5);
    // The eut.fault value holds three windows split by a semicolon and a space; @3 sets the first
    // window's minimum field.
    ASSERT_EQ(s.eutFaults.size(), 3u);
    EXPECT_EQ(s.eutFaults[0].minField, 3);
    EXPECT_TRUE(s.eutFaults[2].active(0, 0, 1e6)); // from 100 s on, for good
    // The at:5-6 window does not include its end at 6.0.
    EXPECT_FALSE(s.eutFaults[1].active(0, 0, 6.0));
    EXPECT_TRUE(s.orvidManual);
}

TEST(UnitScenarioKeys, BadValuesSayWhatIsExpected) {
    UnitScenario s;
    std::string error;
    struct Case {
        const char* key;
        const char* value;
    };
    for (auto c : {Case{"seed", "x"},
                   {"synth.model", "KX400"},
                   {"synth.version", "3"},
                   {"synth.busy", "5-2"},
                   {"synth.rangebits", "upside"},
                   {"pa.fault", "band:9"},
                   {"eut.fault", "at:x"},
                   {"amp.maxfield", "0"},
                   {"orvid.routing", "4"},
                   {"orvid.mode", "half"}}) {
        // Cleared on each pass so a message left by an earlier case cannot satisfy the key check.
        error.clear();
        EXPECT_EQ(applyUnitScenarioKey(s, c.key, c.value, error), KeyResult::BadValue) << c.key;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
    }
    // A key the parser does not know is reported apart from a bad value.
    EXPECT_EQ(applyUnitScenarioKey(s, "adapter.short", "1", error), KeyResult::UnknownKey);
}
