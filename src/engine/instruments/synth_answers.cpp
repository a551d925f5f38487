#include "engine/instruments/synth_answers.h"

#include "engine/instruments/frequency_control.h"
#include "engine/run/eut_monitor.h"
#include "engine/station.h"
#include "link/packet_string.h"

#include <string>

namespace vx {

namespace {

void setEutLamps(Station& st, bool fault) {
    st.instruments.panel.lamps[LampEutFault] = fault ? LampColour::Red : LampColour::Off;
    st.instruments.panel.lamps[LampEutOk] = fault ? LampColour::Off : LampColour::Green;
}

// The run sequencer's End state takes it from here.
void stopRun(Station& st, RunEndCode code) {
    st.run.stopRequest = true;
    st.run.state = RunState::End;
    st.run.pendingEndCode = code;
}

void versionAnswer(Station& st, const SynthVersion& v) {
    const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor);
    st.instruments.panel
        .deviceGrid[st.instruments.link.synthInstance % st.instruments.panel.deviceGrid.size()][4] =
        version;
    st.instruments.panel.aboutHardwareLabel = "Hardware Version " + version;
    st.view().controlsChanged();
}

void levelReply(Station& st, const LevelReply& reply) {
    auto& r = st.instruments.replies;
    if (reply.range) r.rangeByte = *reply.range;
    r.driveValue = reply.drive;
    r.probeCount = reply.probeCount;
    st.sv.diag.setValue("Probe Value", std::to_string(r.probeCount));
    st.sv.diag.setValue("DAC Value", std::to_string(r.driveValue));
    if (reply.range) st.sv.diag.setValue("Label16", std::to_string(r.rangeByte));
    r.setPointQuestion = false;
    r.levelReplyArrived = true;
}

void busyAnswer(Station& st, const BusyAnswer& busy) {
    st.sv.diag.setValue("Status", std::to_string(busy.code));
    st.sv.diag.append("RF Busy " + std::to_string(busy.code));
    st.instruments.replies.busyPending = true;
    st.instruments.replies.busyCode = busy.code;
}

void driveLimitAnswer(Station& st) {
    st.sv.diag.append("Unable to set DAC level");
    auto& r = st.instruments.replies;
    if (!runInProgress(st) || r.setPointQuestion) return;
    askAbandonSetPoint(st);
}

void eutReading(Station& st, bool fault) {
    auto& r = st.instruments.replies;
    if (st.run.state == RunState::Idle || st.run.state == RunState::End) {
        setEutLamps(st, fault);
        return;
    }
    if (st.run.state != RunState::Dwell) return;
    const uint32_t n = st.results.table.resultNumber;
    ResultRecord* record = n < ResultsTable::kEntries ? &st.results.table.entries[n] : nullptr;
    if (!record) st.sv.diag.append("Result number out of range: " + std::to_string(n));
    if (fault) {
        // One fault reading may be a glitch on the line: a fault needs two in one dwell.
        if (r.eutFaultPending) {
            if (record) record->eutStatus = 2;
            r.eutFaultLatch = true;
            setEutLamps(st, true);
        } else {
            r.eutFaultPending = true;
        }
    } else {
        if (record && record->eutStatus == 0) record->eutStatus = 1;
        r.eutFaultLatch = false;
        setEutLamps(st, false);
    }
}

void paReading(Station& st, bool fault) {
    const bool watched = st.setup.values.paType == 1 || st.setup.values.paType == 2;
    if (!watched || !fault) {
        st.instruments.panel.lamps[LampPA] = LampColour::Off;
        return;
    }
    st.instruments.panel.lamps[LampPA] = LampColour::Red;
    if (runInProgress(st)) {
        stopRun(st, RunEndCode::PaStatusError);
        st.run.dwellText = "0.0";
    }
}

bool rangeBitsAgree(const Station& st, const SynthStatus& status) {
    const bool low = status.lowRange, high = status.highRange;
    if (low == high) return false;
    switch (st.setup.mode) {
    case TestMode::Standard:
    case TestMode::SingleFrequency:
    case TestMode::Custom:
    case TestMode::PreScanStandard:
    case TestMode::PreScanCustom:
        break;
    default:
        return true;
    }
    const double f = st.setup.values.currentFrequency, split = st.setup.cell.bandSplitFrequency;
    if (f < split && high) return false;
    if (f > split && low) return false;
    return true;
}

void rangeCheck(Station& st, const SynthStatus& status) {
    auto& r = st.instruments.replies;
    if (rangeBitsAgree(st, status)) {
        r.rangeMismatchPending = false;
        return;
    }
    // Only a run can be stopped; an armed check left over from the last run must not act while
    // idle.
    if (r.rangeFaultHandled || !r.rangeCheckArmed || !runInProgress(st)) return;
    if (!r.rangeMismatchPending) {
        r.rangeMismatchPending = true;
        return;
    }
    st.run.singleplottimer->setEnabled(false);
    r.rangeFaultHandled = true;
    sendOutputOff(st);
    stopRun(st, RunEndCode::RangeChange);
}

void statusAnswer(Station& st, const SynthStatus& status) {
    auto& r = st.instruments.replies;
    r.statusReplyArrived = true;
    st.instruments.statustimer->setEnabled(false);
    eutReading(st, status.eutFault);
    paReading(st, status.paFault);
    r.statusBit4 = status.levelStateA;
    r.statusBit5 = status.levelStateB;
    rangeCheck(st, status);
    st.instruments.statustimer->setEnabled(true);
    st.view().controlsChanged();
}

} // namespace

