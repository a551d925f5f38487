#pragma once

#include "engine/run_state.h"
#include "engine/tick.h"
#include "store/test_setup.h"

#include <array>
#include <cstdint>
#include <string>

namespace vx {

// What the main window shows of a run, named after its controls. Edit9 (dwell) is
// Run::dwellText.
struct RunDisplay {
    std::string frequencyText = "0.0";   // frequency
    std::string actualFieldText = "0.0"; // actual field
    std::string targetFieldText = "0.0"; // target field
    std::string runCaption = "RUN";
    std::string preScanCaption = "PRE-SCAN";
    std::string dwellCaption = "DWELL";
    bool findingStartVisible = false; // "Finding Start Position", "Please Wait"
    int startProgress = 0;
    int startProgressMax = 10;

    // Run and mode buttons; all disabled until the start-up sequence has run.
    bool runEnabled = false;           // "RUN"
    bool preScanEnabled = false;       // "PRE-SCAN"
    bool customScanEnabled = false;    // "CUSTOM SCAN"
    bool singlePointEnabled = false;   // "SINGLE POINT"
    bool standardScanEnabled = false;  // "STANDARD SCAN"
    bool reportResultsEnabled = false; // "REPORT RESULTS"
    bool dwellEnabled = false;         // "DWELL"

    // Menu entries held back while a run owns the results; the whole "&Analogue" menu while a
    // pre-scan is acquired.
    bool analogueMenuEnabled = true;
    bool oneGraphMenuEnabled = true;
    bool textsMenuEnabled = true;
    bool channelSetupMenuEnabled = true;
    bool modeMenuEnabled = true;
    bool plotPreScanEnabled = true; // "Plot Pre-Scan"
    // Standard fields, held while a pre-scanned run replays the setup they describe.
    bool startFrequencyEnabled = true, finishFrequencyEnabled = true, fieldEnabled = true;
    bool stepEnabled = true, customGridEnabled = true;
    bool singleModulationEnabled = true;
};

// Where a run stands: the frequency applied, the level a single-frequency run holds, and the
// frequency/level breakpoints a sweep's target field follows (a standard sweep the first two, a
// custom one its 30 rows). The setup's single frequency and level follow it (noteRunFrequency,
// noteRunLevel), so its file and the single-frequency panel show where the run stood.
struct SweepPosition {
    float frequency = 0; // MHz
    float level = 0;     // V/m, single frequency
    std::array<FrequencyLevel, 30> breakpoints{};
};

// The run sequencer's values: flags, counters, levelling values and timer slots.
struct RunValues {
    bool running = false;
    bool dwellHold = false;
    bool loopExit = false;
    bool loopActive = false; // the loop of a RUN or PRE-SCAN click is on the stack
    bool firstPointSent = false;
    bool endReported = false;      // endOfRun has run for this run
    bool endOutputOffSent = false; // the end of this run has switched the RF output off
    std::string endMessage;        // what endOfRun told the operator
    std::string startRefusal;      // why the latest RUN or PRE-SCAN did not start; empty if it did
    RunEndCode endCode = RunEndCode::Ended;
    SweepPosition sweep;
    uint16_t autoStep = 1; // n of the auto increase

    float previousFrequency = 0; // MHz
    float setpoint = 0;          // V/m
    uint16_t probeTarget = 0;    // probe target count of the setpoint
    bool pulseGiven = false;     // EUT prompt pulse given at this point

    // What the units' answers have shown during this run; single bad readings stay harmless.
    bool eutFaultLatch = false;
    bool eutFaultPending = false; // first fault reading of a point's dwell
    bool rangeMismatchPending = false;
    bool rangeFaultHandled = false; // a range error has stopped this run
    bool rangeCheckArmed = false;
    bool setPointQuestion = false; // "Cannot Reach Set Point" open, or answered No
    // The result number the question was asked about: answered No, it stays answered for that
    // point only.
    uint32_t setPointQuestionPoint = 0;

    TimerSlot total, startPosition, settle, relevel;
    int64_t settleSinceMs = 0;        // the point began settling (time seam ms)
    uint32_t settleLimitOverride = 0; // seconds; 0 keeps the settings value
    int64_t dwellSinceMs = 0;         // the point's dwell began (time seam ms)

    RunDisplay display;
};

} // namespace vx
