#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vx {

// Bytes read from a unit and not yet framed.
struct ReceiveRing {
    std::array<uint8_t, 256> bytes{};
    uint8_t writeIndex = 0;
    uint8_t readIndex = 0;

    // Stores one byte. False when the ring overran: the write index caught up with the read index,
    // so the ring reads as empty and the bytes in it are lost.
    bool put(uint8_t b) {
        bytes[writeIndex++] = b;
        return writeIndex != readIndex;
    }
    bool get(uint8_t& b) {
        if (readIndex == writeIndex) return false;
        b = bytes[readIndex++];
        return true;
    }
    void clear() { writeIndex = readIndex = 0; }
};

// Packet sizes the answer parsers hold: 65 bytes for the synthesiser unit, 17 for the Orvid unit.
constexpr int kSynthPacketLimit = 65;
constexpr int kProbePacketLimit = 17;

struct FrameHandlers {
    // A complete packet: its bytes and its highest index (L + 1).
    std::function<void(const uint8_t*, int)> packet;
    // A frame that does not end in 0x04 (or announces more than the parser holds), with the
    // assembler contents before the bad start is dropped.
    std::function<void(const std::string&)> invalid;
};

// A complete answer whose code is known but which ends before the data that code carries.
struct ShortAnswer {};

// A complete packet framed from a unit's answers: bytes 0..last, last being the end byte's index.
struct FramedPacket {
    std::array<uint8_t, 256> bytes{};
    int last = 0;
};

// The next packet in the ring, framing only as far as one forms, so that what a packet sets off
// happens before the bytes behind it are looked at. False frames go to invalid on the way.
std::optional<FramedPacket>
nextFramedPacket(ReceiveRing& ring, std::string& assembler, int packetLimit,
                 const std::function<void(const std::string&)>& invalid);

// Cuts the bytes waiting in the ring into packets 0x01, L, ..., 0x04. The assembler keeps what has
// not formed a packet yet, for the next read.
void framePackets(ReceiveRing& ring, std::string& assembler, int packetLimit,
                  const FrameHandlers& handlers);

} // namespace vx
