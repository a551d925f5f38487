#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vx {

// Reads a packet string ("01,03,20,00,04": two hexadecimal digits per byte, one separator
// character between bytes) into data. Returns the number of bytes, or -1 with error set when the
// text holds more bytes than capacity, a pair that is not hexadecimal, or a lone digit at the end:
// a packet is sent whole or not at all.
int parsePacketString(const std::string& text, uint8_t* data, int capacity = 64,
                      std::string* error = nullptr);

// Formats bytes as a packet string: two upper-case hexadecimal digits separated by commas.
std::string formatPacketString(const uint8_t* data, int count);

// Bytes as a raw block is shown to an engineer: each byte as two upper-case hexadecimal digits
// followed by a comma ("01,03,20,").
std::string formatRawBytes(const uint8_t* data, int count);

// A framed packet as a packet string: 0x01, the length byte, the command, its arguments, 0x04.
std::string framePacket(uint8_t command, std::initializer_list<uint8_t> arguments);

} // namespace vx
