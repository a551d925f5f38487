#include "engine/run/run_sequencer.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/synth_answers.h"
#include "engine/results/file_menu.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/levelling.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "platform/formats.h"

#include <algorithm>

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

void setAutoIncreaseEnabled(Station& st, bool on) {
    st.autoIncreaseEnabled = on;
    st.setupPanels.CheckBox2Enabled = on;
}

// The moment (time seam ms) a slot first reads as expired; now when it already has.
int64_t expiryMoment(const Station& st, const TimerSlot& slot) {
    const int64_t now = st.sv.time.nowMs();
    const uint32_t tick = st.ticks.tick();
    if (slotExpired(slot, tick)) return now;
    const uint32_t length = slot.end - slot.start;
    const uint32_t elapsed = slotElapsedTicks(slot, tick);
    // Expired once the current tick has passed the end tick.
    const int64_t ticksLeft = int64_t(length) + 1 - int64_t(elapsed);
    const int64_t intoTick = int64_t(st.ticks.milliseconds() % kTickMs);
    return now + std::max<int64_t>(1, ticksLeft * kTickMs - intoTick);
}

// Mode's start frequency, and the amplifier it needs.
int startAmplifier(Station& st) {
    float f = st.setup.startFrequency;
    if (isSingleFrequency(st.testMode))
        f = parseNumber(st.setupPanels.Edit15, st.sv.op);
    else if (isCustom(st.testMode) && st.setup.customStartFrequency > 0)
        // The custom sweep starts at its own first point, not at the standard start.
        f = st.setup.customStartFrequency;
    return f >= kAmplifier2From ? 3 : 2;
}

void beginSettling(Station& st) {
    startSlot(st.ticks, st.run.settle, kSettleTicks);
    st.run.settleSinceMs = st.sv.time.nowMs();
}

int64_t settleLimitMs(const Station& st) {
    const uint32_t s =
        st.run.settleLimitOverride ? st.run.settleLimitOverride : st.settings.settleLimitSeconds;
    return int64_t(std::max<uint32_t>(s, 1)) * 1000;
}

void presetUnsettled(Station& st) {
    // Only a fresh status reply can now show the point settled.
    st.replies.statusBit4 = true;
    st.replies.statusBit5 = false;
}

void endWith(Station& st, RunEndCode code) {
    st.runEndCode = code;
    st.runState = RunState::End;
}

// The unit answered busy and did not obey the last drive command: send it again a few times,
// then stop rather than go on with a point that is not levelled or not modulated.
void answerBusy(Station& st) {
    st.replies.busyPending = false;
    if (!runInProgress(st) || st.stopRequest) return;
    if (st.frequencyControl.busyResends >= kBusyResends) {
        // A point under dwell was measured but never exposed as set up: it is not a result.
        if (st.runState == RunState::Dwell && st.results.resultNumber < ResultsTable::kEntries)
            st.results.entries[st.results.resultNumber] = ResultRecord{};
        st.dwellText = "0.0";
        st.stopRequest = true;
        endWith(st, RunEndCode::RfBusy);
        return;
    }
    st.link.delayUnit(1, true);
    resendDriveCommand(st);
    // The dwell's modulation only begins once the unit takes the command.
    if (st.runState == RunState::Dwell) st.run.dwellSinceMs = st.sv.time.nowMs();
}

// --- the states

