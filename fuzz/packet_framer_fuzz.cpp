// Packet framing of both units across several reads: the first byte picks the unit, then each read
// is a control byte (how many blocks arrive before framing runs, up to an overrun of the ring)
// followed by the blocks. Ring and assembler carry over from read to read, as in the link.
#include "fuzz_support.h"
#include "link/packet_framer.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    if (size < 1) return 0;
    const bool synth = (data[0] & 1) == 0;
    const int limit = synth ? vx::kSynthPacketLimit : vx::kProbePacketLimit;
    const size_t block = synth ? 64 : 16;

    vx::ReceiveRing ring;
    std::string assembler;
    size_t packets = 0;
    vx::FrameHandlers handlers;
    handlers.packet = [&](const uint8_t* p, int last) {
        require(last >= 2 && last + 1 <= limit, "packet fits the parser");
        require(p[0] == 0x01 && p[1] == last - 1 && p[last] == 0x04, "packet framed 01 L .. 04");
        ++packets;
    };
    handlers.invalid = [&](const std::string& a) {
        require(!a.empty() && uint8_t(a[0]) == 0x01, "an invalid frame starts at its 01");
    };

    size_t pos = 1;
    while (pos < size) {
        const int blocks = 1 + data[pos++] % 5;
        for (int b = 0; b < blocks && pos < size; ++b) {
            const size_t n = std::min(block, size - pos);
            for (size_t i = 0; i < n; ++i) ring.put(data[pos + i]);
            // The adapter pads a short block with zeros.
            for (size_t i = n; i < block; ++i) ring.put(0);
            pos += n;
        }
        vx::framePackets(ring, assembler, limit, handlers);
        uint8_t b;
        require(!ring.get(b), "framing empties the ring");
        require(assembler.size() <= size_t(std::max(limit, 6)), "assembler stays bounded");
    }
    return 0;
}
