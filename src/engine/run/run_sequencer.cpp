#include "engine/run/run_sequencer.h"
#include "engine/run/unit_answers.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/modes.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/instruments/synth_answers.h"
#include "engine/report/report.h"
#include "engine/report/report_actions.h"
#include "engine/results/file_menu.h"
#include "engine/results/recording.h"
#include "engine/results/results.h"
#include "engine/results/run_journal.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/levelling.h"
#include "engine/run/run.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace vx {

namespace {

constexpr uint32_t kTotalTicks = 182;
constexpr uint32_t kStartPositionTicks = 180;
constexpr uint32_t kSettleTicks = 50;
constexpr uint32_t kRelevelTicks = 37;
constexpr uint32_t kResultsLimit = 2000;
constexpr uint32_t kLastRecordedResult = 1995;
constexpr float kAmplifier2From = 1000; // MHz
constexpr int64_t kMsPerSecond = 1000;
constexpr int kBusyResends = 3;

std::string frequencyText(float f) {
    return fmt::fixed(f, 5, 3);
}

void setAutoIncreaseEnabled(Run& run, bool on) {
    own(run).autoIncreaseEnabled = on;
    allowAutoIncrease(run.setup, on);
}

// The moment (time seam ms) a slot first reads as expired; now when it already has.
int64_t expiryMoment(const Run& run, const TimerSlot& slot) {
    const int64_t now = run.sv.time.nowMs();
    const uint32_t tick = run.ticks.tick();
    if (slotExpired(slot, tick)) return now;
    const uint32_t length = slot.end - slot.start;
    const uint32_t elapsed = slotElapsedTicks(slot, tick);
    // Expired once the current tick has passed the end tick.
    const int64_t ticksLeft = int64_t(length) + 1 - int64_t(elapsed);
    const int64_t intoTick = int64_t(run.ticks.milliseconds() % kTickMs);
    return now + std::max<int64_t>(1, ticksLeft * kTickMs - intoTick);
}

void beginSettling(Run& run) {
    startSlot(run.ticks, own(run).settle, kSettleTicks);
    own(run).settleSinceMs = run.sv.time.nowMs();
}

// A pre-scanned point held at its recorded drive must bring at least half its set point (6 dB):
// an EUT in the cell moves the probe's reading by less, while a routing not taken, a dead
// amplifier or a drive that no longer reaches the field leaves almost nothing.
constexpr double kHeldFieldFloor = 0.5;

int64_t settleLimitMs(const Run& run) {
    const uint32_t s = run.values().settleLimitOverride ? run.values().settleLimitOverride
                                                        : run.setup.settings().settleLimitSeconds;
    return int64_t(std::max<uint32_t>(s, 1)) * 1000;
}

void presetUnsettled(Run& run) {
    expectFreshStatus(run.instruments);
}

// The unit answered busy and did not obey the last drive command: send it again a few times,
// then stop rather than go on with a point that is not levelled or not modulated.
void answerBusy(Run& run) {
    if (!runInProgress(run) || own(run).stopRequest) return;
    if (run.instruments.frequency().busyResends >= kBusyResends) {
        // A point under dwell was measured but never exposed as set up: it is not a result.
        if (own(run).state == RunState::Dwell) forgetCurrentResult(run.results);
        stopRun(run, RunEndCode::RfBusy);
        return;
    }
    delayUnits(run.instruments, 1, true);
    resendDriveCommand(run.instruments);
    // The dwell's modulation only begins once the unit takes the command.
    if (own(run).state == RunState::Dwell) own(run).dwellSinceMs = run.sv.time.nowMs();
}

// --- the states

void startFirstPass(Run& run) {
    auto& s = run.setup.values();
    setOutputLine(run.instruments, OutputLine::AmplifierEnable, false);
    own(run).rangeCheckArmed = true;
    own(run).pendingEndCode = RunEndCode::Ended;
    statusPoll(run.instruments);
    applyNoAmState(run.instruments);
    presetUnsettled(run);
    firstResult(run.results);

    switch (run.setup.mode()) {
    case TestMode::Standard:
        standardValidation(run.setup);
        takeBreakpoints(run);
        own(run).display.frequencyText = frequencyText(s.startFrequency);
        moveSweepTo(run, snapNear1000(run.setup, s.startFrequency));
        takeTarget(run);
        break;
    case TestMode::SingleFrequency:
        singleFrequencyValidation(run.setup);
        own(run).display.frequencyText = frequencyText(s.currentFrequency);
        if (!s.useAutoIncrease)
            setAutoIncreaseEnabled(run, false);
        else
            // Auto increase climbs from its start level, whatever level was held before.
            noteRunLevel(run.setup, s.autoStartLevel);
        takeSinglePoint(run);
        own(run).probeTarget =
            cellLookup(run.setup, own(run).sweep.level, own(run).sweep.frequency);
        own(run).setpoint = own(run).sweep.level;
        break;
    case TestMode::Custom:
        customValidation(run.setup);
        takeBreakpoints(run);
        own(run).display.frequencyText = frequencyText(s.customStartFrequency);
        moveSweepTo(run, snapNear1000(run.setup, s.customStartFrequency));
        takeTarget(run);
        break;
    case TestMode::PreScanCustom:
        takeBreakpoints(run);
        moveSweepTo(run, snapNear1000(run.setup, s.customStartFrequency));
        break;
    case TestMode::PreScanStandard:
        takeBreakpoints(run);
        break;
    default:
        break;
    }

    // Validation may have changed what the run buttons allow (DWELL with auto increase).
    updateRunButtons(run);
    if (!run.setup.state().setupValid) {
        stopRun(run, RunEndCode::InvalidConditions);
        return;
    }
    startSweepAt(run.setup, own(run).sweep.frequency);
    startSlot(run.ticks, own(run).total, kTotalTicks);
    applyPoint(run, true, true);
    startSlot(run.ticks, own(run).startPosition, kStartPositionTicks);
    own(run).firstPointSent = true;
}

int64_t startState(Run& run) {
    if (!own(run).firstPointSent) {
        startFirstPass(run);
        return run.sv.time.nowMs();
    }
    own(run).display.startProgress =
        int(std::min<uint32_t>(slotElapsedSeconds(run.ticks, own(run).startPosition), 1000000));
    const bool normal = !isPreScanned(run.setup.mode());
    if (normal) own(run).display.findingStartVisible = true;
    if (slotExpired(run.ticks, own(run).startPosition) || !normal) {
        beginSettling(run);
        own(run).state = RunState::Settle;
        own(run).display.findingStartVisible = false;
        return run.sv.time.nowMs();
    }
    return expiryMoment(run, own(run).startPosition);
}

// Next frequency of a sweep to limit; false when the sweep is complete.
bool stepSweep(Run& run, float limit) {
    auto& s = run.setup.values();
    // A sweep ends at its end point, on its own side of 1000 MHz: snapping the last point upward
    // would carry it past the finish (onto the other amplifier), and a raw end of 1000 MHz would
    // be stepped towards for ever.
    const float end = snapNear1000(limit, limit);
    const float f = own(run).sweep.frequency;
    if (!(f < end && own(run).running)) return false;
    const float next = float(double(f) + double(f) * s.step / 100.0);
    moveSweepTo(run,
                next >= end ? bandCrossingGuard(run, end, false) : bandCrossingGuard(run, next));
    own(run).display.frequencyText = frequencyText(own(run).sweep.frequency);
    return true;
}

bool nextSingleLevel(Run& run) {
    const auto& s = run.setup.values();
    // The operator may have changed the point while it was held.
    takeSinglePoint(run);
    own(run).display.frequencyText = frequencyText(own(run).sweep.frequency);
    if (s.useAutoIncrease) {
        if ((s.autoEndLevel - s.autoStepLevel) * 1.0001f < own(run).sweep.level) return false;
        own(run).sweep.level = float(own(run).autoStep) * s.autoStepLevel + s.autoStartLevel;
        noteRunLevel(run.setup, own(run).sweep.level);
        ++own(run).autoStep;
    }
    own(run).probeTarget = cellLookup(run.setup, own(run).sweep.level, own(run).sweep.frequency);
    own(run).setpoint = own(run).sweep.level;
    return true;
}

int64_t nextPointState(Run& run) {
    run.view().plotChanged();
    // The single-frequency chart has already moved on to an empty entry for its next sample: the
    // next level is recorded there, not after a gap (the results, and the tabular report, which
    // ends at the first empty entry, would otherwise stop at the first level).
    const uint32_t n = run.results.table().resultNumber;
    const bool chartWaits = isSingleFrequency(run.setup.mode()) && n >= 1 &&
                            n < ResultsTable::kEntries &&
                            run.results.table().entries[n].frequency == 0;
    if (!chartWaits) advanceResult(run.results);
    applyNoAmState(run.instruments);
    own(run).previousFrequency = own(run).sweep.frequency;
    own(run).rangeCheckArmed = false;
    if (!run.setup.state().setupValid) {
        stopRun(run, RunEndCode::InvalidConditions);
        return run.sv.time.nowMs();
    }
    statusPoll(run.instruments);
    forgetSettled(run.instruments);
    own(run).dwellText = "0.0";
    if (own(run).state != RunState::NextPoint)
        return run.sv.time.nowMs(); // a fault during the poll

    const TestMode mode = run.setup.mode();
    bool more = false;
    if (isStandard(mode))
        more = stepSweep(run, run.setup.values().finishFrequency);
    else if (isCustom(mode))
        more = stepSweep(run, run.setup.values().customEndFrequency);
    else if (isSingleFrequency(mode))
        more = nextSingleLevel(run);
    if (!more) {
        own(run).state = RunState::End; // the end code stays 0: the run has ended normally
        return run.sv.time.nowMs();
    }
    if (isPreScanned(mode)) {
        // No settle wait here, but the settle limit still counts from the point's start.
        own(run).settleSinceMs = run.sv.time.nowMs();
        applyPoint(run, false, true);
        if (own(run).state == RunState::NextPoint) own(run).state = RunState::Measure;
    } else {
        beginSettling(run);
        own(run).state = RunState::Settle;
        applyPoint(run, false, true);
    }
    return run.sv.time.nowMs();
}

int64_t settleState(Run& run) {
    if (!slotExpired(run.ticks, own(run).settle)) return expiryMoment(run, own(run).settle);
    statusPoll(run.instruments);
    own(run).rangeCheckArmed = true;
    if (own(run).state != RunState::Settle) return run.sv.time.nowMs();
    if (!own(run).stopRequest && run.instruments.replies().settled()) {
        own(run).state = RunState::Relevel;
    } else if (!own(run).stopRequest &&
               run.sv.time.nowMs() - own(run).settleSinceMs >= settleLimitMs(run)) {
        // A silent or busy unit, or a target it cannot find, would keep the run here for ever.
        run.sv.diag.append("Settle limit reached");
        askAbandonSetPoint(run);
        if (own(run).state != RunState::Settle) return run.sv.time.nowMs();
    }
    startSlot(run.ticks, own(run).relevel, kRelevelTicks);
    presetUnsettled(run);
    return run.sv.time.nowMs();
}

int64_t relevelState(Run& run) {
    if (!slotExpired(run.ticks, own(run).relevel)) return expiryMoment(run, own(run).relevel);
    applyPoint(run, false, false);
    delayUnits(run.instruments, 5, true);
    if (own(run).state == RunState::Relevel) own(run).state = RunState::Measure;
    return run.sv.time.nowMs();
}

// A point held at a pre-scanned drive is measured open loop: only its reading shows whether the
// field got there.
bool heldFieldShort(const Run& run, const LevelReading& reading) {
    const TestMode mode = run.setup.mode();
    if (!isPreScanned(mode) || isSingleFrequency(mode)) return false;
    return reading.field < run.values().setpoint * kHeldFieldFloor;
}

// The point has no measurement the run may record: asked about once the settle limit is reached
// (or at once when the unit holds steady at a field short of the set point), as a point that does
// not settle is.
void pointNotMeasured(Run& run, bool reachedAndShort) {
    const bool limit = run.sv.time.nowMs() - own(run).settleSinceMs >= settleLimitMs(run);
    if (!limit && !reachedAndShort) return; // tried again on the next pass
    run.sv.diag.append(reachedAndShort ? "Held drive short of set point" : "Settle limit reached");
    // Whatever an earlier reading of this point left is not a result: the point was never dwelt on.
    forgetCurrentResult(run.results);
    askAbandonSetPoint(run);
}

int64_t measureState(Run& run) {
    statusPoll(run.instruments);
    if (own(run).state != RunState::Measure) return run.sv.time.nowMs();
    const bool settled = run.instruments.replies().settled();
    std::optional<LevelReading> reading;
    if (!own(run).stopRequest && settled) reading = readLevel(run);
    if (own(run).state != RunState::Measure || own(run).stopRequest) return run.sv.time.nowMs();
    const bool expired = slotExpired(run.ticks, own(run).relevel);
    // Only a reading made for this point may be recorded: a drive value left from the level
    // command's own reply says nothing about the field reached.
    if (!reading) {
        if (!expired) return run.sv.time.nowMs();
        reading = readLevel(run);
        if (own(run).state != RunState::Measure) return run.sv.time.nowMs();
    } else if (reading->arrived && !reading->driven && !expired) {
        return run.sv.time.nowMs(); // a drive of 0 is read again until the re-level slot ends
    }
    if (!reading->arrived) {
        // No reply is no measurement: the unit is asked again until the settle limit.
        run.sv.diag.append("No level reply");
        pointNotMeasured(run, false);
    } else if (heldFieldShort(run, *reading)) {
        // The probe may still be catching up with the held drive: read again once the unit holds
        // steady or a re-level wait has passed.
        if (!settled) startSlot(run.ticks, own(run).relevel, kRelevelTicks);
        pointNotMeasured(run, settled);
    } else {
        own(run).state = RunState::Record;
    }
    return run.sv.time.nowMs();
}

int64_t recordState(Run& run) {
    own(run).eutFaultPending = false;
    const uint32_t n = run.results.table().resultNumber;
    if (run.setup.state().preScanAcquiring) {
        recordPreScanDrive(run.results, run.instruments.replies().driveValue,
                           run.instruments.replies().rangeByte);
        run.sv.diag.setValue("DAC Value", std::to_string(run.instruments.replies().driveValue));
        run.sv.diag.setValue("Pre Scan", std::to_string(n));
        if (!own(run).stopRequest && own(run).state == RunState::Record)
            own(run).state = RunState::NextPoint;
    } else {
        sendDwellCommand(run);
        if (isSingleFrequency(run.setup.mode())) {
            own(run).modulationTimer->setEnabled(true);
            own(run).single.settingsChanged = false;
        }
        own(run).dwellSinceMs = run.sv.time.nowMs();
        if (!own(run).stopRequest && own(run).state == RunState::Record)
            own(run).state = RunState::Dwell;
    }
    if (n < ResultsTable::kEntries)
        own(run).display.actualFieldText = fmt::fixed(run.results.table().entries[n].level, 0, 2);
    if (n > kLastRecordedResult) stopRun(run, RunEndCode::ResultsLimit);
    return run.sv.time.nowMs();
}

int64_t dwellState(Run& run) {
    auto& s = run.setup.values();
    // Counted in seconds of the clock: the operator's dwell is a minimum exposure time.
    const int64_t elapsedMs = run.sv.time.nowMs() - own(run).dwellSinceMs;
    const int64_t dwellMs =
        int64_t(isSingleFrequency(run.setup.mode()) ? s.autoDwell : s.dwell) * kMsPerSecond;
    own(run).dwellText = fmt::fixed(double(elapsedMs / kMsPerSecond), 0, 0);
    const bool polling = elapsedMs > kMsPerSecond;
    // The EUT is watched through these polls.
    if (polling) statusPoll(run.instruments);
    if (own(run).state != RunState::Dwell) return run.sv.time.nowMs();

    const bool over = elapsedMs >= dwellMs && !own(run).dwellHold && !own(run).stopRequest;
    const TestMode mode = run.setup.mode();
    if (mode == TestMode::Standard || mode == TestMode::Custom) {
        if (over) {
            delayUnits(run.instruments, 1, true);
            sendLevelCommand(run, false);
            if (own(run).state == RunState::Dwell) own(run).state = RunState::NextPoint;
        }
    } else if (isPreScanned(mode) && !isSingleFrequency(mode)) {
        if (over) {
            delayUnits(run.instruments, 1, true);
            sendHoldCommand(run, run.instruments.replies().driveValue,
                            run.instruments.replies().rangeByte);
            if (own(run).state == RunState::Dwell) own(run).state = RunState::NextPoint;
        }
    } else if (isSingleFrequency(mode)) {
        if (s.useAutoIncrease && over) {
            sendDriveCommand(run.instruments,
                             DriveCommand::levelFrom(own(run).probeTarget,
                                                     run.instruments.replies().driveValue,
                                                     run.instruments.replies().rangeByte));
            own(run).singlePlotTimer->setEnabled(false);
            own(run).state = RunState::NextPoint;
        }
        if (own(run).single.settingsChanged && own(run).state == RunState::Dwell) {
            sendDriveCommand(run.instruments,
                             DriveCommand::levelFrom(own(run).probeTarget,
                                                     run.instruments.replies().driveValue,
                                                     run.instruments.replies().rangeByte));
            own(run).state = RunState::NextPoint;
            singleFrequencyValidation(run.setup);
            own(run).single.settingsChanged = false;
            // The coming NextPoint re-does this point at the new settings.
            stepBackResult(run.results);
        }
    }
    if (own(run).state != RunState::Dwell || polling) return run.sv.time.nowMs();
    // Nothing to do until polling begins or the dwell is over.
    const int64_t now = run.sv.time.nowMs();
    int64_t next = own(run).dwellSinceMs + kMsPerSecond + 1; // polling begins
    const int64_t end = own(run).dwellSinceMs + dwellMs;
    if (end > now) next = std::min(next, end);
    return std::max(next, now + 1);
}

// Single-frequency controls are usable while the point is held or no run goes on.
void singleFrequencyControls(Run& run) {
    const bool on = own(run).state == RunState::Idle || own(run).state == RunState::Dwell ||
                    own(run).state == RunState::End;
    own(run).display.singleModulationEnabled = on;
    enableSingleFrequencyEdits(run.setup, on);
}

void prepareLoop(Run& run) {
    auto& s = run.setup.values();
    own(run).endOutputOffSent = false;
    own(run).running = true;
    own(run).startTime = run.sv.time.nowDateTime();
    setTrafficRunStart(run.instruments, own(run).startTime);
    runStarted(run.results, own(run).startTime);
    own(run).loopExit = false;
    own(run).autoStep = 1;
    updateRunButtons(run);
    own(run).rangeCheckArmed = true;
    if (isSingleFrequency(run.setup.mode())) {
        takeSinglePoint(run);
        tuneTo(run, own(run).sweep.frequency);
    } else {
        // A custom sweep begins at its first point; the standard start would leave the unit,
        // and the amplifier it chose, on a frequency the sweep never visits.
        const float start = isCustom(run.setup.mode()) && s.customStartFrequency > 0
                                ? s.customStartFrequency
                                : s.startFrequency;
        moveSweepTo(run, snapNear1000(run.setup, start));
        tuneTo(run, own(run).sweep.frequency);
    }
    // A stop that came in while the unit was being set up still goes through End, so the run
    // is wound up and the operator is told.
    if (own(run).state == RunState::End)
        setOutputLine(run.instruments, OutputLine::AmplifierEnable, false);
    own(run).firstPointSent = false;
    own(run).display.startProgressMax = 10;
}

} // namespace

