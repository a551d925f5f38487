#pragma once

#include "store/setup_block.h"
#include "store/test_setup.h"
#include "store/text_file.h"

#include <string>

namespace vx::testing {

// A setup-only file's text: 100 to 200 MHz in 10 % steps (9 points), 3 V/m, the EUT's faults
// recorded without halting the run.
inline std::string nineStepSweepSetup() {
    TestSetup s;
    s.startFrequency = 100;
    s.finishFrequency = 200;
    s.step = 10;
    s.field = 3;
    s.dwell = 3;
    s.eutStatus = EutStatus::Continue;
    TextWriter out;
    writeSetupBlock(out, s, TestMode::Standard);
    return out.text();
}

} // namespace vx::testing
