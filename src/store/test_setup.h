#pragma once

#include <array>
#include <cstdint>

namespace vx {

// The test mode; each mode has a pre-scanned variant that replays recorded drive levels. The
// numbers are those of the files.
// The modulation of the dwell, by its item index in the modulation boxes (stored as that number).
enum class Modulation : uint8_t {
    None = 0,
    Pulse1Hz = 1,   // "1 Hz Pulse"
    Pulse20Hz = 2,  // "20 Hz Pulse"
    Pulse200Hz = 3, // "200 Hz Pulse"
    Am1kHz = 4,     // "1 KHz AM"
};
constexpr uint8_t kModulationCount = 5;

// The EUT prompt output during a dwell: "Off", "Pulse" (one pulse a point), "On".
enum class EutPrompt : uint8_t { Off = 0, Pulse = 1, On = 2 };
// What an EUT fault does: "Off" (nothing), "Halt" (ends the run), "Continue" (recorded only).
enum class EutStatus : uint8_t { Off = 0, Halt = 1, Continue = 2 };

enum class TestMode : uint8_t {
    None = 0,
    Standard = 1,
    SingleFrequency = 2,
    Custom = 3,
    PreScanStandard = 11,
    PreScanSingleFrequency = 12,
    PreScanCustom = 13,
};

constexpr bool isPreScanned(TestMode m) {
    return uint8_t(m) > 10;
}
// The mode a pre-scanned variant replays; a normal mode is its own base.
constexpr TestMode baseMode(TestMode m) {
    return isPreScanned(m) ? TestMode(uint8_t(m) - 10) : m;
}
constexpr TestMode preScannedVariant(TestMode m) {
    return m == TestMode::None || isPreScanned(m) ? m : TestMode(uint8_t(m) + 10);
}
constexpr bool isStandard(TestMode m) {
    return baseMode(m) == TestMode::Standard;
}
constexpr bool isCustom(TestMode m) {
    return baseMode(m) == TestMode::Custom;
}
constexpr bool isSingleFrequency(TestMode m) {
    return baseMode(m) == TestMode::SingleFrequency;
}
// A number read from a file names a mode.
constexpr bool validTestMode(long long v) {
    return (v >= 0 && v <= 3) || (v >= 11 && v <= 13);
}

struct FrequencyLevel {
    float frequency = 0; // MHz
    float level = 0;     // V/m
};

// The one test setup the program holds. Values defined as 32-bit floats are float: stored values
// and file output depend on it.
struct TestSetup {
    float startFrequency = 100;  // MHz (startfreq)
    float finishFrequency = 200; // MHz (endfreq)
    float step = 1;              // percent of the frequency (stepsize)
    float field = 1;             // V/m set point (setpoint)
    uint32_t dwell = 1;          // s (dwelltime)
    Modulation modulation = Modulation::None;
    float plusTolerance = 5;              // V/m (plustol)
    float minusTolerance = 5;             // V/m (minustol)
    EutPrompt eutPrompt = EutPrompt::Off; // (promptindex)
    EutStatus eutStatus = EutStatus::Off; // (statusindex)
    uint8_t plotRange = 0;   // 0 30-1000 MHz, 1 1000-3000 MHz, 2 30-3000 MHz (plotrange)
    bool preScanned = false; // test type "Pre-Scanned"; not stored
    uint8_t paType = 1;      // 0 PA Other, 1 KX Series, 2 Tolva10 (pastatus)
    std::array<FrequencyLevel, 30> customPoints{}; // rows 1..30 at [0..29]
    float currentFrequency = 100; // MHz, the single frequency; during a run the one being applied
    float singleLevel = 1;        // V/m
    float autoStartLevel = 1;     // V/m (startlevel)
    float autoEndLevel = 10;      // V/m (endlevel)
    float autoStepLevel = 0.1f;   // V/m (steplevel)
    uint32_t autoDwell = 5;       // s (singledwelltime)
    bool useAutoIncrease = false; // not stored
    bool stopOnEutFault = false;  // not stored
    int32_t estimatedTime = 0;    // s (totaltime)

    float customStartFrequency = 0;
    float customEndFrequency = 0;
};

// The KX series and Tolva10 amplifiers report their status; with another amplifier the PA status
// input means nothing.
constexpr bool paStatusWatched(uint8_t paType) {
    return paType == 1 || paType == 2;
}

} // namespace vx
