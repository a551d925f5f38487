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
    const double minimum = st.instruments.link.minFrequency;
    if (f >= minimum) return;
    const bool single = st.setup.mode == TestMode::SingleFrequency ||
                        st.setup.mode == TestMode::PreScanSingleFrequency;
    st.sv.op.message(MessageKind::Warning, std::string(single ? "Single Frequency Less than "
                                                              : "Start Frequency Less than ") +
                                               fmt::fixed(minimum, 6, 1) + " MHz.");
}

void transmitDrive(Station& st, DriveCommand c) {
    if (st.instruments.link.faultFlag) c.target = 0;
    st.instruments.link.sendSynthPacket(st.instruments.link.synthCommands().drive(c));
}

// Band byte change and amplifier, once a frequency command has gone out.
void afterFrequencyCommand(Station& st, double f, bool highBand) {
    auto& fc = st.instruments.frequency;
    // The unit re-tunes its output stage on a band change and needs the time.
    if (highBand != fc.highBand) st.instruments.link.delayUnit(kBandChangeDelay, true);
    fc.highBand = highBand;
    const bool single = st.setup.mode == TestMode::SingleFrequency ||
                        st.setup.mode == TestMode::PreScanSingleFrequency;
    if (st.instruments.link.synthModel == 3 && f < 1000 &&
        st.setup.mode == TestMode::SingleFrequency)
        selectAmplifier(st, 2);
    if (f >= 1000) {
        // A sweep keeps amplifier 1 when it ends within its reach; a single frequency has no
        // sweep, so it takes amplifier 2 from 1000 MHz as RUN chose it.
        const bool wide = single || st.setup.values.finishFrequency > kAmplifier2Above ||
                          highestCustomFrequency(st.setup.values) > kAmplifier2Above;
        selectAmplifier(st, wide ? 3 : 2);
    }
}

} // namespace

bool setFrequency(Station& st, double f) {
    warnBelowMinimum(st, f);
    auto& link = st.instruments.link;
    const Tuning t = link.synthCommands().tune(
        f, {link.minFrequency, st.setup.cell.maxFrequency, st.setup.cell.bandSplitFrequency});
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
    if (t.frequencyWord) st.instruments.frequency.frequencyWord = *t.frequencyWord;
    for (size_t i = 0; i < t.packets.size(); ++i) {
        if (i > 0) link.delayUnit(1, true);
        link.sendSynthPacket(t.packets[i]);
    }
    afterFrequencyCommand(st, f, t.highBand);
    link.delayUnit(1, true);
    return true;
}

bool synthesiserCovers(const Station& st, double f) {
    return st.instruments.link.synthCommands().covers(f);
}

void sendDriveCommand(Station& st, const DriveCommand& command) {
    auto& fc = st.instruments.frequency;
    fc.lastDrive = command;
    fc.busyResends = 0;
    transmitDrive(st, fc.lastDrive);
}

void resendDriveCommand(Station& st) {
    auto& fc = st.instruments.frequency;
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
    auto& link = st.instruments.link;
    if (n < 1 || n > 3 || n == link.amplifierSelection) return;
    // Never switch relays with RF on them. A handle of 0 means the search found no unit this time.
    if (link.synthPresent && link.synthHandle != 0) sendOutputOff(st);
    link.amplifierSelection = uint8_t(n);
    if (link.probePresent) {
        st.instruments.panel.busyCursor = true;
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
        st.instruments.panel.busyCursor = false;
        st.sv.op.setBusyCursor(false);
        st.view().controlsChanged();
        return;
    }
    static const char* const texts[] = {"Disconnect Power Amplifiers", "Connect Power Amplifier 1",
                                        "Connect Power Amplifier 2"};
    if (n >= 1 && n <= 3) st.sv.op.message(MessageKind::Warning, texts[n - 1]);
}

void applyAmState(Station& st, bool am) {
    if (st.instruments.link.synthCommands().amLineSet(am))
        st.instruments.link.setOutputLine(OutputLine::AmSelect);
    else
        st.instruments.link.clearOutputLine(OutputLine::AmSelect);
}

void applyNoAmState(Station& st) {
    applyAmState(st, false);
}

} // namespace vx
