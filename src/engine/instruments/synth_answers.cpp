/*
 * Keeps what the synthesiser unit says and drives its status poll. takeSynthAnswer decodes one
 * packet with the session's command set and hands each kind of answer to a helper. The helper
 * writes SynthReplies, the panel or the diagnostics, and the run reads those fields afterwards;
 * takeBusyAnswer consumes the busy flag once. statusPoll holds statusPollBusy across its waits, so
 * statusTimerTick skips rather than starting a second poll. The remaining functions set lamps or
 * reset the status bits that settled() reads.
 */
#include "engine/instruments/synth_answers.h"

#include "engine/instruments/instruments.h"
#include "engine/instruments/instruments_writes.h"
#include "link/packet_string.h"

#include <string>

namespace vx {

namespace {

void versionAnswer(Instruments& in, const SynthVersion& v) {
    const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor);
    // Row is synthInstance modulo the row count; major 2 and minor 15 give "2.15" in column 4.
    own(in).panel.deviceGrid[in.link().synthInstance() % own(in).panel.deviceGrid.size()][4] =
        version;
    own(in).panel.aboutHardwareLabel = "Hardware Version " + version;
    in.view().controlsChanged();
}

void levelReply(Instruments& in, const LevelReply& reply) {
    auto& r = own(in).replies;
    // Only some level replies carry a range; without one, the previous rangeByte stays and Label16
    // is not written.
    if (reply.range) r.rangeByte = *reply.range;
    r.driveValue = reply.drive;
    r.fieldProbeCount = reply.fieldProbeCount;
    in.sv.diag.setValue("Probe Value", std::to_string(r.fieldProbeCount));
    in.sv.diag.setValue("DAC Value", std::to_string(r.driveValue));
    if (reply.range) in.sv.diag.setValue("Label16", std::to_string(r.rangeByte));
    // Set after the values are stored; this is the flag forgetLevelReply clears, so true marks a
    // reply newer than that call.
    r.levelReplyArrived = true;
}

void busyAnswer(Instruments& in, const BusyAnswer& busy) {
    in.sv.diag.setValue("Status", std::to_string(busy.code));
    in.sv.diag.append("RF Busy " + std::to_string(busy.code));
    own(in).replies.busyPending = true;
    own(in).replies.busyCode = busy.code;
}

void statusAnswer(Instruments& in, const SynthStatus& status) {
    auto& r = own(in).replies;
    // statusPoll checks this flag to decide whether the extra wait is needed.
    r.statusReplyArrived = true;
    // The poll's five seconds count from the last answer.
    own(in).statusPollTimer->setEnabled(false);
    // levelStateA and levelStateB become bits 4 and 5, which settled() combines.
    r.statusBit4 = status.levelStateA;
    r.statusBit5 = status.levelStateB;
    own(in).statusPollTimer->setEnabled(true);
}

} // namespace

void statusPoll(Instruments& in) {
    auto& r = own(in).replies;
    // The busy flag is raised before the first wait, so a timer tick during any wait of this poll
    // returns early.
    r.statusPollBusy = true;
    // Cleared first, so only an answer read during this poll counts.
    r.statusReplyArrived = false;
    own(in).link.sendSynthPacket(own(in).link.synthCommands().statusRequest());
    own(in).link.delayUnit(5, true);
    own(in).link.pollSynthAnswers();
    // A missing answer gets one further wait of 10 units, in which a late answer can still be
    // handled, but no second request is sent.
    if (!r.statusReplyArrived) own(in).link.delayUnit(10, true);
    r.statusPollBusy = false;
}

void statusTimerTick(Instruments& in, bool testGoing) {
    if (own(in).testWindowOpen) return;
    // The waits inside a poll let timers run; a second poll would mix up the answers.
    if (own(in).replies.statusPollBusy) return;
    // No poll goes out while testGoing is true.
    if (!testGoing) statusPoll(in);
}

SynthAnswer takeSynthAnswer(Instruments& in, const uint8_t* p, int last) {
    const SynthAnswer answer = own(in).link.synthCommands().decode(p, last);
    if (std::holds_alternative<ShortAnswer>(answer))
        in.sv.diag.append("Short Answer : " + formatPacketString(p, last + 1));
    else if (auto* v = std::get_if<SynthVersion>(&answer))
        versionAnswer(in, *v);
    else if (auto* reply = std::get_if<LevelReply>(&answer))
        levelReply(in, *reply);
    else if (auto* status = std::get_if<SynthStatus>(&answer))
        statusAnswer(in, *status);
    else if (auto* busy = std::get_if<BusyAnswer>(&answer))
        busyAnswer(in, *busy);
    else if (std::holds_alternative<DriveLimitAnswer>(answer))
        in.sv.diag.append("Unable to set DAC level");
    // Every decoded answer is returned, including kinds with no helper here, such as a drive-limit
    // answer.
    return answer;
}

// Reading clears the flag, so each busy answer reaches one caller; a second call with no new
// answer returns false.
bool takeBusyAnswer(Instruments& in) {
    const bool busy = own(in).replies.busyPending;
    own(in).replies.busyPending = false;
    return busy;
}

void requestSynthVersion(Instruments& in) {
    if (!in.link().synthPresent()) return;
    own(in).link.sendSynthPacket(own(in).link.synthCommands().versionRequest());
    own(in).link.pollSynthAnswers();
}

void showEutLamps(Instruments& in, bool fault) {
    // Exactly one EUT lamp is lit: red fault with OK off, or green OK with fault off.
    own(in).panel.lamps[LampEutFault] = fault ? LampColour::Red : LampColour::Off;
    own(in).panel.lamps[LampEutOk] = fault ? LampColour::Off : LampColour::Green;
}

void showPaLamp(Instruments& in, bool fault) {
    own(in).panel.lamps[LampPA] = fault ? LampColour::Red : LampColour::Off;
}

void expectFreshStatus(Instruments& in) {
    // Bit 4 set makes settled() false until a status answer overwrites both bits.
    own(in).replies.statusBit4 = true;
    own(in).replies.statusBit5 = false;
}

void forgetSettled(Instruments& in) {
    // Clearing bit 5 alone also makes settled() false, while bit 4 keeps its last value.
    own(in).replies.statusBit5 = false;
}

} // namespace vx
