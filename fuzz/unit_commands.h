#pragma once

// Drives one virtual unit from fuzz bytes: writes of raw or framed packets, reads, output line
// changes and time steps. Every answer read is passed through the link's framing, which must find
// only whole packets in it.
#include "fuzz_support.h"
#include "link/packet_framer.h"
#include "virtual/virtual_unit.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace vx::fuzz {

inline void driveUnit(sim::VirtualUnit& unit, FuzzedDataProvider& in, int packetLimit) {
    int64_t now = 0;
    ReceiveRing ring;
    std::string assembler;
    FrameHandlers handlers;
    handlers.packet = [](const uint8_t* p, int last) {
        require(p[0] == 0x01 && p[last] == 0x04, "answer framed 01 L .. 04");
    };
    handlers.invalid = [](const std::string&) { require(false, "unit answers frame cleanly"); };

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: { // raw bytes, as a faulty link might send them
            std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 64));
            unit.i2cWrite(bytes.data(), int(bytes.size()), now);
            break;
        }
        case 1: { // one framed packet: code and arguments
            const uint8_t code = in.ConsumeIntegral<uint8_t>();
            std::vector<uint8_t> args = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 20));
            std::vector<uint8_t> p{0x01, uint8_t(args.size() + 2), code};
            p.insert(p.end(), args.begin(), args.end());
            p.push_back(0x04);
            unit.i2cWrite(p.data(), int(p.size()), now);
            break;
        }
        case 2: { // one read of a block
            uint8_t block[64] = {};
            const int count = in.ConsumeIntegralInRange(0, 64);
            const int n = unit.i2cRead(block, count, now);
            require(n >= 0 && n <= count, "a read fills at most its block");
            for (int i = 0; i < n; ++i) ring.put(block[i]);
            framePackets(ring, assembler, packetLimit, handlers);
            break;
        }
        case 3:
            unit.outputLines(in.ConsumeIntegral<uint32_t>() & 0xFFFFF, now);
            (void)unit.inputLines(now);
            break;
        case 4:
            now += in.ConsumeIntegralInRange(0, 3000);
            break;
        }
    }
}

} // namespace vx::fuzz
