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
    st.run.autoIncreaseEnabled = on;
    st.setup.panels.CheckBox2Enabled = on;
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
    float f = st.setup.values.startFrequency;
    if (isSingleFrequency(st.setup.mode))
        f = parseNumber(st.setup.panels.Edit15, st.sv.op);
    else if (isCustom(st.setup.mode) && st.setup.values.customStartFrequency > 0)
        // The custom sweep starts at its own first point, not at the standard start.
        f = st.setup.values.customStartFrequency;
    return f >= kAmplifier2From ? 3 : 2;
}

void beginSettling(Station& st) {
    startSlot(st.ticks, st.run.settle, kSettleTicks);
    st.run.settleSinceMs = st.sv.time.nowMs();
}

int64_t settleLimitMs(const Station& st) {
    const uint32_t s = st.run.settleLimitOverride ? st.run.settleLimitOverride
                                                  : st.setup.settings.settleLimitSeconds;
    return int64_t(std::max<uint32_t>(s, 1)) * 1000;
}

void presetUnsettled(Station& st) {
    // Only a fresh status reply can now show the point settled.
    st.instruments.replies.statusBit4 = true;
    st.instruments.replies.statusBit5 = false;
}

void endWith(Station& st, RunEndCode code) {
    st.run.pendingEndCode = code;
    st.run.state = RunState::End;
}

// The unit answered busy and did not obey the last drive command: send it again a few times,
// then stop rather than go on with a point that is not levelled or not modulated.
void answerBusy(Station& st) {
    st.instruments.replies.busyPending = false;
    if (!runInProgress(st) || st.run.stopRequest) return;
    if (st.instruments.frequency.busyResends >= kBusyResends) {
        // A point under dwell was measured but never exposed as set up: it is not a result.
        if (st.run.state == RunState::Dwell &&
            st.results.table.resultNumber < ResultsTable::kEntries)
            st.results.table.entries[st.results.table.resultNumber] = ResultRecord{};
        st.run.dwellText = "0.0";
        st.run.stopRequest = true;
        endWith(st, RunEndCode::RfBusy);
        return;
    }
    st.instruments.link.delayUnit(1, true);
    resendDriveCommand(st);
    // The dwell's modulation only begins once the unit takes the command.
    if (st.run.state == RunState::Dwell) st.run.dwellSinceMs = st.sv.time.nowMs();
}

// --- the states

