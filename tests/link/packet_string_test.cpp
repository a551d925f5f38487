/*
 * Tests the packet string helpers: parsing comma- or space-separated hex pairs into a bounded byte
 * buffer, formatting bytes back to upper-case text, and framing a command with its length byte.
 */
#include "link/packet_string.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

namespace {

struct ParseCase {
    std::string text;
    int count; // -1: refused
    std::vector<uint8_t> bytes;
};

// Builds n pairs alternating A0 and 7f, so pairs(3) is "A0,7f,A0", which mixes letter case and
// sizes inputs around the capacity.
std::string pairs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(i % 2 ? "7f" : "A0");
    return s;
}

TEST(PacketString, ParsesAndRefuses) {
    // A trailing separator is accepted, and empty text gives 0 bytes. A single digit, a non-hex
    // character or a space inside a pair is refused, and so is anything over 64 pairs.
    const std::vector<ParseCase> cases = {
        {"01,03,20,00,04", 5, {0x01, 0x03, 0x20, 0x00, 0x04}},
        {"01,03,3e,a5,04", 5, {0x01, 0x03, 0x3E, 0xA5, 0x04}},
        {"01", 1, {0x01}},
        {"01,03,", 2, {0x01, 0x03}},
        {"01 03 ", 2, {0x01, 0x03}},
        {"", 0, {}},
        {"01,03,2", -1, {}}, // a lone digit would silently be dropped
        {"01,0G,20", -1, {}},
        {"01, 3,20", -1, {}},
        {pairs(65), -1, {}},
        {pairs(100), -1, {}},
    };
    for (const auto& c : cases) {
        uint8_t data[64];
        // Filling with 0xEE lets a refusal be checked for leaving byte 0 untouched.
        std::fill(std::begin(data), std::end(data), 0xEE);
        std::string error;
        const int n = parsePacketString(c.text, data, 64, &error);
        EXPECT_EQ(n, c.count) << c.text;
        if (n < 0) {
            EXPECT_FALSE(error.empty()) << c.text;
            EXPECT_EQ(data[0], 0xEE) << "refused text must not touch the data: " << c.text;
        } else {
            EXPECT_EQ(std::vector<uint8_t>(data, data + n), c.bytes) << c.text;
        }
    }
}

TEST(PacketString, SixtyFourPairsFillTheBlockAndRoundTrip) {
    uint8_t data[64];
    const std::string text = pairs(64);
    ASSERT_EQ(parsePacketString(text, data), 64);
    EXPECT_EQ(data[63], 0x7F);
    std::string upper = text;
    for (auto& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // Formatting writes upper-case pairs, so the round trip matches only after the mixed-case
    // input is upper-cased.
    EXPECT_EQ(formatPacketString(data, 64), upper);
    std::string error;
    EXPECT_EQ(parsePacketString(pairs(65), data, 64, &error), -1);
    EXPECT_EQ(error, "65 bytes, at most 64");
}

TEST(PacketString, FramedPacketsCountTheirLength) {
    // The length byte counts the command, the data and the end byte: one data byte gives 03, none
    // gives 02, and twelve give 14, written 0E.
    EXPECT_EQ(framePacket(0x22, {0x00}), "01,03,22,00,04");
    EXPECT_EQ(framePacket(0x31, {}), "01,02,31,04");
    EXPECT_EQ(framePacket(0x41, {0x81, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04");
}

// The capacity argument bounds the count: 17 pairs fit a 17-byte buffer, and 18 are refused.
TEST(PacketString, OrvidCapacityIsHonoured) {
    uint8_t data[17];
    EXPECT_EQ(parsePacketString(pairs(17), data, 17), 17);
    EXPECT_EQ(parsePacketString(pairs(18), data, 17), -1);
}

} // namespace
