#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Validation and mode values kept beside the test setup.
struct SetupState {
    bool setupValid = false;
    // Finish frequency most recently parsed by Standard validation; snapNear1000 compares with it.
    float comparisonFrequency = 0;
    // Probe target count for the set field at the current frequency, from the latest validation.
    uint16_t initialDriveValue = 0;
    // "KX300M Not Calibrated at This Level" has been shown for the level 0 now stored.
    bool calibrationWarned = false;

    // Pre-scan settings active: test type selectable and "Plot Pre-Scan" shown.
    bool preScanActive = false;
    // A pre-scan is being acquired.
    bool preScanAcquiring = false;
    // The pre-scan file last opened or written: its setup is restored when the operator declines
    // to give up the pre-scan settings. Empty before any.
    std::string preScanFile;
};

} // namespace vx
