#pragma once

#include <cstdint>

namespace vx::sim {

// A unit of the virtual installation as its adapter sees it, written from the device side: it
// decodes what arrives on the I2C bus and queues its answers. Time is passed in on every access, so
// a unit runs its own loop in whatever clock drives it (simulated or real) by catching up lazily.
class VirtualUnit {
public:
    virtual ~VirtualUnit() = default;
    // One I2C write of count bytes (a command packet, as the program framed it).
    virtual void i2cWrite(const uint8_t* data, int count, int64_t nowMs) = 0;
    // One I2C read: fills up to count bytes with queued answer bytes and returns how many it filled
    // (the adapter pads the rest of the block with zeros).
    virtual int i2cRead(uint8_t* data, int count, int64_t nowMs) = 0;
    // The adapter's output lines changed (bit n = I/O line n).
    virtual void outputLines(uint32_t lines, int64_t nowMs) {
        (void)lines;
        (void)nowMs;
    }
    // Input line levels the unit drives (bit n = I/O line n), such as the power-amplifier status.
    virtual uint32_t inputLines(int64_t nowMs) {
        (void)nowMs;
        return 0;
    }
};

} // namespace vx::sim
