#include "analogue/analogue_store.h"

#include "store/atomic_file.h"
#include "store/text_file.h"

#include <cmath>

namespace vx {

std::string openAnalogueValues(AnalogueStore& store, const std::string& path, char delimiter) {
    LineReader in;
    if (std::string error = in.open(path); !error.empty()) return error;
    // Read into a copy: a refused file must leave the points being shown.
    AnalogueChannels read = store.data;
    AnalogueReadStatus status = readAnalogueValues(in, read, delimiter);
    if (!status.error.empty()) return "\"" + path + "\": " + status.error;
    store.data = std::move(read);
    store.fileName = path;
    return {};
}

std::string saveAnalogueValues(const AnalogueStore& store, const std::string& path,
                               const std::string& clockText) {
    TextWriter out;
    writeAnalogueValues(out, store.data, clockText);
    return writeFileAtomically(path, out.text());
}

void takeIdentifiedStart(AnalogueStore& store, float minFrequency) {
    store.auxStartFrequency = std::round(minFrequency);
}

} // namespace vx