void startFirstPass(Station& st) {
    auto& s = st.setup.values;
    auto& run = st.run;
    st.instruments.link.clearOutputLine(OutputLine::AmplifierEnable);
    st.instruments.replies.rangeCheckArmed = true;
    st.run.pendingEndCode = RunEndCode::Ended;
    statusPoll(st);
    applyNoAmState(st);
    presetUnsettled(st);
    st.results.table.resultNumber = 1;

    switch (st.setup.mode) {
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
    if (!st.setup.state.setupValid) {
        endWith(st, RunEndCode::InvalidConditions);
        return;
    }
    st.setup.cell.belowSplitStart = s.currentFrequency < st.setup.cell.bandSplitFrequency;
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
    const bool normal = !isPreScanned(st.setup.mode);
    if (normal) run.display.Panel8Visible = true;
    if (slotExpired(st.ticks, run.startPosition) || !normal) {
        beginSettling(st);
        st.run.state = RunState::Settle;
        run.display.Panel8Visible = false;
        return st.sv.time.nowMs();
    }
    return expiryMoment(st, run.startPosition);
}

// Next frequency of a sweep to limit; false when the sweep is complete.
bool stepSweep(Station& st, float limit) {
    auto& s = st.setup.values;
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
    auto& s = st.setup.values;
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
    ++st.results.table.resultNumber;
    applyNoAmState(st);
    run.previousFrequency = st.setup.values.currentFrequency;
    st.instruments.replies.rangeCheckArmed = false;
    if (!st.setup.state.setupValid) {
        endWith(st, RunEndCode::InvalidConditions);
        return st.sv.time.nowMs();
    }
    statusPoll(st);
    st.instruments.replies.statusBit5 = false;
    st.run.dwellText = "0.0";
    if (st.run.state != RunState::NextPoint) return st.sv.time.nowMs(); // a fault during the poll

    const TestMode mode = st.setup.mode;
    bool more = false;
    if (isStandard(mode))
        more = stepSweep(st, st.setup.values.finishFrequency);
    else if (isCustom(mode))
        more = stepSweep(st, st.setup.values.customEndFrequency);
    else if (isSingleFrequency(mode))
        more = nextSingleLevel(st);
    if (!more) {
        st.run.state = RunState::End; // the end code stays 0: the run has ended normally
        return st.sv.time.nowMs();
    }
    if (isPreScanned(mode)) {
        applyPoint(st, false, true);
        if (st.run.state == RunState::NextPoint) st.run.state = RunState::Measure;
    } else {
        beginSettling(st);
        st.run.state = RunState::Settle;
        applyPoint(st, false, true);
    }
    return st.sv.time.nowMs();
}

int64_t settleState(Station& st) {
    auto& run = st.run;
    if (!slotExpired(st.ticks, run.settle)) return expiryMoment(st, run.settle);
    statusPoll(st);
    st.instruments.replies.rangeCheckArmed = true;
    if (st.run.state != RunState::Settle) return st.sv.time.nowMs();
    if (!st.run.stopRequest && st.instruments.replies.settled()) {
        st.run.state = RunState::Relevel;
    } else if (!st.run.stopRequest && st.sv.time.nowMs() - run.settleSinceMs >= settleLimitMs(st)) {
        // A silent or busy unit, or a target it cannot find, would keep the run here for ever.
        st.sv.diag.append("Settle limit reached");
        askAbandonSetPoint(st);
        if (st.run.state != RunState::Settle) return st.sv.time.nowMs();
    }
    startSlot(st.ticks, run.relevel, kRelevelTicks);
    presetUnsettled(st);
    return st.sv.time.nowMs();
}

int64_t relevelState(Station& st) {
    auto& run = st.run;
    if (!slotExpired(st.ticks, run.relevel)) return expiryMoment(st, run.relevel);
    applyPoint(st, false, false);
    st.instruments.link.delayUnit(5, true);
    if (st.run.state == RunState::Relevel) st.run.state = RunState::Measure;
    return st.sv.time.nowMs();
}

int64_t measureState(Station& st) {
    auto& run = st.run;
    statusPoll(st);
    if (st.run.state != RunState::Measure) return st.sv.time.nowMs();
    bool read = false, driveAbove0 = false;
    if (!st.run.stopRequest && st.instruments.replies.settled()) {
        driveAbove0 = readLevel(st);
        read = true;
    }
    if (st.run.state != RunState::Measure || st.run.stopRequest) return st.sv.time.nowMs();
    const bool expired = slotExpired(st.ticks, run.relevel);
    // Only a reading made for this point may be recorded: a drive value left from the level
    // command's own reply says nothing about the field reached.
    if (driveAbove0 || expired) {
        if (!read) readLevel(st);
        if (st.run.state == RunState::Measure) st.run.state = RunState::Record;
    }
    return st.sv.time.nowMs();
}

int64_t recordState(Station& st) {
    auto& run = st.run;
    st.instruments.replies.eutFaultPending = false;
    const uint32_t n = st.results.table.resultNumber;
    if (st.setup.state.preScanAcquiring) {
        if (n < PreScanTable::kEntries) {
            st.results.preScans.entries[n].dacLevel = st.instruments.replies.driveValue;
            st.results.preScans.entries[n].rangeCode = st.instruments.replies.rangeByte;
        }
        st.sv.diag.setValue("DAC Value", std::to_string(st.instruments.replies.driveValue));
        st.sv.diag.setValue("Pre Scan", std::to_string(n));
        if (!st.run.stopRequest && st.run.state == RunState::Record)
            st.run.state = RunState::NextPoint;
    } else {
        sendDwellCommand(st);
        if (isSingleFrequency(st.setup.mode)) {
            st.run.modtimer->setEnabled(true);
            st.setup.state.singleSettingsChanged = false;
        }
        run.dwellSinceMs = st.sv.time.nowMs();
        if (!st.run.stopRequest && st.run.state == RunState::Record) st.run.state = RunState::Dwell;
    }
    if (n < ResultsTable::kEntries)
        run.display.Edit11 = fmt::fixed(st.results.table.entries[n].level, 0, 2);
    if (n > kLastRecordedResult) endWith(st, RunEndCode::ResultsLimit);
    return st.sv.time.nowMs();
}

int64_t dwellState(Station& st) {
    auto& run = st.run;
    auto& s = st.setup.values;
    // Counted in seconds of the clock: the operator's dwell is a minimum exposure time.
    const int64_t elapsedMs = st.sv.time.nowMs() - run.dwellSinceMs;
    const int64_t dwellMs =
        int64_t(isSingleFrequency(st.setup.mode) ? s.autoDwell : s.dwell) * kMsPerSecond;
    st.run.dwellText = fmt::fixed(double(elapsedMs / kMsPerSecond), 0, 0);
    const bool polling = elapsedMs > kMsPerSecond;
    // The EUT is watched through these polls.
    if (polling) statusPoll(st);
    if (st.run.state != RunState::Dwell) return st.sv.time.nowMs();

    const bool over = elapsedMs >= dwellMs && !run.dwellHold && !st.run.stopRequest;
    const TestMode mode = st.setup.mode;
    if (mode == TestMode::Standard || mode == TestMode::Custom) {
        if (over) {
            st.instruments.link.delayUnit(1, true);
            sendLevelCommand(st, false);
            if (st.run.state == RunState::Dwell) st.run.state = RunState::NextPoint;
        }
    } else if (isPreScanned(mode) && !isSingleFrequency(mode)) {
        if (over) {
            st.instruments.link.delayUnit(1, true);
            sendHoldCommand(st, st.instruments.replies.driveValue,
                            st.instruments.replies.rangeByte);
            if (st.run.state == RunState::Dwell) st.run.state = RunState::NextPoint;
        }
    } else if (isSingleFrequency(mode)) {
        if (s.useAutoIncrease && over) {
            sendDriveCommand(st, DriveCommand::levelFrom(run.probeTarget,
                                                         st.instruments.replies.driveValue,
                                                         st.instruments.replies.rangeByte));
            st.run.singleplottimer->setEnabled(false);
            st.run.state = RunState::NextPoint;
        }
        if (st.setup.state.singleSettingsChanged && st.run.state == RunState::Dwell) {
            sendDriveCommand(st, DriveCommand::levelFrom(run.probeTarget,
                                                         st.instruments.replies.driveValue,
                                                         st.instruments.replies.rangeByte));
            st.run.state = RunState::NextPoint;
            singleFrequencyValidation(st);
            // The coming NextPoint re-does this point at the new settings.
            if (st.results.table.resultNumber > 0) --st.results.table.resultNumber;
        }
    }
    if (st.run.state != RunState::Dwell || polling) return st.sv.time.nowMs();
    // Nothing to do until polling begins or the dwell is over.
    const int64_t now = st.sv.time.nowMs();
    int64_t next = run.dwellSinceMs + kMsPerSecond + 1; // polling begins
    const int64_t end = run.dwellSinceMs + dwellMs;
    if (end > now) next = std::min(next, end);
    return std::max(next, now + 1);
}

// Single-frequency controls are usable while the point is held or no run goes on.
void singleFrequencyControls(Station& st) {
    const bool on = st.run.state == RunState::Idle || st.run.state == RunState::Dwell ||
                    st.run.state == RunState::End;
    auto& p = st.setup.panels;
    st.run.display.ComboBox2Enabled = on;
    p.BitBtnEnabled = p.Edit15Enabled = p.Edit16Enabled = on;
}

void prepareLoop(Station& st) {
    auto& run = st.run;
    auto& s = st.setup.values;
    run.running = true;
    st.run.startTime = st.sv.time.nowDateTime();
    run.loopExit = false;
    run.autoStep = 1;
    updateRunButtons(st);
    st.instruments.replies.rangeCheckArmed = true;
    if (isSingleFrequency(st.setup.mode)) {
        setFrequency(st, s.currentFrequency);
    } else {
        // A custom sweep begins at its first point; the standard start would leave the unit,
        // and the amplifier it chose, on a frequency the sweep never visits.
        const float start = isCustom(st.setup.mode) && s.customStartFrequency > 0
                                ? s.customStartFrequency
                                : s.startFrequency;
        s.currentFrequency = snapNear1000(st, start);
        setFrequency(st, s.currentFrequency);
    }
    // A stop that came in while the unit was being set up still goes through End, so the run
    // is wound up and the operator is told.
    if (st.run.state == RunState::End)
        st.instruments.link.clearOutputLine(OutputLine::AmplifierEnable);
    run.firstPointSent = false;
    run.display.ProgressBar1Max = 10;
}

} // namespace