Amplifier startAmplifier(Run& run) {
    float f = run.setup.values().startFrequency;
    if (isSingleFrequency(run.setup.mode()))
        f = parseNumber(run.setup.panels().singleFrequencyText, run.sv.op);
    else if (isCustom(run.setup.mode()) && run.setup.values().customStartFrequency > 0)
        // The custom sweep starts at its own first point, not at the standard start.
        f = run.setup.values().customStartFrequency;
    return f >= kAmplifier2From ? Amplifier::Second : Amplifier::First;
}

void stopRun(Run& run, RunEndCode code) {
    own(run).stopRequest = true;
    own(run).pendingEndCode = code;
    own(run).state = RunState::End;
    own(run).dwellText = "0.0";
}

bool runActive(const Run& run) {
    return run.running() || run.state() != RunState::Idle;
}

int64_t runPass(Run& run) {
    // Limits and stops decided since the last pass.
    if (run.results.table().resultNumber >= kResultsLimit) stopRun(run, RunEndCode::ResultsLimit);
    if (eutFaultEndsRun(run)) stopRun(run, RunEndCode::EutFailure);
    if (own(run).stopRequest) own(run).state = RunState::End;
    // The units' answers and the operator's clicks since the last pass.
    pollSynthAnswers(run.instruments);
    run.sv.time.pumpEvents();
    if (takeBusyAnswer(run.instruments)) answerBusy(run);
    run.sv.diag.setValue("Phase", std::to_string(int(RunState(own(run).state))));
    // The band-crossing guard compares each next frequency with the sweep's start.
    own(run).previousFrequency = run.setup.values().startFrequency;
    // One step of the state.
    int64_t due = run.sv.time.nowMs() + kRunPassMaxWaitMs;
    switch (own(run).state) {
    case RunState::Start:
        due = startState(run);
        break;
    case RunState::NextPoint:
        due = nextPointState(run);
        break;
    case RunState::Settle:
        due = settleState(run);
        break;
    case RunState::Relevel:
        due = relevelState(run);
        break;
    case RunState::Measure:
        due = measureState(run);
        break;
    case RunState::Record:
        due = recordState(run);
        break;
    case RunState::Dwell:
        due = dwellState(run);
        break;
    case RunState::End:
        endState(run);
        due = run.sv.time.nowMs();
        break;
    default:
        break; // Idle, or a phase the engineering button stepped to: nothing to do
    }
    // What the window shows after the step: controls, elapsed time, lamps and EUT prompt.
    if (run.setup.mode() == TestMode::SingleFrequency) singleFrequencyControls(run);
    if (own(run).state != RunState::Idle)
        showElapsed(run.results, slotElapsedSeconds(run.ticks, own(run).total));
    updateLampsAndPrompt(run);
    run.view().controlsChanged();
    return due;
}

