#include "engine/instruments/frequency_control.h"

#include "engine/station.h"
#include "link/orvid_commands.h"
#include "platform/formats.h"

namespace vx {

namespace {

constexpr int kBandChangeDelay = 9;
constexpr double kAmplifier2Above = 1050; // MHz: a scan reaching past this needs amplifier 2

float highestCustomFrequency(const TestSetup& s) {
    float top = 0;
    for (const auto& p : s.customPoints)
        if (p.frequency > top) top = p.frequency;
    return top;
}

void warnBelowMinimum(Station& st, double f) {
    const double minimum = st.link.minFrequency;
    if (f >= minimum) return;
    const bool single =
        st.testMode == TestMode::SingleFrequency || st.testMode == TestMode::PreScanSingleFrequency;
    st.sv.op.message(MessageKind::Warning, std::string(single ? "Single Frequency Less than "
                                                              : "Start Frequency Less than ") +
                                               fmt::fixed(minimum, 6, 1) + " MHz.");
}

void transmitDrive(Station& st, DriveCommand c) {
    if (st.link.faultFlag) c.target = 0;
    st.link.sendSynthPacket(st.link.synthCommands().drive(c));
}

// Band byte change and amplifier, once a frequency command has gone out.
void afterFrequencyCommand(Station& st, double f, bool highBand) {
    auto& fc = st.frequencyControl;
    // The unit re-tunes its output stage on a band change and needs the time.
    if (highBand != fc.highBand) st.link.delayUnit(kBandChangeDelay, true);
    fc.highBand = highBand;
    const bool single =
        st.testMode == TestMode::SingleFrequency || st.testMode == TestMode::PreScanSingleFrequency;
    if (st.link.synthModel == 3 && f < 1000 && st.testMode == TestMode::SingleFrequency)
        selectAmplifier(st, 2);
    if (f >= 1000) {
        // A sweep keeps amplifier 1 when it ends within its reach; a single frequency has no
        // sweep, so it takes amplifier 2 from 1000 MHz as RUN chose it.
        const bool wide = single || st.setup.finishFrequency > kAmplifier2Above ||
                          highestCustomFrequency(st.setup) > kAmplifier2Above;
        selectAmplifier(st, wide ? 3 : 2);
    }
}

} // namespace

bool setFrequency(Station& st, double f) {
    warnBelowMinimum(st, f);
    auto& link = st.link;
    const Tuning t = link.synthCommands().tune(
        f, {link.minFrequency, st.cell.maxFrequency, st.cell.bandSplitFrequency});
    if (t.refusal != TuningRefusal::None) {
        st.sv.op.message(MessageKind::Plain, t.refusal == TuningRefusal::TooHigh
                                                 ? "Frequency too High"
                                                 : "Frequency too Low");
        if (t.delayAfterRefusal) link.delayUnit(1, true);
        return false;
    }
    for (const LineLevel& l : t.lines) {
        if (l.set)
            link.setOutputLine(l.line);
        else
            link.clearOutputLine(l.line);
    }
    if (t.frequencyWord) st.frequencyControl.frequencyWord = *t.frequencyWord;
    for (size_t i = 0; i < t.packets.size(); ++i) {
        if (i > 0) link.delayUnit(1, true);
        link.sendSynthPacket(t.packets[i]);
    }
    afterFrequencyCommand(st, f, t.highBand);
    link.delayUnit(1, true);
    return true;
}

bool synthesiserCovers(const Station& st, double f) {
    return st.link.synthCommands().covers(f);
}

void sendDriveCommand(Station& st, const DriveCommand& command) {
    auto& fc = st.frequencyControl;
    fc.lastDrive = command;
    fc.busyResends = 0;
    transmitDrive(st, fc.lastDrive);
}

void resendDriveCommand(Station& st) {
    auto& fc = st.frequencyControl;
    ++fc.busyResends;
    transmitDrive(st, fc.lastDrive);
}

void sendOutputOff(Station& st) {
    sendDriveCommand(st, DriveCommand::outputOff());
}

void waitTicks(Station& st, uint32_t n) {
    if (!st.ticks.isSet()) {
        st.sv.time.waitFor(int64_t(n) * kTickMs, true);
        return;
    }
    const TimerSlot slot = makeSlot(st.ticks.tick(), n);
    while (slotElapsedTicks(st.ticks, slot) < n) {
        const int64_t intoTick = st.sv.time.nowMs() % kTickMs;
        st.sv.time.waitFor(kTickMs - intoTick, true);
    }
}

void selectAmplifier(Station& st, int n) {
    auto& link = st.link;
    if (n < 1 || n > 3 || n == link.amplifierSelection) return;
    // Never switch relays with RF on them. A handle of 0 means the search found no unit this time.
    if (link.synthPresent && link.synthHandle != 0) sendOutputOff(st);
    link.amplifierSelection = uint8_t(n);
    if (link.probePresent) {
        st.panel.busyCursor = true;
        st.sv.op.setBusyCursor(true);
        st.view().controlsChanged();
        waitTicks(st, 36);
        link.sendProbePacket(OrvidCommandSet::route(uint8_t(n)));
        waitTicks(st, 9);
        link.sendProbePacket(OrvidCommandSet::modeRequest());
        // The unit needs a moment to answer; read at once, the answer would wait for the next
        // switch and be judged against that switch's routing.
        link.delayUnit(1, true);
        link.pollProbeAnswers();
        st.panel.busyCursor = false;
        st.sv.op.setBusyCursor(false);
        st.view().controlsChanged();
        return;
    }
    static const char* const texts[] = {"Disconnect Power Amplifiers", "Connect Power Amplifier 1",
                                        "Connect Power Amplifier 2"};
    if (n >= 1 && n <= 3) st.sv.op.message(MessageKind::Warning, texts[n - 1]);
}

void applyAmState(Station& st, bool am) {
    if (st.link.synthCommands().amLineSet(am))
        st.link.setOutputLine(OutputLine::AmSelect);
    else
        st.link.clearOutputLine(OutputLine::AmSelect);
}

void applyNoAmState(Station& st) {
    applyAmState(st, false);
}

} // namespace vx