void askAbandonSetPoint(Station& st) {
    // Set before asking: the question is modal and more answers may arrive while it is open. The
    // flag stays set until the next level reply, so further answers about the same point do not
    // ask again.
    st.instruments.replies.setPointQuestion = true;
    if (st.sv.op.ask(MessageKind::Confirmation,
                     "Veltrix3 Cannot Reach Set Point. Abandon Test ?")) {
        stopRun(st, RunEndCode::StoppedByUser);
        st.run.dwellText = "0.0";
        st.run.autoIncreaseEnabled = true;
    } else {
        st.run.state = RunState::NextPoint;
    }
}

bool runInProgress(const Station& st) {
    return st.run.state >= RunState::Start && st.run.state <= RunState::Dwell;
}

void statusPoll(Station& st) {
    auto& r = st.instruments.replies;
    r.statusPollBusy = true;
    r.statusReplyArrived = false;
    st.instruments.link.sendSynthPacket(st.instruments.link.synthCommands().statusRequest());
    st.instruments.link.delayUnit(5, true);
    st.instruments.link.pollSynthAnswers();
    if (!r.statusReplyArrived) st.instruments.link.delayUnit(10, true);
    r.statusPollBusy = false;
}

void statusTimerTick(Station& st) {
    if (st.instruments.testWindowOpen) return;
    // The waits inside a poll let timers run; a second poll would mix up the answers.
    if (st.instruments.replies.statusPollBusy) return;
    if (st.run.state == RunState::Idle || st.run.state == RunState::End) statusPoll(st);
}

void handleSynthAnswer(Station& st, const uint8_t* p, int last) {
    const SynthAnswer answer = st.instruments.link.synthCommands().decode(p, last);
    if (std::holds_alternative<ShortAnswer>(answer))
        st.sv.diag.append("Short Answer : " + formatPacketString(p, last + 1));
    else if (auto* v = std::get_if<SynthVersion>(&answer))
        versionAnswer(st, *v);
    else if (auto* reply = std::get_if<LevelReply>(&answer))
        levelReply(st, *reply);
    else if (auto* status = std::get_if<SynthStatus>(&answer))
        statusAnswer(st, *status);
    else if (auto* busy = std::get_if<BusyAnswer>(&answer))
        busyAnswer(st, *busy);
    else if (std::holds_alternative<DriveLimitAnswer>(answer))
        driveLimitAnswer(st);
}

void requestSynthVersion(Station& st) {
    if (!st.instruments.link.synthPresent) return;
    st.instruments.link.sendSynthPacket(st.instruments.link.synthCommands().versionRequest());
    st.instruments.link.pollSynthAnswers();
}

void synthStartupDone(Station& st) {
    updateLampsAndPrompt(st);
    sendOutputOff(st);
}

} // namespace vx