void startFirstPass(Station& st) {
    auto& s = st.setup;
    auto& run = st.run;
    st.link.clearOutputLine(OutputLine::AmplifierEnable);
    st.replies.rangeCheckArmed = true;
    st.runEndCode = RunEndCode::Ended;
    statusPoll(st);
    applyNoAmState(st);
    presetUnsettled(st);
    st.results.resultNumber = 1;

    switch (st.testMode) {
    case TestMode::Standard:
        standardValidation(st);
        run.display.Edit8 = frequencyText(s.startFrequency);
        s.currentFrequency = snapNear1000(st, s.startFrequency);
        // A standard sweep is the field from start to finish.
        s.sweepList[0] = {s.startFrequency, s.field};
        s.sweepList[1] = {s.finishFrequency, s.field};
        takeTarget(st);
        break;
    case TestMode::SingleFrequency:
        singleFrequencyValidation(st);
        run.display.Edit8 = frequencyText(s.currentFrequency);
        if (!s.useAutoIncrease)
            setAutoIncreaseEnabled(st, false);
        else
            // Auto increase climbs from its start level, whatever level was held before.
            s.singleLevel = s.autoStartLevel;
        run.probeTarget = cellLookup(st, s.singleLevel, s.currentFrequency);
        run.setpoint = s.singleLevel;
        break;
    case TestMode::Custom:
        customValidation(st);
        run.display.Edit8 = frequencyText(s.customStartFrequency);
        s.currentFrequency = snapNear1000(st, s.customStartFrequency);
        takeTarget(st);
        break;
    case TestMode::PreScanCustom:
        s.currentFrequency = snapNear1000(st, s.customStartFrequency);
        break;
    case TestMode::PreScanStandard:
        s.sweepList[0] = {s.startFrequency, s.field};
        s.sweepList[1] = {s.finishFrequency, s.field};
        break;
    default:
        break;
    }

    // Validation may have changed what the run buttons allow (DWELL with auto increase).
    updateRunButtons(st);
    if (!st.setupState.setupValid) {
        endWith(st, RunEndCode::InvalidConditions);
        return;
    }
    st.cell.belowSplitStart = s.currentFrequency < st.cell.bandSplitFrequency;
    startSlot(st.ticks, run.total, kTotalTicks);
    applyPoint(st, true, true);
    startSlot(st.ticks, run.startPosition, kStartPositionTicks);
    run.firstPointSent = true;
}

int64_t startState(Station& st) {
    auto& run = st.run;
    if (!run.firstPointSent) {
        startFirstPass(st);
        return st.sv.time.nowMs();
    }
    run.display.ProgressBar1 =
        int(std::min<uint32_t>(slotElapsedSeconds(st.ticks, run.startPosition), 1000000));
    const bool normal = !isPreScanned(st.testMode);
    if (normal) run.display.Panel8Visible = true;
    if (slotExpired(st.ticks, run.startPosition) || !normal) {
        beginSettling(st);
        st.runState = RunState::Settle;
        run.display.Panel8Visible = false;
        return st.sv.time.nowMs();
    }
    return expiryMoment(st, run.startPosition);
}

// Next frequency of a sweep to limit; false when the sweep is complete.
bool stepSweep(Station& st, float limit) {
    auto& s = st.setup;
    // A sweep ends at its end point, on its own side of 1000 MHz: snapping the last point upward
    // would carry it past the finish (onto the other amplifier), and a raw end of 1000 MHz would
    // be stepped towards for ever.
    const float end = snapNear1000(limit, limit);
    if (!(s.currentFrequency < end && st.run.running)) return false;
    const float next =
        float(double(s.currentFrequency) + double(s.currentFrequency) * s.step / 100.0);
    s.currentFrequency =
        next >= end ? bandCrossingGuard(st, end, false) : bandCrossingGuard(st, next);
    st.run.display.Edit8 = frequencyText(s.currentFrequency);
    return true;
}

bool nextSingleLevel(Station& st) {
    auto& s = st.setup;
    auto& run = st.run;
    run.display.Edit8 = frequencyText(s.currentFrequency);
    if (s.useAutoIncrease) {
        if ((s.autoEndLevel - s.autoStepLevel) * 1.0001f < s.singleLevel) return false;
        s.singleLevel = float(run.autoStep) * s.autoStepLevel + s.autoStartLevel;
        ++run.autoStep;
    }
    run.probeTarget = cellLookup(st, s.singleLevel, s.currentFrequency);
    run.setpoint = s.singleLevel;
    return true;
}

int64_t nextPointState(Station& st) {
    auto& run = st.run;
    st.view().plotChanged();
    ++st.results.resultNumber;
    applyNoAmState(st);
    run.previousFrequency = st.setup.currentFrequency;
    st.replies.rangeCheckArmed = false;
    if (!st.setupState.setupValid) {
        endWith(st, RunEndCode::InvalidConditions);
        return st.sv.time.nowMs();
    }
    statusPoll(st);
    st.replies.statusBit5 = false;
    st.dwellText = "0.0";
    if (st.runState != RunState::NextPoint) return st.sv.time.nowMs(); // a fault during the poll

    const TestMode mode = st.testMode;
    bool more = false;
    if (isStandard(mode))
        more = stepSweep(st, st.setup.finishFrequency);
    else if (isCustom(mode))
        more = stepSweep(st, st.setup.customEndFrequency);
    else if (isSingleFrequency(mode))
        more = nextSingleLevel(st);
    if (!more) {
        st.runState = RunState::End; // the end code stays 0: the run has ended normally
        return st.sv.time.nowMs();
    }
    if (isPreScanned(mode)) {
        applyPoint(st, false, true);
        if (st.runState == RunState::NextPoint) st.runState = RunState::Measure;
    } else {
        beginSettling(st);
        st.runState = RunState::Settle;
        applyPoint(st, false, true);
    }
    return st.sv.time.nowMs();
}

