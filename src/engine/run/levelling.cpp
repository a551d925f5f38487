/*
 * Works out the target field for each sweep frequency and sends the synthesiser the level, hold
 * and dwell commands that reach it. takeBreakpoints copies frequency/level breakpoints from the
 * setup; targetLevelIn interpolates them in log frequency, and takeTarget turns the result into
 * the setpoint and probe target that later commands carry. applyPoint is the per-point step: it
 * may tune, then sends a level command or, for a pre-scanned sweep, a hold command replaying the
 * stored drive. readLevel polls for the reply and records the field reached.
 */
#include "engine/run/levelling.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/instruments/synth_answers.h"
#include "engine/report/report.h"
#include "engine/results/recording.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "engine/run/unit_answers.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"

#include <cmath>

namespace vx {

namespace {

// At most 30 breakpoints are walked, whatever the list's length.
constexpr int kListWalk = 30;
// With the first poll, readLevel waits up to 52 polls of 5 units each for the level reply.
constexpr int kLevelRetries = 51;
constexpr uint32_t kCrossingWaitTicks = 18;
// The bounds are strict: exactly 0 or 100 also keeps the previous target.
constexpr float kLevelCeiling = 100; // V/m; a target outside 0..100 keeps the previous one

bool standardOrCustom(TestMode mode) {
    return mode == TestMode::Standard || mode == TestMode::Custom;
}

void showTarget(Run& run, double t) {
    own(run).display.targetFieldText = fmt::fixed(t, 0, 2);
}

} // namespace

void moveSweepTo(Run& run, float f) {
    own(run).sweep.frequency = f;
    noteRunFrequency(run.setup, f);
}

void takeSinglePoint(Run& run) {
    own(run).sweep.frequency = run.setup.values().currentFrequency;
    own(run).sweep.level = run.setup.values().singleLevel;
}

void takeBreakpoints(Run& run) {
    own(run).sweep.breakpoints = sweepBreakpoints(run.setup);
}

bool tuneTo(Run& run, double f) {
    return setFrequency(run.instruments, f, frequencyPlan(run.setup));
}

void takeTarget(Run& run) {
    const float f = own(run).sweep.frequency;
    const double t = targetLevel(run, f);
    if (t > 0 && t < kLevelCeiling) {
        // The probe target is the cell's lookup for this field at this frequency; the setpoint
        // keeps the field itself in V/m.
        own(run).probeTarget = cellLookup(run.setup, float(t), f);
        own(run).setpoint = float(t);
    }
}

double targetLevelIn(const FrequencyLevel* list, int entries, float x) {
    // An empty list (entries below 1) gives no target.
    const int last = std::min(entries, kListWalk);
    if (last < 1) return 0;
    int d = 1;
    while (d < last && list[d - 1].frequency < x) ++d;
    // x at or below the first breakpoint takes its level flat.
    if (d == 1) return list[0].level;
    const double f1 = list[d - 2].frequency, l1 = list[d - 2].level;
    const double f2 = list[d - 1].frequency, l2 = list[d - 1].level;
    // Logarithms of non-positive frequencies have no meaning: no target there.
    if (f2 <= 0 || f1 <= 0 || x <= 0 || f1 == f2) return 0;
    // Example continued: 10 + (3 - 10) * ln(2.5) / ln(12.5) = 10 - 7 * 0.363, about 7.46 V/m. When
    // x lies past the last entry walked, the last segment is extended.
    return l1 + (l2 - l1) * std::log(double(x) / f1) / std::log(f2 / f1);
}

double targetLevel(Run& run, float x) {
    // kListWalk is passed as entries, so the breakpoint vector must hold at least 30 entries.
    const double t = targetLevelIn(own(run).sweep.breakpoints.data(), kListWalk, x);
    showTarget(run, t);
    return t;
}

double setupTargetLevel(Run& run, float x) {
    const auto breakpoints = sweepBreakpoints(run.setup);
    const double t = targetLevelIn(breakpoints.data(), kListWalk, x);
    showTarget(run, t);
    return t;
}

std::string levelRequestPacket(const Run& run) {
    return run.instruments.link().synthCommands().levelRequest(run.setup.values().modulation ==
                                                               Modulation::Am1kHz);
}

void sendLevelCommand(Run& run, bool first) {
    sendDriveCommand(run.instruments, DriveCommand::level(own(run).probeTarget, first));
}

void sendHoldCommand(Run& run, uint16_t drive, uint8_t range) {
    sendDriveCommand(run.instruments, DriveCommand::hold(drive, own(run).probeTarget, range));
}

void applyPoint(Run& run, bool first, bool setFrequencyToo) {
    auto& s = run.setup.values();
    // A refused frequency ends the run only while one is in progress; otherwise the level command
    // still goes out.
    if (setFrequencyToo && !tuneTo(run, own(run).sweep.frequency) && runInProgress(run)) {
        // The unit stays on its previous frequency: levelling and measuring now would record
        // the field there under this frequency.
        stopRun(run, RunEndCode::InvalidConditions);
        return;
    }
    const TestMode mode = run.setup.mode();
    if (standardOrCustom(mode)) {
        takeTarget(run);
        sendLevelCommand(run, first);
    } else if (isSingleFrequency(mode)) {
        // The 1.0001 factor lets a level that lands a hair above the end level through float
        // rounding still be measured.
        if (s.useAutoIncrease && own(run).sweep.level > s.autoEndLevel * 1.0001f) {
            // The auto increase has passed its end level: the run is over, as it ends.
            stopRun(run, own(run).pendingEndCode);
            return;
        }
        own(run).probeTarget =
            cellLookup(run.setup, own(run).sweep.level, own(run).sweep.frequency);
        own(run).setpoint = own(run).sweep.level;
        sendLevelCommand(run, first);
    } else if ((isPreScanned(mode) && !isSingleFrequency(mode))) {
        takeTarget(run);
        // The drive that reached this point's field when it was pre-scanned.
        const uint32_t n = std::min(run.results.table().resultNumber, PreScanTable::kEntries - 1);
        const PreScanEntry& p = run.results.preScans().entries[n];
        sendHoldCommand(run, p.dacLevel, p.rangeCode);
    }
    // Replaces what targetLevel showed with the setpoint in use, which differs when takeTarget
    // kept an earlier value.
    showTarget(run, own(run).setpoint);
}

float bandCrossingGuard(Run& run, float f, bool snap) {
    if (snap) f = snapNear1000(run.setup, f);
    const float previous = own(run).previousFrequency;
    // The amplifiers must not see RF while the unit changes band or amplifier.
    if (previous < 999.9f && f > 1000.1f) {
        sendOutputOff(run.instruments);
        waitTicks(run.instruments, kCrossingWaitTicks);
    }
    const float split = run.setup.cell().bandSplitFrequency;
    if (previous < split && f > split) {
        sendOutputOff(run.instruments);
        waitTicks(run.instruments, kCrossingWaitTicks);
    }
    return f;
}

LevelReading readLevel(Run& run) {
    const SynthReplies& r = run.instruments.replies();
    // Cleared before asking, so a reply left from an earlier request is not taken for this one.
    forgetLevelReply(run.instruments);
    sendSynthPacket(run.instruments, levelRequestPacket(run));
    delayUnits(run.instruments, 5, true);
    pollSynthAnswers(run.instruments);
    for (int retries = 0; !r.levelReplyArrived && retries < kLevelRetries; ++retries) {
        delayUnits(run.instruments, 5, true);
        pollSynthAnswers(run.instruments);
    }
    LevelReading reading;
    // Without a reply the probe count is only the 0 set above: no field was measured.
    if (r.levelReplyArrived) {
        reading.arrived = true;
        reading.driven = r.driveValue > 0;
        reading.field = run.setup.cell().probeToField(r.fieldProbeCount, own(run).setpoint);
    }
    // Shown even when no reply came, when it is the last drive value the replies hold.
    run.sv.diag.setValue("DAC Value", std::to_string(r.driveValue));
    if (reading.arrived) recordField(run.results, own(run).sweep.frequency, reading.field);
    return reading;
}

void sendDwellCommand(Run& run) {
    applyAmState(run.instruments, run.setup.values().modulation == Modulation::Am1kHz);
    // A normal test keeps the unit levelling through the dwell; a pre-scanned one holds the drive.
    const bool closedLoop = !isPreScanned(run.setup.mode());
    // Carries the drive value and range byte of the latest synth replies.
    sendDriveCommand(run.instruments,
                     DriveCommand::dwell(uint8_t(run.setup.values().modulation), closedLoop,
                                         run.instruments.replies().driveValue, own(run).probeTarget,
                                         run.instruments.replies().rangeByte));
}

} // namespace vx
