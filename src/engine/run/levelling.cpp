#include "engine/run/levelling.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/synth_answers.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "platform/formats.h"

#include <cmath>

namespace vx {

namespace {

constexpr int kListWalk = 30;
constexpr int kLevelRetries = 51;
constexpr uint32_t kCrossingWaitTicks = 18;
constexpr float kLevelCeiling = 100; // V/m; a target outside 0..100 keeps the previous one
constexpr uint8_t kModulationAm = 4; // "1 KHz AM"

bool standardOrCustom(TestMode mode) {
    return mode == TestMode::Standard || mode == TestMode::Custom;
}

void showTarget(Station& st, double t) {
    st.run.display.Edit12 = fmt::fixed(t, 0, 2);
}

} // namespace

void takeTarget(Station& st) {
    const float f = st.setup.values.currentFrequency;
    const double t = targetLevel(st, f);
    if (t > 0 && t < kLevelCeiling) {
        st.run.probeTarget = cellLookup(st, float(t), f);
        st.run.setpoint = float(t);
    }
}

double targetLevelIn(const FrequencyLevel* list, int entries, float x) {
    const int last = std::min(entries, kListWalk);
    if (last < 1) return 0;
    int d = 1;
    while (d < last && list[d - 1].frequency < x) ++d;
    if (d == 1) return list[0].level;
    const double f1 = list[d - 2].frequency, l1 = list[d - 2].level;
    const double f2 = list[d - 1].frequency, l2 = list[d - 1].level;
    // Logarithms of non-positive frequencies have no meaning: no target there.
    if (f2 <= 0 || f1 <= 0 || x <= 0 || f1 == f2) return 0;
    return l1 + (l2 - l1) * std::log(double(x) / f1) / std::log(f2 / f1);
}

double targetLevel(Station& st, float x) {
    const double t = targetLevelIn(st.setup.values.sweepList.data(), kListWalk, x);
    showTarget(st, t);
    return t;
}

std::string levelRequestPacket(const Station& st) {
    return st.instruments.link.synthCommands().levelRequest(st.setup.values.modulation ==
                                                            kModulationAm);
}

void sendLevelCommand(Station& st, bool first) {
    sendDriveCommand(st, DriveCommand::level(st.run.probeTarget, first));
}

void sendHoldCommand(Station& st, uint16_t drive, uint8_t range) {
    sendDriveCommand(st, DriveCommand::hold(drive, st.run.probeTarget, range));
}

void applyPoint(Station& st, bool first, bool setFrequencyToo) {
    auto& s = st.setup.values;
    auto& run = st.run;
    if (setFrequencyToo && !setFrequency(st, s.currentFrequency) && runInProgress(st)) {
        // The unit stays on its previous frequency: levelling and measuring now would record
        // the field there under this frequency.
        st.run.stopRequest = true;
        st.run.pendingEndCode = RunEndCode::InvalidConditions;
        st.run.state = RunState::End;
        return;
    }
    const TestMode mode = st.setup.mode;
    if (standardOrCustom(mode)) {
        takeTarget(st);
        sendLevelCommand(st, first);
    } else if (isSingleFrequency(mode)) {
        if (s.useAutoIncrease && s.singleLevel > s.autoEndLevel * 1.0001f) {
            requestStop(st);
            return;
        }
        run.probeTarget = cellLookup(st, s.singleLevel, s.currentFrequency);
        run.setpoint = s.singleLevel;
        sendLevelCommand(st, first);
    } else if ((isPreScanned(mode) && !isSingleFrequency(mode))) {
        takeTarget(st);
        // The drive that reached this point's field when it was pre-scanned.
        const uint32_t n = std::min(st.results.table.resultNumber, PreScanTable::kEntries - 1);
        const PreScanEntry& p = st.results.preScans.entries[n];
        sendHoldCommand(st, p.dacLevel, p.rangeCode);
    }
    showTarget(st, run.setpoint);
}

float bandCrossingGuard(Station& st, float f, bool snap) {
    if (snap) f = snapNear1000(st, f);
    const float previous = st.run.previousFrequency;
    // The amplifiers must not see RF while the unit changes band or amplifier.
    if (previous < 999.9f && f > 1000.1f) {
        sendOutputOff(st);
        waitTicks(st, kCrossingWaitTicks);
    }
    const float split = st.setup.cell.bandSplitFrequency;
    if (previous < split && f > split) {
        sendOutputOff(st);
        waitTicks(st, kCrossingWaitTicks);
    }
    return f;
}

bool readLevel(Station& st) {
    auto& r = st.instruments.replies;
    auto& link = st.instruments.link;
    r.probeCount = 0;
    r.driveValue = 0;
    r.levelReplyArrived = false;
    link.sendSynthPacket(levelRequestPacket(st));
    link.delayUnit(5, true);
    link.pollSynthAnswers();
    for (int retries = 0; !r.levelReplyArrived && retries < kLevelRetries; ++retries) {
        link.delayUnit(5, true);
        link.pollSynthAnswers();
    }
    const double field = st.setup.cell.probeToField(r.probeCount, st.run.setpoint);
    st.sv.diag.setValue("DAC Value", std::to_string(r.driveValue));
    const uint32_t n = st.results.table.resultNumber;
    if (n < ResultsTable::kEntries) {
        st.results.table.entries[n].frequency = st.setup.values.currentFrequency;
        st.results.table.entries[n].level = field;
    } else {
        st.sv.diag.append("Result number out of range: " + std::to_string(n));
    }
    return r.driveValue > 0;
}

void sendDwellCommand(Station& st) {
    applyAmState(st, st.setup.values.modulation == kModulationAm);
    // A normal test keeps the unit levelling through the dwell; a pre-scanned one holds the drive.
    const bool closedLoop = !isPreScanned(st.setup.mode);
    sendDriveCommand(st, DriveCommand::dwell(st.setup.values.modulation, closedLoop,
                                             st.instruments.replies.driveValue, st.run.probeTarget,
                                             st.instruments.replies.rangeByte));
}

} // namespace vx