int64_t settleState(Station& st) {
    auto& run = st.run;
    if (!slotExpired(st.ticks, run.settle)) return expiryMoment(st, run.settle);
    statusPoll(st);
    st.replies.rangeCheckArmed = true;
    if (st.runState != RunState::Settle) return st.sv.time.nowMs();
    if (!st.stopRequest && st.replies.settled()) {
        st.runState = RunState::Relevel;
    } else if (!st.stopRequest && st.sv.time.nowMs() - run.settleSinceMs >= settleLimitMs(st)) {
        // A silent or busy unit, or a target it cannot find, would keep the run here for ever.
        st.sv.diag.append("Settle limit reached");
        askAbandonSetPoint(st);
        if (st.runState != RunState::Settle) return st.sv.time.nowMs();
    }
    startSlot(st.ticks, run.relevel, kRelevelTicks);
    presetUnsettled(st);
    return st.sv.time.nowMs();
}

int64_t relevelState(Station& st) {
    auto& run = st.run;
    if (!slotExpired(st.ticks, run.relevel)) return expiryMoment(st, run.relevel);
    applyPoint(st, false, false);
    st.link.delayUnit(5, true);
    if (st.runState == RunState::Relevel) st.runState = RunState::Measure;
    return st.sv.time.nowMs();
}

int64_t measureState(Station& st) {
    auto& run = st.run;
    statusPoll(st);
    if (st.runState != RunState::Measure) return st.sv.time.nowMs();
    bool read = false, driveAbove0 = false;
    if (!st.stopRequest && st.replies.settled()) {
        driveAbove0 = readLevel(st);
        read = true;
    }
    if (st.runState != RunState::Measure || st.stopRequest) return st.sv.time.nowMs();
    const bool expired = slotExpired(st.ticks, run.relevel);
    // Only a reading made for this point may be recorded: a drive value left from the level
    // command's own reply says nothing about the field reached.
    if (driveAbove0 || expired) {
        if (!read) readLevel(st);
        if (st.runState == RunState::Measure) st.runState = RunState::Record;
    }
    return st.sv.time.nowMs();
}

int64_t recordState(Station& st) {
    auto& run = st.run;
    st.replies.eutFaultPending = false;
    const uint32_t n = st.results.resultNumber;
    if (st.setupState.preScanAcquiring) {
        if (n < PreScanTable::kEntries) {
            st.preScans.entries[n].dacLevel = st.replies.driveValue;
            st.preScans.entries[n].rangeCode = st.replies.rangeByte;
        }
        st.sv.diag.setValue("DAC Value", std::to_string(st.replies.driveValue));
        st.sv.diag.setValue("Pre Scan", std::to_string(n));
        if (!st.stopRequest && st.runState == RunState::Record) st.runState = RunState::NextPoint;
    } else {
        sendDwellCommand(st);
        if (isSingleFrequency(st.testMode)) {
            st.timers.modtimer->setEnabled(true);
            st.setupState.singleSettingsChanged = false;
        }
        run.dwellSinceMs = st.sv.time.nowMs();
        if (!st.stopRequest && st.runState == RunState::Record) st.runState = RunState::Dwell;
    }
    if (n < ResultsTable::kEntries)
        run.display.Edit11 = fmt::fixed(st.results.entries[n].level, 0, 2);
    if (n > kLastRecordedResult) endWith(st, RunEndCode::ResultsLimit);
    return st.sv.time.nowMs();
}

