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

// The fields of a line that a separator ends, after the delimiter is appended and leading blanks
// go; the text after the last separator is not a field.
template <class Each> void terminatedFields(std::string_view line, char delimiter, Each each) {
    size_t pos = line.find_first_not_of(' ');
    if (pos == std::string_view::npos) pos = line.size();
    int n = 1;
    for (size_t i = pos; i < line.size(); ++i) {
        if (!isSeparator(line[i])) continue;
        if (!each(n++, line.substr(pos, i - pos))) return;
        pos = i + 1;
    }
    // The appended delimiter ends the last field only when it separates fields itself.
    if (isSeparator(delimiter)) each(n, line.substr(pos));
}

// A field as a number: leading blanks allowed, a trailing one not, and a value a float holds.
bool fieldValue(std::string_view field, float& value) {
    if (field.empty() || field.back() == ' ' || field.back() == '\t') return false;
    double v = 0;
    if (!parseReal(field, v)) return false;
    const float f = float(v);
    if (!std::isfinite(f)) return false;
    value = f;
    return true;
}

} // namespace

bool readAnalogueField(std::string_view line, int n, char delimiter, float& value) {
    bool found = false;
    terminatedFields(line, delimiter, [&](int k, std::string_view field) {
        if (k < n) return true;
        if (k == n) found = fieldValue(field, value);
        return false;
    });
    return found;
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

Result<AnalogueReadStatus> readAnalogueValues(LineReader& in, AnalogueChannels& data,
                                              char delimiter) {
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
            // One pass over the line: field 1 the frequency, fields 2..9 the readings.
            bool isPoint = false;
            terminatedFields(line, delimiter, [&](int k, std::string_view field) {
                if (k == 1) return isPoint = fieldValue(field, p.freq);
                if (!fieldValue(field, p.values[size_t(k - 2)])) p.values[size_t(k - 2)] = 0;
                return k < 1 + AnalogueChannels::kChannels;
            });
            if (!isPoint) {
                ++skipped;
                continue;
            }
        }
        if (points.size() >= AnalogueChannels::kMaxPoints) {
            return failure("Analogue values file line " + std::to_string(lineNumber) +
                           ": more than " + std::to_string(AnalogueChannels::kMaxPoints) +
                           " points; nothing was read");
        }
        points.push_back(p);
    }
    // Text after the heading with not one point in it is not a values file (or one whose fields
    // are separated by something else): taking it would silently empty the store.
    if (points.empty() && skipped > 0) {
        return failure("Analogue values file: no line after the heading starts with a frequency "
                       "followed by \",\" or \";\"; nothing was read");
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
