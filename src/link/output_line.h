#pragma once

#include <cstdint>

namespace vx {

// The synthesiser adapter's output lines that the program drives, by their bit in the port word.
enum class OutputLine : uint8_t {
    AmplifierEnable = 8, // cleared when a run starts, set when it ends
    Range0 = 9,          // KX200 family band lines: the pair picks the mixing scheme and filter
    Range1 = 10,
    AmSelect = 11, // 1 kHz AM; its level for "AM" is the model's (SynthCommandSet::amLineSet)
    EutPrompt = 12,
};

} // namespace vx