int64_t dwellState(Station& st) {
    auto& run = st.run;
    auto& s = st.setup;
    // Counted in seconds of the clock: the operator's dwell is a minimum exposure time.
    const int64_t elapsedMs = st.sv.time.nowMs() - run.dwellSinceMs;
    const int64_t dwellMs =
        int64_t(isSingleFrequency(st.testMode) ? s.autoDwell : s.dwell) * kMsPerSecond;
    st.dwellText = fmt::fixed(double(elapsedMs / kMsPerSecond), 0, 0);
    const bool polling = elapsedMs > kMsPerSecond;
    // The EUT is watched through these polls.
    if (polling) statusPoll(st);
    if (st.runState != RunState::Dwell) return st.sv.time.nowMs();

    const bool over = elapsedMs >= dwellMs && !run.dwellHold && !st.stopRequest;
    const TestMode mode = st.testMode;
    if (mode == TestMode::Standard || mode == TestMode::Custom) {
        if (over) {
            st.link.delayUnit(1, true);
            sendLevelCommand(st, false);
            if (st.runState == RunState::Dwell) st.runState = RunState::NextPoint;
        }
    } else if (isPreScanned(mode) && !isSingleFrequency(mode)) {
        if (over) {
            st.link.delayUnit(1, true);
            sendHoldCommand(st, st.replies.driveValue, st.replies.rangeByte);
            if (st.runState == RunState::Dwell) st.runState = RunState::NextPoint;
        }
    } else if (isSingleFrequency(mode)) {
        if (s.useAutoIncrease && over) {
            sendDriveCommand(st, DriveCommand::levelFrom(run.probeTarget, st.replies.driveValue,
                                                         st.replies.rangeByte));
            st.timers.singleplottimer->setEnabled(false);
            st.runState = RunState::NextPoint;
        }
        if (st.setupState.singleSettingsChanged && st.runState == RunState::Dwell) {
            sendDriveCommand(st, DriveCommand::levelFrom(run.probeTarget, st.replies.driveValue,
                                                         st.replies.rangeByte));
            st.runState = RunState::NextPoint;
            singleFrequencyValidation(st);
            // The coming NextPoint re-does this point at the new settings.
            if (st.results.resultNumber > 0) --st.results.resultNumber;
        }
    }
    if (st.runState != RunState::Dwell || polling) return st.sv.time.nowMs();
    // Nothing to do until polling begins or the dwell is over.
    const int64_t now = st.sv.time.nowMs();
    int64_t next = run.dwellSinceMs + kMsPerSecond + 1; // polling begins
    const int64_t end = run.dwellSinceMs + dwellMs;
    if (end > now) next = std::min(next, end);
    return std::max(next, now + 1);
}

// Single-frequency controls are usable while the point is held or no run goes on.
void singleFrequencyControls(Station& st) {
    const bool on = st.runState == RunState::Idle || st.runState == RunState::Dwell ||
                    st.runState == RunState::End;
    auto& p = st.setupPanels;
    st.run.display.ComboBox2Enabled = on;
    p.BitBtnEnabled = p.Edit15Enabled = p.Edit16Enabled = on;
}

void prepareLoop(Station& st) {
    auto& run = st.run;
    auto& s = st.setup;
    run.running = true;
    st.runStartTime = st.sv.time.nowDateTime();
    run.loopExit = false;
    run.autoStep = 1;
    updateRunButtons(st);
    st.replies.rangeCheckArmed = true;
    if (isSingleFrequency(st.testMode)) {
        setFrequency(st, s.currentFrequency);
    } else {
        // A custom sweep begins at its first point; the standard start would leave the unit,
        // and the amplifier it chose, on a frequency the sweep never visits.
        const float start = isCustom(st.testMode) && s.customStartFrequency > 0
                                ? s.customStartFrequency
                                : s.startFrequency;
        s.currentFrequency = snapNear1000(st, start);
        setFrequency(st, s.currentFrequency);
    }
    // A stop that came in while the unit was being set up still goes through End, so the run
    // is wound up and the operator is told.
    if (st.runState == RunState::End) st.link.clearOutputLine(OutputLine::AmplifierEnable);
    run.firstPointSent = false;
    run.display.ProgressBar1Max = 10;
}

} // namespace

void requestStop(Station& st) {
    st.stopRequest = true;
    st.runState = RunState::End;
}

bool runActive(const Station& st) {
    return st.run.running || st.runState != RunState::Idle;
}

