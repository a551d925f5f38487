#pragma once

#include <array>
#include <cstdint>

namespace vx {

// One step of a pre-scan: the drive setting that reached the target field there.
struct PreScanEntry {
    float frequency = 0;   // MHz
    uint16_t dacLevel = 0; // drive level as the synthesiser reported it
    uint8_t rangeCode = 0; // range byte reported with it
};

// Entries 1..2000 are used, indexed like the results they were taken with; entry 0 is unused.
struct PreScanTable {
    static constexpr uint32_t kEntries = 2001;
    std::array<PreScanEntry, kEntries> entries{};

    void clear() { entries.fill(PreScanEntry{}); }
};

} // namespace vx
