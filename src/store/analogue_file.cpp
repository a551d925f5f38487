#include "store/analogue_file.h"

#include "platform/formats.h"

#include <cmath>
#include <vector>

namespace vx {

namespace {

bool isSeparator(char c) {
    return c == ',' || c == ';';
}

bool blankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

bool readAnalogueField(std::string_view line, int n, char delimiter, float& value) {
    if (n < 1) return false;
    std::string text(line);
    text += delimiter;
    size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos) return false;
    // Walk to the start of field n.
    for (int field = 1; field < n; ++field) {
        while (pos < text.size() && !isSeparator(text[pos])) ++pos;
        if (pos >= text.size()) return false;
        ++pos;
    }
    size_t end = pos;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    if (end >= text.size()) return false; // not terminated
    const std::string_view field = std::string_view(text).substr(pos, end - pos);
    // Leading blanks are allowed, a trailing one is not.
    if (field.empty() || field.back() == ' ' || field.back() == '\t') return false;
    double v = 0;
    if (!parseReal(field, v)) return false;
    // A reading a float cannot hold is not a reading.
    const float f = float(v);
    if (!std::isfinite(f)) return false;
    value = f;
    return true;
}

float readField(std::string_view line, int n, char delimiter) {
    float v = 0;
    return readAnalogueField(line, n, delimiter, v) ? v : 0.0f;
}

void writeAnalogueValues(TextWriter& out, const AnalogueChannels& data,
                         const std::string& clockText) {
    out.line("Auxiliary  Analogue Data");
    out.line(clockText);
    out.line("");
    std::string heading = "Frequency ";
    for (int j = 0; j < AnalogueChannels::kChannels; ++j)
        heading += "Ch" + std::to_string(j) + "    ";
    heading += "  MHz   ";
    out.line(heading);
    out.line("");
    for (int i = 1; i <= data.count; ++i) {
        std::string row = fmt::fixed(data.frequency(i), 6, 0) + ",";
        for (int j = 0; j < AnalogueChannels::kChannels; ++j)
            row += fmt::fixed(data.reading(j, i), 7, 3) + ",";
        out.line(row);
    }
}

AnalogueReadStatus readAnalogueValues(LineReader& in, AnalogueChannels& data, char delimiter) {
    for (int i = 0; i < 5 && !in.eof(); ++i) in.readLine();
    struct Point {
        float freq = 0;
        std::array<float, AnalogueChannels::kChannels> values{};
    };
    std::vector<Point> points;
    AnalogueReadStatus status;
    size_t skipped = 0;
    while (!in.eof() && !in.onlyBlanksLeft()) {
        const size_t lineNumber = in.lineNumber();
        const std::string line = in.readLine();
        Point p;
        if (!blankLine(line)) {
            // A heading line more than the five: not a point.
            if (!readAnalogueField(line, 1, delimiter, p.freq)) {
                ++skipped;
                continue;
            }
            for (int j = 0; j < AnalogueChannels::kChannels; ++j)
                p.values[size_t(j)] = readField(line, j + 2, delimiter);
        }
        if (points.size() >= AnalogueChannels::kMaxPoints) {
            status.error = "Analogue values file line " + std::to_string(lineNumber) +
                           ": more than " + std::to_string(AnalogueChannels::kMaxPoints) +
                           " points; nothing was read";
            return status;
        }
        points.push_back(p);
    }
    // Text after the heading with not one point in it is not a values file (or one whose fields
    // are separated by something else): taking it would silently empty the store.
    if (points.empty() && skipped > 0) {
        status.error = "Analogue values file: no line after the heading starts with a frequency "
                       "followed by \",\" or \";\"; nothing was read";
        return status;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        data.channels[0].freq[i + 1] = points[i].freq;
        for (size_t j = 0; j < size_t(AnalogueChannels::kChannels); ++j)
            data.channels[j].value[i + 1] = points[i].values[j];
    }
    data.count = uint16_t(points.size());
    status.count = data.count;
    return status;
}

} // namespace vx
