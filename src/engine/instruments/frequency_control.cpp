#include "engine/instruments/frequency_control.h"

#include "engine/instruments/instruments.h"
#include "engine/instruments/instruments_writes.h"
#include "link/orvid_commands.h"
#include "platform/formats.h"

namespace vx {

namespace {

constexpr int kBandChangeDelay = 9;
constexpr double kAmplifier2Above = 1050; // MHz: a scan reaching past this needs amplifier 2

void warnBelowMinimum(Instruments& in, double f, TestMode mode) {
    const double minimum = in.link().minFrequency();
    if (f >= minimum) return;
    const bool single = isSingleFrequency(mode);
    in.sv.op.message(MessageKind::Warning, std::string(single ? "Single Frequency Less than "
                                                              : "Start Frequency Less than ") +
                                               fmt::fixed(minimum, 6, 1) + " MHz.");
}

void transmitDrive(Instruments& in, DriveCommand c) {
    // While a link fault stands the output may go nowhere the program knows (an amplifier
    // routing not taken): the unit neither levels to a target nor holds a drive blind.
    if (in.link().faultRaised()) c.target = c.drive = 0;
    own(in).link.sendSynthPacket(own(in).link.synthCommands().drive(c));
}

// Band byte change and amplifier, once a frequency command has gone out.
void afterFrequencyCommand(Instruments& in, double f, bool highBand, const FrequencyPlan& plan) {
    auto& fc = own(in).frequency;
    // The unit re-tunes its output stage on a band change and needs the time.
    if (highBand != fc.highBand) own(in).link.delayUnit(kBandChangeDelay, true);
    fc.highBand = highBand;
    const bool single = isSingleFrequency(plan.mode);
    if (own(in).link.synthCommands().singleBelow1000NeedsFirstAmplifier() && f < 1000 &&
        plan.mode == TestMode::SingleFrequency)
        selectAmplifier(in, Amplifier::First);
    if (f >= 1000) {
        // A sweep keeps amplifier 1 when it ends within its reach; a single frequency has no
        // sweep, so it takes amplifier 2 from 1000 MHz as RUN chose it.
        const bool wide = single || plan.sweepTop > kAmplifier2Above;
        selectAmplifier(in, wide ? Amplifier::Second : Amplifier::First);
    }
}

} // namespace

bool setFrequency(Instruments& in, double f, const FrequencyPlan& plan) {
    warnBelowMinimum(in, f, plan.mode);
    auto& link = own(in).link;
    const Tuning t =
        link.synthCommands().tune(f, {link.minFrequency(), plan.maxFrequency, plan.bandSplit});
    if (t.refusal != TuningRefusal::None) {
        in.sv.op.message(MessageKind::Plain, t.refusal == TuningRefusal::TooHigh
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
    if (t.frequencyWord) own(in).frequency.frequencyWord = *t.frequencyWord;
    for (size_t i = 0; i < t.packets.size(); ++i) {
        if (i > 0) link.delayUnit(1, true);
        link.sendSynthPacket(t.packets[i]);
    }
    afterFrequencyCommand(in, f, t.highBand, plan);
    link.delayUnit(1, true);
    return true;
}

bool synthesiserCovers(const Instruments& in, double f) {
    return in.link().synthCommands().covers(f);
}

void sendDriveCommand(Instruments& in, const DriveCommand& command) {
    auto& fc = own(in).frequency;
    fc.lastDrive = command;
    fc.busyResends = 0;
    transmitDrive(in, fc.lastDrive);
}

void resendDriveCommand(Instruments& in) {
    auto& fc = own(in).frequency;
    ++fc.busyResends;
    transmitDrive(in, fc.lastDrive);
}

void sendOutputOff(Instruments& in) {
    sendDriveCommand(in, DriveCommand::outputOff());
}

void clearForRun(Instruments& in) {
    own(in).link.resetSynthReceive();
    own(in).link.clearFault();
    own(in).replies.busyPending = false;
}

void waitTicks(Instruments& in, uint32_t n) {
    if (!in.ticks.isSet()) {
        in.sv.time.waitFor(int64_t(n) * kTickMs, true);
        return;
    }
    const TimerSlot slot = makeSlot(in.ticks.tick(), n);
    while (slotElapsedTicks(in.ticks, slot) < n) {
        const int64_t intoTick = in.sv.time.nowMs() % kTickMs;
        in.sv.time.waitFor(kTickMs - intoTick, true);
    }
}

void selectAmplifier(Instruments& in, Amplifier amplifier) {
    auto& link = own(in).link;
    const int n = int(amplifier);
    if (n == link.amplifierSelection()) return;
    // Never switch relays with RF on them. A handle of 0 means the search found no unit this time.
    if (link.synthPresent() && link.transport().synthHandle() != 0) sendOutputOff(in);
    link.recordAmplifierSelection(uint8_t(n));
    if (link.orvidPresent()) {
        own(in).panel.busyCursor = true;
        in.sv.op.setBusyCursor(true);
        in.view().controlsChanged();
        waitTicks(in, 36);
        link.sendOrvidPacket(OrvidCommandSet::route(uint8_t(n)));
        waitTicks(in, 9);
        link.sendOrvidPacket(OrvidCommandSet::modeRequest());
        // The unit needs a moment to answer; read at once, the answer would wait for the next
        // switch and be judged against that switch's routing.
        link.delayUnit(1, true);
        link.pollOrvidAnswers();
        own(in).panel.busyCursor = false;
        in.sv.op.setBusyCursor(false);
        in.view().controlsChanged();
        return;
    }
    static const char* const texts[] = {"Disconnect Power Amplifiers", "Connect Power Amplifier 1",
                                        "Connect Power Amplifier 2"};
    in.sv.op.message(MessageKind::Warning, texts[n - 1]);
}

void applyAmState(Instruments& in, bool am) {
    if (own(in).link.synthCommands().amLineSet(am))
        own(in).link.setOutputLine(OutputLine::AmSelect);
    else
        own(in).link.clearOutputLine(OutputLine::AmSelect);
}

void applyNoAmState(Instruments& in) {
    applyAmState(in, false);
}

void startValues(Instruments& in) {
    own(in).link.startValues();
}

void hideReconnect(Instruments& in) {
    own(in).panel.reconnectVisible = false;
}

void forgetDeviceGrid(Instruments& in) {
    for (size_t row = 1; row <= 20; ++row) {
        for (int col = 0; col < 4; ++col) own(in).panel.deviceGrid[row][col].clear();
        own(in).link.delayUnit(1, false);
    }
    // Rows past the start-up search's instances come only from the engineering window's wider
    // search; the start-up search does not list them again.
    for (size_t row = 21; row < FrontPanel::kDeviceGridRows; ++row)
        own(in).panel.deviceGrid[row] = {};
}

} // namespace vx
