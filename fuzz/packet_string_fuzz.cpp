// Packet strings as the engineering window and the link read them: the first byte sets the
// capacity, the rest is the text. A packet is taken whole or refused, never written past its
// buffer, and formats back to a string that reads the same bytes.
#include "fuzz_support.h"
#include "link/packet_string.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    if (size < 1) return 0;
    const int capacity = data[0] % 65;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Exactly capacity bytes, so a write past the end is caught.
    auto buffer = std::make_unique<uint8_t[]>(size_t(capacity) + (capacity == 0));
    std::string error;
    const int n = vx::parsePacketString(text, buffer.get(), capacity, &error);
    if (n < 0) {
        require(!error.empty(), "a refused packet says why");
        return 0;
    }
    require(n <= capacity, "packet fits its buffer");
    const std::string formatted = vx::formatPacketString(buffer.get(), n);
    auto again = std::make_unique<uint8_t[]>(size_t(n) + 1);
    require(vx::parsePacketString(formatted, again.get(), n) == n, "formatted packet reads back");
    for (int i = 0; i < n; ++i) require(again[i] == buffer[i], "same bytes after formatting");
    return 0;
}