void requestStop(Station& st) {
    st.run.stopRequest = true;
    st.run.state = RunState::End;
}

bool runActive(const Station& st) {
    return st.run.running || st.run.state != RunState::Idle;
}

int64_t runPass(Station& st) {
    auto& run = st.run;
    // 1-3: limits and stops decided since the last pass.
    if (st.results.table.resultNumber >= kResultsLimit) endWith(st, RunEndCode::ResultsLimit);
    if (eutFaultEndsRun(st)) endWith(st, RunEndCode::EutFailure);
    if (st.run.stopRequest) st.run.state = RunState::End;
    // 4.
    st.instruments.link.pollSynthAnswers();
    st.sv.time.pumpEvents();
    if (st.instruments.replies.busyPending) answerBusy(st);
    st.sv.diag.setValue("Phase", std::to_string(int(st.run.state)));
    // 5.
    run.previousFrequency = st.setup.values.startFrequency;
    // 6.
    int64_t due = st.sv.time.nowMs() + kRunPassMaxWaitMs;
    switch (st.run.state) {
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
    if (st.setup.mode == TestMode::SingleFrequency) singleFrequencyControls(st);
    // 8.
    if (st.run.state != RunState::Idle)
        st.results.elapsedText = fmt::hhmmss(slotElapsedSeconds(st.ticks, run.total));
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
        if (run.loopExit || (st.run.state == RunState::Idle && !run.running)) break;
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
        st.run.dwellText = "0.0";
        st.run.stopRequest = true;
        st.run.pendingEndCode = RunEndCode::StoppedByUser;
        st.run.state = RunState::End;
        setAutoIncreaseEnabled(st, true);
        return;
    }
    auto& d = run.display;
    // 1.
    d.DisplayOneGraph1Enabled = d.DisplayTexts1Enabled = d.ChannelSetup1Enabled = false;
    // 2.
    st.instruments.link.resetSynthReceive();
    // A link fault of an earlier exchange (a short write, a manual Orvid since put right) must
    // not zero every level command of this run; a fault during the run sets it again.
    st.instruments.link.faultFlag = false;
    // 3.
    selectAmplifier(st, startAmplifier(st));
    // 4.
    if ((st.setup.mode == TestMode::Standard || st.setup.mode == TestMode::Custom) &&
        st.setup.values.preScanned)
        st.setup.mode = preScannedVariant(st.setup.mode);
    // 5.
    auto& r = st.instruments.replies;
    r.rangeFaultHandled = r.rangeMismatchPending = r.rangeCheckArmed = false;
    r.busyPending = false;
    run.dwellHold = false;
    loadCellFile(st);
    st.run.stopRequest = false;
    r.eutFaultLatch = r.eutFaultPending = false;
    // 6.
    d.Button1Caption = "STOP";
    run.running = true;
    run.endReported = false;
    run.endMessage.clear();
    st.results.table.resultNumber = 1;
    clearResults(st);
    st.view().controlsChanged();
    st.run.state = RunState::Start;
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
    st.run.state = RunState::Start;
    startOrStopRun(st);
}

void engineeringNextPhase(Station& st) {
    st.run.state = RunState(uint8_t(st.run.state) + 1);
}

void engineeringEndRun(Station& st) {
    st.run.state = RunState::End;
}

} // namespace vx
