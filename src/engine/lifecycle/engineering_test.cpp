/*
 * Carries out the engineering test window's buttons against the instruments and keeps what the
 * window shows in the lifecycle's EngineeringBench. Opening marks the test window open in the
 * instruments, which makes statusTimerTick return early, and closing clears the mark. Raw reads,
 * typed packets and input reads go to the handle and unit number of the chosen target, synthesiser
 * or Orvid. Output lines and drive commands go through the instruments' own operations. After each
 * change the view is told that its controls changed.
 */
#include "engine/lifecycle/engineering_test.h"

#include "engine/instruments/engineering_access.h"
#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/instruments/synth_answers.h"
#include "engine/lifecycle/lifecycle_component.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/details.h"
#include "engine/setup/setup.h"
#include "link/packet_string.h"
#include "store/text_file.h"

namespace vx {

namespace {

// engineeringLamps takes the PA status from this input line of the last "Force Read".
constexpr int kPaStatusLine = 17;
// Highest delay searchAllAdapters accepts; the range is 0..255 inclusive.
constexpr int kLastDelayTicks = 255;

int32_t targetHandle(const Lifecycle& life) {
    const AdapterTransport& transport = life.instruments.link().transport();
    // The target choice picks between the two handles the transport keeps.
    return life.bench().orvidTarget ? transport.orvidHandle() : transport.synthHandle();
}

// The unit number link faults and messages go by: 0 the synthesiser, 1 the Orvid unit.
int targetUnit(const Lifecycle& life) {
    return life.bench().orvidTarget ? 1 : 0;
}

// A whole number typed in a box, within lowest..highest.
bool wholeNumber(const std::string& text, long long lowest, long long highest, long long& value) {
    // Both the parse and the inclusive bounds must hold: "300" against 0..255 is refused.
    return parseInteger(text, value) && value >= lowest && value <= highest;
}

} // namespace

void EngineeringBench::addMemoLine(const std::string& line) {
    memo.push_back(line);
    // At most one line leaves per line added, so the deque never exceeds kMemoLines: the 2001st
    // line drops the first. memoAdded keeps counting, so it can exceed memo.size().
    if (memo.size() > kMemoLines) memo.pop_front();
    ++memoAdded;
}

EngineeringLamps engineeringLamps(const Lifecycle& life) {
    const auto& out = life.instruments.link().transport().outputLines();
    const auto lit = [&out](OutputLine line) { return out[size_t(line)] != 0; };
    return {out[0] != 0,
            lit(OutputLine::Range0),
            lit(OutputLine::Range1),
            lit(OutputLine::AmSelect),
            lit(OutputLine::EutPrompt),
            life.bench().amplifierLamp,
            life.run.values().eutFaultLatch,
            life.bench().inputLines[kPaStatusLine] != 0};
}

void addToPacketHistory(std::vector<std::string>& history, const std::string& text) {
    // Empty text and text already present leave the list unchanged, found by a linear scan.
    if (text.empty()) return;
    for (const auto& item : history)
        if (item == text) return;
    history.push_back(text);
    // Erasing at begin() + 1 keeps the first item: with 20 items, the 21st push removes index 1
    // and leaves 20.
    if (history.size() > EngineeringBench::kHistoryItems) history.erase(history.begin() + 1);
}

void openEngineeringTest(Lifecycle& life) {
    // From here statusTimerTick returns early until closeEngineeringTest clears the mark.
    setTestWindowOpen(life.instruments, true);
    EngineeringBench& b = own(life).bench;
    b.slaveAddressText = "I2C Slave Address = " + std::to_string(kUnitSlaveAddress);
    b.probeRangeText = std::to_string(life.setup.settings().probeScale);
    // Each opening resets the target to the synthesiser unit, whatever was chosen last time.
    b.orvidTarget = false;
    life.view().controlsChanged();
}

void closeEngineeringTest(Lifecycle& life) {
    setTestWindowOpen(life.instruments, false);
    life.view().controlsChanged();
}

void chooseEngineeringTarget(Lifecycle& life, bool orvid) {
    own(life).bench.orvidTarget = orvid;
    life.view().controlsChanged();
}

void showRawBlock(Lifecycle& life, const std::array<uint8_t, 64>& block) {
    // The 64-byte block is split into two 32-byte memo lines, and the view is told after each one.
    own(life).bench.addMemoLine(formatRawBytes(block.data(), 32));
    life.view().controlsChanged();
    own(life).bench.addMemoLine(formatRawBytes(block.data() + 32, 32));
    life.view().controlsChanged();
}

void readRawBlockOnce(Lifecycle& life) {
    EngineeringBench& b = own(life).bench;
    const int32_t handle = targetHandle(life);
    // The handle text is recorded before the read, so it shows even when the read returns no
    // bytes.
    b.handleText = "USBHandle " + std::to_string(handle);
    uint8_t data[64];
    const int n = readRawBlock(life.instruments, handle, data);
    b.bytesReadText = std::to_string(n) + " Bytes Read";
    b.addMemoLine(formatRawBytes(data, 32));
    b.addMemoLine(formatRawBytes(data + 32, 32));
    life.view().controlsChanged();
}

bool sendTypedPacket(Lifecycle& life, const std::string& text) {
    EngineeringBench& b = own(life).bench;
    // Reset before each send, so an earlier result does not linger.
    b.responseText = "Response : ";
    const Result<> sent =
        writeRawPacket(life.instruments, targetHandle(life), text, targetUnit(life));
    // Only a packet that was sent enters the history; a refusal shows as a warning with the
    // writer's reason.
    if (sent)
        addToPacketHistory(b.history, text);
    else
        life.sv.op.message(MessageKind::Warning, "Packet Not Sent : " + sent.reason());
    life.view().controlsChanged();
    return sent.ok();
}

bool sendTestAmplitude(Lifecycle& life, const std::string& text) {
    long long count = 0;
    // The bounds 0..65535 match the uint16_t target the count is stored in.
    if (!wholeNumber(text, 0, 65535, count)) return false;
    DriveCommand c;
    c.code = DriveCommand::kLevel;
    c.target = uint16_t(count);
    c.range = 31;
    sendDriveCommand(life.instruments, c);
    life.view().controlsChanged();
    return true;
}

void toggleTestLine(Lifecycle& life, OutputLine line) {
    // Any nonzero current level counts as set, and the opposite level is written.
    const bool set = life.instruments.link().transport().outputLines()[size_t(line)] != 0;
    setOutputLine(life.instruments, line, !set);
    life.view().controlsChanged();
}

void switchAmplifierEnable(Lifecycle& life, bool on) {
    setOutputLine(life.instruments, OutputLine::AmplifierEnable, on);
    // The lamp shows the line as it now stands: a write that failed changes nothing.
    const auto& lines = life.instruments.link().transport().outputLines();
    if (bool(lines[size_t(OutputLine::AmplifierEnable)]) == on)
        own(life).bench.amplifierLamp = on ? LampColour::Green : LampColour::Red;
    life.view().controlsChanged();
}

void forceReadInputs(Lifecycle& life) {
    EngineeringBench& b = own(life).bench;
    const Result<uint32_t> lines = readInputLines(life.instruments, targetHandle(life));
    const bool read = lines.ok();
    const uint32_t levels = lines.valueOr(0);
    // Lines not read are not known: none of them lights a lamp.
    for (size_t k = 0; k < b.inputLines.size(); ++k)
        b.inputLines[k] = read ? (levels >> k & 1u) : 0;
    if (!read)
        life.sv.op.message(MessageKind::Warning,
                           std::string(targetUnit(life) ? "Orvid Fault : " : "Veltrix3 Fault : ") +
                               linkFaultText(FaultRead));
    // Without a synthesiser unit there is nobody to ask for a status.
    if (life.instruments.link().synthPresent()) statusPoll(life.instruments);
    life.view().controlsChanged();
}

bool searchAllAdapters(Lifecycle& life, const std::string& delayTicksText) {
    long long delayTicks = 0;
    // A bad delay is refused before any adapter is touched.
    if (!wholeNumber(delayTicksText, 0, kLastDelayTicks, delayTicks)) {
        life.sv.op.message(MessageKind::Warning, "Invalid delay Ticks : " + delayTicksText);
        return false;
    }
    // The callback runs for each instance searched and shows it in the window.
    searchAllAdapters(life.instruments, int(delayTicks), [&life](int instance) {
        own(life).bench.instanceText = std::to_string(instance);
        life.view().controlsChanged();
    });
    // Lamps, prompt and run buttons are refreshed from whatever units the search left connected.
    updateLampsAndPrompt(life.run);
    updateRunButtons(life.run);
    return true;
}

bool leaveEngineeringTest(Lifecycle& life, const std::string& probeRangeText) {
    // The result decides whether the window may close; any refusal message comes from
    // takeProbeScale.
    return takeProbeScale(life.setup, probeRangeText);
}

} // namespace vx
