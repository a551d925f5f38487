#pragma once

#include "store/test_setup.h"
#include "store/text_file.h"

#include <cstdint>
#include <string>

namespace vx {

// The 81-line text form of the setup shared by the results, setup-only and pre-scan files.
constexpr int kSetupBlockLines = 81;

void writeSetupBlock(TextWriter& out, const TestSetup& setup, TestMode testMode);

// Reads the 81 lines into setup and testMode. The tolerances in the file are read past, never
// taken: a loaded setup keeps the tolerances in force. Fails with why it stopped when the whole
// block could not be read; the lines before the failing one stay applied. The custom start and end
// frequencies follow the rows read; refreshing the modulation captions is the caller's.
Result<> readSetupBlock(LineReader& in, TestSetup& setup, TestMode& testMode);

} // namespace vx
