#include "link/packet_framer.h"

namespace vx {

void framePackets(ReceiveRing& ring, std::string& a, int packetLimit,
                  const FrameHandlers& handlers) {
    uint8_t b;
    while (ring.get(b)) {
        a += char(b);
        if (a.size() < 6) continue;
        size_t skip = 0;
        while (a.size() - skip > 2 && uint8_t(a[skip]) != 0x01) ++skip;
        a.erase(0, skip);
        if (a.size() < 5) continue;
        const int len = uint8_t(a[1]);
        if (len + 2 > packetLimit) {
            // No such packet fits the parser; waiting for it would swallow the packets behind it,
            // so the false start is dropped at once and framing resumes at the next 0x01.
            if (handlers.invalid) handlers.invalid(a);
            a.erase(0, 1);
            continue;
        }
        if (int(a.size()) < len + 2) continue;
        if (uint8_t(a[size_t(len) + 1]) == 0x04) {
            std::array<uint8_t, 256> packet{};
            for (int i = 0; i < len + 2; ++i) packet[size_t(i)] = uint8_t(a[size_t(i)]);
            a.erase(0, size_t(len) + 2);
            if (handlers.packet) handlers.packet(packet.data(), len + 1);
        } else {
            if (handlers.invalid) handlers.invalid(a);
            // A length of 0 would remove nothing and keep the frame forever.
            a.erase(0, size_t(len > 0 ? len : 1));
        }
    }
}

} // namespace vx
