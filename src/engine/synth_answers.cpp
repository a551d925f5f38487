#include "engine/synth_answers.h"

#include "engine/frequency_control.h"
#include "engine/station.h"
#include "link/packet_string.h"

#include <string>

namespace vx {

namespace {

constexpr const char* kStatusRequest = "01,03,22,00,04";

// Each answer's highest data byte; a shorter packet cannot carry what the code promises.
bool holds(const Station& st, const uint8_t* p, int last, int needed) {
    // last is the index of the final byte, so needed = 7 means p[0] to p[7], eight bytes. A short
    // packet is logged whole, last + 1 bytes.
    if (last >= needed) return true;
    st.sv.diag.append("Short Answer : " + formatPacketString(p, last + 1));
    return false;
}

void setEutLamps(Station& st, bool fault) {
    st.panel.lamps[LampEutFault] = fault ? LampColour::Red : LampColour::Off;
    st.panel.lamps[LampEutOk] = fault ? LampColour::Off : LampColour::Green;
}

// The run sequencer's End state takes it from here.
void stopRun(Station& st, uint8_t code) {
    // The codes given here are 1 when the operator abandons a set point, 2 for a PA fault and 5
    // for a range mismatch.
    st.stopRequest = true;
    st.runState = RunEnd;
    st.runEndCode = code;
}

void versionAnswer(Station& st, const uint8_t* p, int last) {
    if (!holds(st, p, last, 7)) return;
    // Major and minor versions in decimal: p[6] = 3 and p[7] = 12 give "3.12".
    const std::string version = std::to_string(p[6]) + "." + std::to_string(p[7]);
    // The modulo keeps the row index inside the grid. Column 4 is the version column that
    // identifyUnits leaves empty.
    st.panel.deviceGrid[st.link.synthInstance % st.panel.deviceGrid.size()][4] = version;
    st.panel.aboutHardwareLabel = "Hardware Version " + version;
    st.panel.notify();
}

void levelReply(Station& st, const uint8_t* p, int last) {
    auto& r = st.replies;
    // Model 3 puts the range in the low five bits of p[6], the drive in p[7..8] and the probe
    // count in p[13..14]. Other models put the drive in p[6..7] and the probe count in p[10..11].
    // All values are big-endian: p[7] = 0x01 and p[8] = 0x2C give 300.
    if (st.link.synthModel == 3) {
        if (!holds(st, p, last, 14)) return;
        r.rangeByte = p[6] & 0x1F;
        r.driveValue = uint16_t(p[7] << 8 | p[8]);
        r.probeCount = uint16_t(p[13] << 8 | p[14]);
    } else {
        if (!holds(st, p, last, 11)) return;
        r.driveValue = uint16_t(p[6] << 8 | p[7]);
        r.probeCount = uint16_t(p[10] << 8 | p[11]);
    }
    st.sv.diag.setValue("Probe Value", std::to_string(r.probeCount));
    st.sv.diag.setValue("DAC Value", std::to_string(r.driveValue));
    if (st.link.synthModel == 3) st.sv.diag.setValue("Label16", std::to_string(r.rangeByte));
    // A level reply ends the set-point question, so the next drive-limit answer may ask again.
    r.setPointQuestion = false;
    r.levelReplyArrived = true;
}

void busyAnswer(Station& st, const uint8_t* p, int last) {
    if (!holds(st, p, last, 3)) return;
    st.sv.diag.setValue("Status", std::to_string(p[3]));
    st.sv.diag.append("RF Busy " + std::to_string(p[3]));
    st.replies.busyPending = true;
    st.replies.busyCode = p[3];
}

void driveLimitAnswer(Station& st) {
    st.sv.diag.append("Unable to set DAC level");
    auto& r = st.replies;
    // The operator is asked only during a run, and only while no question about this point is
    // pending.
    if (!runInProgress(st) || r.setPointQuestion) return;
    askAbandonSetPoint(st);
}

void eutReading(Station& st, bool fault) {
    auto& r = st.replies;
    // Outside a run the lamps follow each reading. During a run, readings outside the dwell state
    // are ignored.
    if (st.runState == RunIdle || st.runState == RunEnd) {
        setEutLamps(st, fault);
        return;
    }
    if (st.runState != RunDwell) return;
    const uint32_t n = st.results.resultNumber;
    // An out-of-range result number is logged, but the reading still moves the latch and the
    // lamps.
    ResultRecord* record = n < ResultsTable::kEntries ? &st.results.entries[n] : nullptr;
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
        // An OK reading marks the record 1 only when it is still 0, so a recorded fault (2) is
        // never overwritten. It clears the latch, but not eutFaultPending.
        if (record && record->eutStatus == 0) record->eutStatus = 1;
        r.eutFaultLatch = false;
        setEutLamps(st, false);
    }
}

void paReading(Station& st, bool fault) {
    // Only PA types 1 and 2 are watched. Otherwise, and whenever there is no fault, the lamp is
    // off.
    const bool watched = st.setup.paType == 1 || st.setup.paType == 2;
    if (!watched || !fault) {
        st.panel.lamps[LampPA] = LampColour::Off;
        return;
    }
    st.panel.lamps[LampPA] = LampColour::Red;
    if (runInProgress(st)) {
        stopRun(st, 2);
        st.dwellText = "0.0";
    }
}

bool rangeBitsAgree(const Station& st, uint8_t status) {
    const bool low = status & 0x40, high = status & 0x80;
    // Both bits set, or neither, is always a mismatch. Modes outside the list accept either single
    // bit. The listed modes must match the band: at f = 50 with split = 100, the high bit is a
    // mismatch. At f exactly equal to split, either bit passes.
    if (low == high) return false;
    switch (st.testMode) {
    case ModeStandard:
    case ModeSingleFrequency:
    case ModeCustom:
    case ModePreScanStandard:
    case ModePreScanCustom:
        break;
    default:
        return true;
    }
    const double f = st.setup.currentFrequency, split = st.cell.bandSplitFrequency;
    if (f < split && high) return false;
    if (f > split && low) return false;
    return true;
}

void rangeCheck(Station& st, uint8_t status) {
    auto& r = st.replies;
    if (rangeBitsAgree(st, status)) {
        r.rangeMismatchPending = false;
        return;
    }
    // Only a run can be stopped; an armed check left over from the last run must not act while
    // idle.
    if (r.rangeFaultHandled || !r.rangeCheckArmed || !runInProgress(st)) return;
    // A stop needs two mismatching readings in a row, since any agreeing reading clears pending.
    // rangeFaultHandled then keeps further mismatches from stopping the run again.
    if (!r.rangeMismatchPending) {
        r.rangeMismatchPending = true;
        return;
    }
    st.timers.singleplottimer->setEnabled(false);
    r.rangeFaultHandled = true;
    sendOutputOff(st);
    stopRun(st, 5);
}

void statusAnswer(Station& st, const uint8_t* p, int last) {
    if (!holds(st, p, last, 6)) return;
    const uint8_t status = p[6];
    auto& r = st.replies;
    r.statusReplyArrived = true;
    // The status timer is held off while the readings are acted on and is turned back on
    // afterwards, whichever way they go.
    st.timers.statustimer->setEnabled(false);
    eutReading(st, status & 0x01);
    paReading(st, status & 0x02);
    r.statusBit4 = status & 0x10;
    r.statusBit5 = status & 0x20;
    rangeCheck(st, status);
    st.timers.statustimer->setEnabled(true);
    st.panel.notify();
}

} // namespace

