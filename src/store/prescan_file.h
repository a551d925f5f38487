#pragma once

#include "store/prescan_table.h"
#include "store/results_table.h"
#include "store/test_setup.h"
#include "store/text_file.h"

#include <cstdint>
#include <string>

namespace vx {

// How a pre-scan file writes its frequencies: fixed 8:3 (Save Pre-Scans) or the 23-character
// scientific form (the file a finished acquisition writes). The reader takes both.
enum class PreScanFrequencyForm { Fixed, Scientific };

// The setup block, then one data line per result 1..2000 whose frequency is above 0 (or, for a
// result without one, whose pre-scan entry has one, as after opening a pre-scan file): that
// frequency, the delimiter, pre-scan entry i's drive level, the delimiter, its range code. Fails
// with why the file could not be read back (a delimiter that cannot separate numbers), writing
// nothing then.
Result<> writePreScanFile(TextWriter& out, const ResultsTable& results,
                          const PreScanTable& preScans, const TestSetup& setup, TestMode testMode,
                          char delimiter, PreScanFrequencyForm form);

struct PreScanReadStatus {
    uint32_t lines = 0; // data lines read: entries 1..lines hold them
};

// Reads the setup block and the data lines. A data line is split at the delimiter (the file's own
// when its lines show another one); fields that do not convert are skipped, and the first three
// that do are the frequency (kept as written), the drive level and the range code (rounded).
// Nothing is taken unless the whole file reads: a drive level outside 0..65535, a range code
// outside 0..255, a line longer than 255 characters or more than 2000 data lines fail naming the
// line and leave setup, mode and table as they were.
Result<PreScanReadStatus> readPreScanFile(LineReader& in, TestSetup& setup, TestMode& testMode,
                                          PreScanTable& table, char delimiter);

} // namespace vx
