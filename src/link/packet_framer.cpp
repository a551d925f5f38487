#include "link/packet_framer.h"

namespace vx {

std::optional<FramedPacket>
nextFramedPacket(ReceiveRing& ring, std::string& a, int packetLimit,
                 const std::function<void(const std::string&)>& invalid) {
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
            if (invalid) invalid(a);
            a.erase(0, 1);
            continue;
        }
        if (int(a.size()) < len + 2) continue;
        if (uint8_t(a[size_t(len) + 1]) == 0x04) {
            FramedPacket packet;
            for (int i = 0; i < len + 2; ++i) packet.bytes[size_t(i)] = uint8_t(a[size_t(i)]);
            packet.last = len + 1;
            a.erase(0, size_t(len) + 2);
            return packet;
        }
        if (invalid) invalid(a);
        // A length of 0 would remove nothing and keep the frame forever.
        a.erase(0, size_t(len > 0 ? len : 1));
    }
    return std::nullopt;
}

void framePackets(ReceiveRing& ring, std::string& a, int packetLimit,
                  const FrameHandlers& handlers) {
    while (auto packet = nextFramedPacket(ring, a, packetLimit, handlers.invalid))
        if (handlers.packet) handlers.packet(packet->bytes.data(), packet->last);
}

} // namespace vx
