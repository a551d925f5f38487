/*
 * Converts between packet strings and bytes. The parser checks the whole text before it writes a
 * byte, the two formatters print upper-case hex with commas between or after the bytes, and
 * framePacket wraps a command and its arguments in a 0x01 … 0x04 frame.
 */
#include "link/packet_string.h"

#include <vector>

namespace vx {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

} // namespace

int parsePacketString(const std::string& text, uint8_t* data, int capacity, std::string* error) {
    const size_t len = text.size();
    size_t pos = 0;
    int pairs = 0;
    // Each byte takes three characters, so pairs counts every position that has two characters
    // left. Example: "01,03,20" (8 characters) gives pairs at 0, 3 and 6, and pos 9 ends the loop.
    for (; pos + 1 < len; pos += 3) ++pairs;
    // A single character left after the last pair, as in "01,0", is refused unless it is a space
    // or comma. The separators between pairs are never inspected, so any character is accepted
    // there.
    if (pos < len && text[pos] != ' ' && text[pos] != ',') {
        fail(error, "incomplete byte \"" + text.substr(pos) + "\" at the end");
        return -1;
    }
    if (pairs > capacity) {
        fail(error, std::to_string(pairs) + " bytes, at most " + std::to_string(capacity));
        return -1;
    }
    // Every pair is validated before data is touched, so a refused string leaves data unchanged.
    for (int i = 0; i < pairs; ++i) {
        const size_t p = size_t(i) * 3;
        int hi = hexDigit(text[p]), lo = hexDigit(text[p + 1]);
        if (hi < 0 || lo < 0) {
            fail(error, "\"" + text.substr(p, 2) + "\" is not a hexadecimal byte");
            return -1;
        }
    }
    for (int i = 0; i < pairs; ++i) {
        const size_t p = size_t(i) * 3;
        data[i] = uint8_t(hexDigit(text[p]) * 16 + hexDigit(text[p + 1]));
    }
    return pairs;
}

std::string formatPacketString(const uint8_t* data, int count) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    // A count of zero or less gives an empty string.
    s.reserve(size_t(count > 0 ? count : 0) * 3);
    for (int i = 0; i < count; ++i) {
        if (i) s += ',';
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

std::string formatRawBytes(const uint8_t* data, int count) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    s.reserve(size_t(count > 0 ? count : 0) * 3);
    for (int i = 0; i < count; ++i) {
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
        s += ',';
    }
    return s;
}

std::string framePacket(uint8_t command, std::initializer_list<uint8_t> arguments) {
    // The length byte counts the bytes after itself: command, arguments and end byte.
    std::vector<uint8_t> bytes{0x01, uint8_t(arguments.size() + 2), command};
    bytes.insert(bytes.end(), arguments);
    bytes.push_back(0x04);
    // Example: command 0x20 with {0x00} gives "01,03,20,00,04".
    return formatPacketString(bytes.data(), int(bytes.size()));
}

} // namespace vx