void runLoop(Run& run) {
    prepareLoop(run);
    own(run).loopActive = true;
    int failedPasses = 0;
    while (!own(run).loopExit) {
        int64_t due = 0;
        try {
            due = runPass(run);
            failedPasses = 0;
        } catch (const std::exception& e) {
            failRunPass(run, e.what(), ++failedPasses > 1);
            due = run.sv.time.nowMs();
        } catch (...) {
            failRunPass(run, "unknown error", ++failedPasses > 1);
            due = run.sv.time.nowMs();
        }
        // Closed during the run: endOfRun has run and the state is Idle.
        if (own(run).loopExit || (own(run).state == RunState::Idle && !own(run).running)) break;
        // Wait for the next thing due, letting clicks and timers run meanwhile; never longer than
        // a short interval, so a STOP is acted on promptly.
        const int64_t now = run.sv.time.nowMs();
        const int64_t wake = std::min(due, now + kRunPassMaxWaitMs);
        if (wake > now) run.sv.time.waitUntil(wake, true);
    }
    own(run).loopActive = false;
}

bool startRefused(Run& run) {
    // Without calibration rows every lookup gives the count 1 and the run ends unable to reach
    // its first set point.
    Result<> cell = cellDataForRun(run.setup);
    own(run).startRefusal = cell ? std::string() : cell.reason();
    return !cell;
}

