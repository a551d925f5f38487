/*
 * Test helpers that talk to a VirtualUnit directly or build packets for the adapter path. bytes
 * turns the program's comma-separated hex packet strings into raw bytes. Wire writes those bytes
 * to a unit, reads fixed-size blocks and reassembles framed answers whose second byte gives the
 * length, keeping any partial frame for the next read. The remaining functions frame KX200 and
 * KX300 frequency commands and drive commands, so tests can send them through Wire or the adapter
 * API.
 */
#pragma once

// Talks to a virtual unit the way the program does: packet strings in, 64-byte reads out, framed
// answers back.

#include "virtual/virtual_unit.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace units_test {

inline std::vector<uint8_t> bytes(const std::string& packet) {
    std::vector<uint8_t> out;
    // Fields are two hex digits every three characters, so the condition is i < size: for 01,03 i
    // takes 0 and 3.
    for (size_t i = 0; i + 1 < packet.size() + 1; i += 3)
        out.push_back(uint8_t(std::stoul(packet.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string hex(unsigned v) {
    char b[8];
    // Only the low byte is printed, so callers split 16-bit values with a >>8 call and a plain
    // one.
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

struct Answer {
    uint8_t code = 0;
    std::vector<uint8_t> p; // the whole packet
    // Big-endian 16-bit value at p[hi] and p[hi+1]; at() throws if the packet is shorter.
    unsigned word(int hi) const { return unsigned(p.at(hi)) << 8 | p.at(hi + 1); }
};

class Wire {
public:
    explicit Wire(vx::sim::VirtualUnit& u, int block = 64) : unit(u), block_(block) {}

    void send(const std::string& packet, int64_t now) {
        auto b = bytes(packet);
        unit.i2cWrite(b.data(), int(b.size()), now);
    }
    // One block read; complete packets come back, a partial one waits for the next read.
    std::vector<Answer> read(int64_t now) {
        uint8_t buf[64] = {};
        const int n = unit.i2cRead(buf, block_, now);
        pending_.insert(pending_.end(), buf, buf + n);
        std::vector<Answer> out;
        // A frame is its length byte plus two: 01,03,C3,41,04 has p[1]=3 and so 5 bytes, and any
        // shorter tail stays in pending_.
        while (pending_.size() >= 2 && pending_.size() >= size_t(pending_[1]) + 2) {
            const size_t len = size_t(pending_[1]) + 2;
            Answer a;
            a.p.assign(pending_.begin(), pending_.begin() + len);
            a.code = a.p[2];
            out.push_back(a);
            pending_.erase(pending_.begin(), pending_.begin() + len);
        }
        return out;
    }
    // Sends, waits as the program does (5 delay units) and returns the answer with the code.
    Answer ask(const std::string& packet, uint8_t code, int64_t& now, int waitMs = 216) {
        send(packet, now);
        now += waitMs;
        // If no answer has the code, a default Answer with code 0 and an empty packet is returned;
        // when several match, the last one wins.
        Answer found;
        for (auto& a : read(now))
            if (a.code == code) found = a;
        return found;
    }
    // p.at(6) throws if no 0xC3 answer arrived within the wait.
    uint8_t status(int64_t& now) { return ask("01,03,22,00,04", 0xC3, now).p.at(6); }

    vx::sim::VirtualUnit& unit;

private:
    int block_;
    std::vector<uint8_t> pending_;
};

// The frequency commands as the program frames them.
inline long nearestEven(double x) {
    // lrint rounds halves to even under the default rounding mode.
    return std::lrint(x);
}

struct Kx200Command {
    std::string packet;
    uint32_t lines; // band lines 9 and 10
};
inline Kx200Command kx200Frequency(double f, double bandSplit = 200.0) {
    const float step = 128.0f * (10.0f / 5000.0f);
    long word;
    uint32_t lines;
    if (f <= 1000)
        word = nearestEven(float((f + 1300) / step)), lines = 1u << 10;
    else if (f <= 1500)
        word = nearestEven(float(f / step)), lines = 3u << 9;
    else
        word = nearestEven(float(f / step)), lines = 1u << 9;
    // At exactly bandSplit the KX200 band byte is FF, while kx300Frequency needs f above
    // bandSplit.
    const std::string band = (f >= bandSplit || f >= 1000) ? "FF" : "00";
    return {"01,07,40," + hex(unsigned(word) >> 8) + "," + hex(unsigned(word)) + "," + band +
                ",00,00,04",
            lines};
}

inline uint32_t pll(long n) {
    // For n = 100 this gives 3*256 + 4*4 + 1 = 785 = 0x311.
    return uint32_t((n / 32) * 256 + (n % 32) * 4 + 1);
}
inline std::string word3(uint32_t w) {
    return hex(w >> 16) + "," + hex(w >> 8) + "," + hex(w);
}

// Band select then frequency command.
inline std::vector<std::string> kx300Frequency(double f, double bandSplit = 200.0) {
    // At 500 MHz, d = 0 and n = 3575*4 = 14300, and pll gives 0x01BE71; because 3575 > 3100 it
    // adds 0x200000, so w1 = 0x018031 and w2 = 0x21BE71.
    const int d = f <= 800 ? 0 : f <= 1600 ? 1 : 2;
    uint32_t w1, w2;
    if (d == 0 && f < 625) {
        const long n = nearestEven((f + 3075) * 280 / 70);
        w1 = 0x018031, w2 = pll(n) + (f + 3075 > 3100 ? 0x200000 : 0);
    } else if (d == 0) {
        w1 = pll(nearestEven((3700 - f) * 280 / 70)), w2 = 0x21CE41;
    } else if (d == 1) {
        w1 = pll(nearestEven(f * 280 * 2 / 70)) + (f > 1550 ? 0x200000 : 0), w2 = 0x21CE41;
    } else {
        w1 = pll(nearestEven(f * 280 / 70)) + (f > 3100 ? 0x200000 : 0), w2 = 0x21CE41;
    }
    const std::string band = (f > bandSplit || f >= 1000) ? "FF" : "00";
    // Length byte 0x0D counts the 13 bytes after it, through the trailing 04.
    return {"01,03,44,0" + std::to_string(d) + ",04",
            "01,0D,43,2C,CC,CC,CD," + word3(w1) + "," + word3(w2) + "," + band + ",04"};
}

// Drive command in the KX200-family (L = 11) or KX300 (L = 14) layout.
inline std::string driveCommand(bool kx300, const std::string& code, unsigned drive,
                                unsigned target, unsigned range = 0) {
    // The second byte counts what follows it: 11 in the KX200-family layout, 14 in the KX300
    // layout, which adds the range byte and two more zero bytes.
    if (!kx300)
        return "01,0B,41," + code + ",FF,00," + hex(drive >> 8) + "," + hex(drive) + ",00,00," +
               hex(target >> 8) + "," + hex(target) + ",04";
    return "01,0E,41," + code + ",FF,00," + hex(range) + "," + hex(drive >> 8) + "," + hex(drive) +
           ",00,00,00,00," + hex(target >> 8) + "," + hex(target) + ",04";
}

} // namespace units_test
