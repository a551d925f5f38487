#pragma once

#include "platform/result.h"
#include "store/text_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// One auxiliary analogue channel. Nothing assigns the name, the scale or the limits yet; the
// displays show them as they stand.
struct AnalogueChannel {
    static constexpr uint32_t kEntries = 2001;
    std::string name;
    float scaleMax = 0;
    float scaleMin = 0;
    float upperLimit = 0;
    float lowerLimit = 0;
    std::array<float, kEntries> freq{};  // MHz; only channel 0's are filled and read
    std::array<float, kEntries> value{}; // the reading in the channel's own units
    bool active = false;                 // listed in the analogue text results
};

// Eight channels against channel 0's frequencies; points 1..count are held, entry 0 is unused.
struct AnalogueChannels {
    static constexpr int kChannels = 8;
    static constexpr uint16_t kMaxPoints = 2000;
    std::array<AnalogueChannel, kChannels> channels;
    uint16_t count = 0;

    float frequency(int point) const { return channels[0].freq[size_t(point)]; }
    float reading(int channel, int point) const {
        return channels[size_t(channel)].value[size_t(point)];
    }
};

// Field n (1-based) of a line of an analogue values file. The delimiter is appended, leading
// blanks go, "," and ";" both separate fields; a field that is not terminated, that the line does
// not hold, or that is not a plain decimal number (a trailing blank included) gives false.
[[nodiscard]] bool readAnalogueField(std::string_view line, int n, char delimiter, float& value);
// The same, 0.0 when the field does not convert.
float readField(std::string_view line, int n, char delimiter);

// The five heading lines (title, the clock text, the column heading) and one line per point 1..
// count: the frequency to whole MHz in 6 characters, then the eight readings as 7:3, each
// followed by a comma.
void writeAnalogueValues(TextWriter& out, const AnalogueChannels& data,
                         const std::string& clockText);

struct AnalogueReadStatus {
    uint16_t count = 0; // points read
};

// Reads the points after the five heading lines: each line is a point, stored from entry 1 on. A
// line whose first field is not a number (one more heading line) is not a point; a blank line is
// a point at 0 MHz reading 0.0. More than 2000 points, or lines after the heading without a single
// point among them, fail and take nothing; otherwise
// points 1..count are replaced and count set (entries beyond keep their old values).
Result<AnalogueReadStatus> readAnalogueValues(LineReader& in, AnalogueChannels& data,
                                              char delimiter);

} // namespace vx