void askAbandonSetPoint(Station& st) {
    // Set before asking: the question is modal and more answers may arrive while it is open. The
    // flag stays set until the next level reply, so further answers about the same point do not
    // ask again.
    st.replies.setPointQuestion = true;
    // Yes stops the run with code 1 and turns auto-increase back on. No moves the run to its next
    // point.
    if (st.sv.op.ask(MessageKind::Confirmation,
                     "Veltrix3 Cannot Reach Set Point. Abandon Test ?")) {
        stopRun(st, 1);
        st.dwellText = "0.0";
        st.autoIncreaseEnabled = true;
    } else {
        st.runState = RunNextPoint;
    }
}

bool runInProgress(const Station& st) {
    // Relies on RunStart through RunDwell being consecutive in the state enumeration.
    return st.runState >= RunStart && st.runState <= RunDwell;
}

void statusPoll(Station& st) {
    auto& r = st.replies;
    r.statusPollBusy = true;
    r.statusReplyArrived = false;
    st.link.sendSynthPacket(kStatusRequest);
    // Waits five delay passes, then reads the answers. If statusAnswer has not run by then, it
    // waits ten more passes and does not read again.
    st.link.delayUnit(5, true);
    st.link.pollSynthAnswers();
    if (!r.statusReplyArrived) st.link.delayUnit(10, true);
    r.statusPollBusy = false;
}

void statustimerTimer(Station& st) {
    // No poll runs while the test window is open or a run is under way.
    if (st.testWindowOpen) return;
    // The waits inside a poll let timers run; a second poll would mix up the answers.
    if (st.replies.statusPollBusy) return;
    if (st.runState == RunIdle || st.runState == RunEnd) statusPoll(st);
}

void handleSynthAnswer(Station& st, const uint8_t* p, int last) {
    // At least three bytes are needed to reach the command byte. Unknown commands are ignored.
    if (last < 2) return;
    switch (p[2]) {
    case 0xC0:
        versionAnswer(st, p, last);
        break;
    case 0xC1:
        levelReply(st, p, last);
        break;
    case 0xC3:
        statusAnswer(st, p, last);
        break;
    case 0xC4:
        busyAnswer(st, p, last);
        break;
    case 0xD0:
        driveLimitAnswer(st);
        break;
    default:
        break;
    }
}

void synthStartupDone(Station& st) {
    if (st.hooks.refreshLamps) st.hooks.refreshLamps();
    sendOutputOff(st);
}

} // namespace vx
