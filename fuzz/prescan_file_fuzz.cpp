// The pre-scan file with each delimiter path: the first byte picks the delimiter the settings give
// (";", ",", blank, tab, or the byte itself), the rest is the file. A refused file changes nothing;
// a file that reads writes back, in both frequency forms, to a file that reads to the same drives.
#include "fuzz_support.h"
#include "store/prescan_file.h"
#include "store/setup_block.h"

#include <string>

namespace {

std::string setupText(const vx::TestSetup& setup, vx::TestMode mode) {
    vx::TextWriter out;
    vx::writeSetupBlock(out, setup, mode);
    return out.text();
}

bool sameEntry(const vx::PreScanEntry& a, const vx::PreScanEntry& b) {
    return a.frequency == b.frequency && a.dacLevel == b.dacLevel && a.rangeCode == b.rangeCode;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    if (size < 1) return 0;
    static const char common[] = {';', ',', ' ', '\t'};
    const char delimiter = data[0] < 0xC0 ? common[data[0] % 4] : char(data[0]);
    vx::LineReader in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    // Large; one per process, as the program has one. Marked so that a refused file shows any
    // entry it changed.
    static vx::PreScanTable table;
    table.clear();
    const vx::PreScanEntry mark{123.5f, 4321, 17};
    table.entries[1] = table.entries[vx::PreScanTable::kEntries - 1] = mark;
    vx::TestSetup setup;
    setup.startFrequency = 321;
    vx::TestMode mode = vx::TestMode::Custom;
    const std::string setupBefore = setupText(setup, mode);

    const vx::Result<vx::PreScanReadStatus> read =
        vx::readPreScanFile(in, setup, mode, table, delimiter);
    if (!read) {
        require(sameEntry(table.entries[1], mark) &&
                    sameEntry(table.entries[vx::PreScanTable::kEntries - 1], mark),
                "a refused file leaves the drives as they were");
        require(mode == vx::TestMode::Custom && setupText(setup, mode) == setupBefore,
                "a refused file leaves the setup as it was");
        return 0;
    }
    const vx::PreScanReadStatus& status = read.value();
    require(status.lines < vx::PreScanTable::kEntries, "lines inside the table");
    for (uint32_t i = status.lines + 1; i < vx::PreScanTable::kEntries; ++i)
        require(sameEntry(table.entries[i], vx::PreScanEntry{}), "no drive past the lines read");

    // The results an acquisition recorded carry the frequencies the file gives.
    static vx::ResultsTable results;
    results.clear();
    for (uint32_t i = 1; i <= status.lines; ++i)
        results.entries[i].frequency = table.entries[i].frequency;

    for (auto form : {vx::PreScanFrequencyForm::Scientific, vx::PreScanFrequencyForm::Fixed}) {
        vx::TextWriter first;
        if (!vx::writePreScanFile(first, results, table, setup, mode, delimiter, form))
            return 0; // a delimiter that cannot separate numbers: refused whole
        vx::LineReader reread(first.text());
        static vx::PreScanTable again;
        again.clear();
        vx::TestSetup againSetup;
        vx::TestMode againMode = vx::TestMode::None;
        const vx::Result<vx::PreScanReadStatus> readBack =
            vx::readPreScanFile(reread, againSetup, againMode, again, delimiter);
        require(bool(readBack), "written pre-scan file reads back");
        const vx::PreScanReadStatus& back = readBack.value();
        require(setupText(againSetup, againMode) == setupText(setup, mode), "the setup reads back");
        // Lines without a frequency above 0 are not written; the others read back in order.
        uint32_t n = 0;
        for (uint32_t i = 1; i <= status.lines; ++i) {
            const vx::PreScanEntry& e = table.entries[i];
            if (!(e.frequency > 0)) continue;
            ++n;
            require(n <= back.lines, "every written line reads back");
            require(again.entries[n].dacLevel == e.dacLevel &&
                        again.entries[n].rangeCode == e.rangeCode,
                    "drive and range read back");
            if (form == vx::PreScanFrequencyForm::Scientific)
                require(again.entries[n].frequency == e.frequency, "frequency reads back");
        }
        require(n == back.lines, "no line more than was written");
    }
    return 0;
}
