/*
 * Builds the Orvid unit's three request packets with framePacket and decodes its answers by the
 * command byte at index 2. Each answer type is checked against the end byte's index before its
 * fields are read.
 */
#include "link/orvid_commands.h"

#include "link/packet_string.h"

namespace vx {

namespace {

constexpr uint8_t kVersionRequest = 0x20;
constexpr uint8_t kModeRequest = 0x21;
constexpr uint8_t kRoute = 0x40;

constexpr uint8_t kVersionAnswer = 0xC0;
constexpr uint8_t kModeAnswer = 0xC1;
constexpr uint8_t kStatusAnswer = 0xC4;

} // namespace

std::string OrvidCommandSet::versionRequest() {
    return framePacket(kVersionRequest, {0x00});
}

std::string OrvidCommandSet::modeRequest() {
    return framePacket(kModeRequest, {0x00});
}

std::string OrvidCommandSet::route(uint8_t selection) {
    return framePacket(kRoute, {selection});
}

OrvidAnswer OrvidCommandSet::decode(const uint8_t* p, int last) {
    // A packet too short to hold a command byte, or a code not listed, gives monostate. A known
    // code whose last index is below what its fields need gives ShortAnswer.
    if (last < 2) return std::monostate{};
    switch (p[2]) {
    case kVersionAnswer:
        if (last < 6) return ShortAnswer{};
        return OrvidVersion{p[5], p[6]};
    case kModeAnswer:
        if (last < 6) return ShortAnswer{};
        // Only bit 0 of byte 5 is read, as the automatic flag.
        return OrvidMode{bool(p[5] & 0x01), p[6]};
    case kStatusAnswer:
        if (last < 3) return ShortAnswer{};
        return OrvidStatus{p[3]};
    default:
        return std::monostate{};
    }
}

} // namespace vx