int64_t runPass(Station& st) {
    auto& run = st.run;
    // 1-3: limits and stops decided since the last pass.
    if (st.results.resultNumber >= kResultsLimit) endWith(st, RunEndCode::ResultsLimit);
    if (eutFaultEndsRun(st)) endWith(st, RunEndCode::EutFailure);
    if (st.stopRequest) st.runState = RunState::End;
    // 4.
    st.link.pollSynthAnswers();
    st.sv.time.pumpEvents();
    if (st.replies.busyPending) answerBusy(st);
    st.sv.diag.setValue("Phase", std::to_string(int(st.runState)));
    // 5.
    run.previousFrequency = st.setup.startFrequency;
    // 6.
    int64_t due = st.sv.time.nowMs() + kRunPassMaxWaitMs;
    switch (st.runState) {
    case RunState::Start:
        due = startState(st);
        break;
    case RunState::NextPoint:
        due = nextPointState(st);
        break;
    case RunState::Settle:
        due = settleState(st);
        break;
    case RunState::Relevel:
        due = relevelState(st);
        break;
    case RunState::Measure:
        due = measureState(st);
        break;
    case RunState::Record:
        due = recordState(st);
        break;
    case RunState::Dwell:
        due = dwellState(st);
        break;
    case RunState::End:
        endState(st);
        due = st.sv.time.nowMs();
        break;
    default:
        break; // Idle, or a phase the engineering button stepped to: nothing to do
    }
    // 7.
    if (st.testMode == TestMode::SingleFrequency) singleFrequencyControls(st);
    // 8.
    if (st.runState != RunState::Idle)
        st.window.totalText = fmt::hhmmss(slotElapsedSeconds(st.ticks, run.total));
    // 9.
    updateLampsAndPrompt(st);
    st.view().controlsChanged();
    return due;
}

void runLoop(Station& st) {
    auto& run = st.run;
    prepareLoop(st);
    run.loopActive = true;
    while (!run.loopExit) {
        const int64_t due = runPass(st);
        // Closed during the run: endOfRun has run and the state is Idle.
        if (run.loopExit || (st.runState == RunState::Idle && !run.running)) break;
        // Wait for the next thing due, letting clicks and timers run meanwhile; never longer than
        // a short interval, so a STOP is acted on promptly.
        const int64_t now = st.sv.time.nowMs();
        const int64_t wake = std::min(due, now + kRunPassMaxWaitMs);
        if (wake > now) st.sv.time.waitUntil(wake, true);
    }
    run.loopActive = false;
}

void startOrStopRun(Station& st) {
    auto& run = st.run;
    if (run.running || run.loopActive) {
        st.dwellText = "0.0";
        st.stopRequest = true;
        st.runEndCode = RunEndCode::StoppedByUser;
        st.runState = RunState::End;
        setAutoIncreaseEnabled(st, true);
        return;
    }
    auto& d = run.display;
    // 1.
    d.DisplayOneGraph1Enabled = d.DisplayTexts1Enabled = d.ChannelSetup1Enabled = false;
    // 2.
    st.link.resetSynthReceive();
    // A link fault of an earlier exchange (a short write, a manual Orvid since put right) must
    // not zero every level command of this run; a fault during the run sets it again.
    st.link.faultFlag = false;
    // 3.
    selectAmplifier(st, startAmplifier(st));
    // 4.
    if ((st.testMode == TestMode::Standard || st.testMode == TestMode::Custom) &&
        st.setup.preScanned)
        st.testMode = preScannedVariant(st.testMode);
    // 5.
    auto& r = st.replies;
    r.rangeFaultHandled = r.rangeMismatchPending = r.rangeCheckArmed = false;
    r.busyPending = false;
    run.dwellHold = false;
    loadCellFile(st);
    st.stopRequest = false;
    r.eutFaultLatch = r.eutFaultPending = false;
    // 6.
    d.Button1Caption = "STOP";
    run.running = true;
    run.endReported = false;
    run.endMessage.clear();
    st.results.resultNumber = 1;
    clearResults(st);
    st.view().controlsChanged();
    st.runState = RunState::Start;
    updateModeCaption(st);
    // 7.
    runLoop(st);
    d.DisplayOneGraph1Enabled = d.DisplayTexts1Enabled = d.ChannelSetup1Enabled = true;
    st.view().controlsChanged();
}

void toggleDwellHold(Station& st) {
    auto& run = st.run;
    run.dwellHold = !run.dwellHold;
    run.display.Button10Caption = run.dwellHold ? "RELEASE" : "DWELL";
    st.view().controlsChanged();
}

void engineeringStartRun(Station& st) {
    st.runState = RunState::Start;
    startOrStopRun(st);
}

void engineeringNextPhase(Station& st) {
    st.runState = RunState(uint8_t(st.runState) + 1);
}

void engineeringEndRun(Station& st) {
    st.runState = RunState::End;
}

} // namespace vx
