#pragma once

#include "link/packet_framer.h"

#include <cstdint>
#include <string>
#include <variant>

// The Orvid unit's command set: it routes the RF output to the power amplifiers.
namespace vx {

struct OrvidVersion {
    uint8_t major = 0, minor = 0;
};
struct OrvidMode {
    bool automatic = false; // manual mode ignores the routing commands
    uint8_t routing = 0;    // in force, numbered as UnitSession::amplifierSelection
};
struct OrvidStatus {
    uint8_t code = 0;
};

// std::monostate: not an answer the program acts on.
using OrvidAnswer = std::variant<std::monostate, ShortAnswer, OrvidVersion, OrvidMode, OrvidStatus>;

struct OrvidCommandSet {
    static std::string versionRequest(); // answered by 0xC0
    static std::string modeRequest();    // mode and routing, answered by 0xC1
    // 1 amplifiers disconnected, 2 amplifier 1, 3 amplifier 2; no answer.
    static std::string route(uint8_t selection);

    // One complete packet from the unit; last is the index of its end byte.
    static OrvidAnswer decode(const uint8_t* p, int last);
};

} // namespace vx
