// The analogue values file: the first byte picks the delimiter (";", ",", blank, tab, or the byte
// itself), the rest is the file.
#include "fuzz_support.h"
#include "store/analogue_file.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    if (size < 1) return 0;
    static const char common[] = {';', ',', ' ', '\t'};
    const char delimiter = data[0] < 0xC0 ? common[data[0] % 4] : char(data[0]);
    vx::LineReader in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    static vx::AnalogueChannels store; // large; one per process, as the program has one
    store.count = 3;
    const vx::Result<vx::AnalogueReadStatus> read = vx::readAnalogueValues(in, store, delimiter);
    if (!read) {
        require(store.count == 3, "a refused file leaves the points");
        return 0;
    }
    const vx::AnalogueReadStatus& status = read.value();
    require(store.count <= vx::AnalogueChannels::kMaxPoints, "points inside the store");
    require(store.count == status.count, "the count read is the count held");
    for (int i = 1; i <= store.count; ++i)
        for (int j = 0; j < 8; ++j)
            require(std::isfinite(store.reading(j, i)) && std::isfinite(store.frequency(i)),
                    "readings are numbers");

    // What the program writes reads back to the same file.
    vx::TextWriter first;
    vx::writeAnalogueValues(first, store, "1 January 2026 00:00");
    vx::LineReader reread(first.text());
    static vx::AnalogueChannels again;
    require(bool(vx::readAnalogueValues(reread, again, delimiter)), "written file reads back");
    require(again.count == store.count, "written file keeps every point");
    vx::TextWriter second;
    vx::writeAnalogueValues(second, again, "1 January 2026 00:00");
    require(second.text() == first.text(), "analogue file survives a write and a read");
    return 0;
}