void startOrStopRun(Run& run) {
    if (own(run).running || own(run).loopActive) {
        stopRun(run, RunEndCode::StoppedByUser);
        setAutoIncreaseEnabled(run, true);
        return;
    }
    if (startRefused(run)) return;
    auto& d = own(run).display;
    // The results views stay closed while the run owns the results.
    d.oneGraphMenuEnabled = d.textsMenuEnabled = d.channelSetupMenuEnabled = false;
    // A link fault of an earlier exchange (a short write, a manual Orvid since put right) must
    // not zero every level command of this run; a fault during the run sets it again.
    clearForRun(run.instruments);
    clearPreScanPlot(run.report);
    selectAmplifier(run.instruments, startAmplifier(run));
    takeTestType(run.setup);
    // Nothing seen in an earlier run counts in this one.
    own(run).rangeFaultHandled = own(run).rangeMismatchPending = own(run).rangeCheckArmed = false;
    own(run).dwellHold = false;
    loadCellFile(run.setup);
    own(run).stopRequest = false;
    own(run).eutFaultLatch = own(run).eutFaultPending = false;
    own(run).setPointQuestion = false; // a No of the last run is no answer for this one
    // The button that started the run is its STOP.
    d.runCaption = "STOP";
    own(run).running = true;
    own(run).endReported = false;
    own(run).endOutputOffSent = false;
    own(run).endMessage.clear();
    startRecording(run.results);
    run.view().controlsChanged();
    own(run).state = RunState::Start;
    updateModeCaption(run.setup);
    // The whole run happens inside this click.
    runLoop(run);
    d.oneGraphMenuEnabled = d.textsMenuEnabled = d.channelSetupMenuEnabled = true;
    run.view().controlsChanged();
}

void overrideSettleLimit(Run& run, uint32_t seconds) {
    own(run).settleLimitOverride = seconds;
}

void toggleDwellHold(Run& run) {
    own(run).dwellHold = !own(run).dwellHold;
    own(run).display.dwellCaption = own(run).dwellHold ? "RELEASE" : "DWELL";
    run.view().controlsChanged();
}

void engineeringStartRun(Run& run) {
    own(run).state = RunState::Start;
    startOrStopRun(run);
    if (!own(run).startRefusal.empty()) own(run).state = RunState::Idle;
}

void engineeringNextPhase(Run& run) {
    own(run).state = RunState(uint8_t(RunState(own(run).state)) + 1);
}

void engineeringEndRun(Run& run) {
    own(run).state = RunState::End;
}

} // namespace vx
