/*
 * Checks the Orvid command set: the framed text packets it builds, and how decode turns answer
 * bytes into a variant holding a version, mode, status, short answer or nothing.
 */
#include "link/orvid_commands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

namespace {

// decode takes the index of the last byte rather than the length, hence size minus one.
OrvidAnswer decode(const std::vector<uint8_t>& p) {
    return OrvidCommandSet::decode(p.data(), int(p.size()) - 1);
}

TEST(OrvidCommands, Packets) {
    EXPECT_EQ(OrvidCommandSet::versionRequest(), "01,03,20,00,04");
    EXPECT_EQ(OrvidCommandSet::modeRequest(), "01,03,21,00,04");
    EXPECT_EQ(OrvidCommandSet::route(1), "01,03,40,01,04");
    EXPECT_EQ(OrvidCommandSet::route(2), "01,03,40,02,04");
    EXPECT_EQ(OrvidCommandSet::route(3), "01,03,40,03,04");
}

TEST(OrvidCommands, Answers) {
    const auto version = decode({0x01, 0x06, 0xC0, 0, 0, 2, 1, 0x04});
    ASSERT_TRUE(std::holds_alternative<OrvidVersion>(version));
    EXPECT_EQ(std::get<OrvidVersion>(version).major, 2);
    EXPECT_EQ(std::get<OrvidVersion>(version).minor, 1);

    // automatic is expected for byte 5 values 0x01 and 0x03 and not for 0x00 or 0xFE. Routing is
    // byte 6 unchanged in every case.
    struct ModeCase {
        uint8_t byte5, byte6;
        bool automatic;
    } modes[] = {{0x01, 2, true}, {0x00, 3, false}, {0xFE, 1, false}, {0x03, 0, true}};
    for (const auto& c : modes) {
        const auto a = decode({0x01, 0x06, 0xC1, 0, 0, c.byte5, c.byte6, 0x04});
        ASSERT_TRUE(std::holds_alternative<OrvidMode>(a));
        EXPECT_EQ(std::get<OrvidMode>(a).automatic, c.automatic) << int(c.byte5);
        EXPECT_EQ(std::get<OrvidMode>(a).routing, c.byte6);
    }

    const auto status = decode({0x01, 0x03, 0xC4, 9, 0x04});
    ASSERT_TRUE(std::holds_alternative<OrvidStatus>(status));
    EXPECT_EQ(std::get<OrvidStatus>(status).code, 9);

    // Other codes, including 0xC2, 0xC3, 0xD0 and 0x40, decode to monostate.
    for (uint8_t code : {0xC2, 0xC3, 0xD0, 0x40})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(decode({0x01, 0x03, code, 0, 0x04})));
}

TEST(OrvidCommands, ShortAnswersAreRefused) {
    for (const auto& p : std::vector<std::vector<uint8_t>>{
             {0x01, 0x04, 0xC0, 0, 0, 0x04},    // version: bytes 5 and 6 missing
             {0x01, 0x04, 0xC1, 0, 0x01, 0x04}, // mode: the routing missing
             {0x01, 0x01, 0xC4},                // status: byte 3 missing
         })
        EXPECT_TRUE(std::holds_alternative<ShortAnswer>(decode(p))) << int(p[2]);
    // A two-byte packet has no code byte at all, so it yields monostate rather than ShortAnswer.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decode({0x01, 0x00})));
}

} // namespace
