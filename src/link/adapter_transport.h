#pragma once

#include "link/output_line.h"
#include "link/packet_framer.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/result.h"
#include "platform/time_source.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

constexpr uint8_t kUnitSlaveAddress = 154;

// Which unit's adapter a read or a write goes to.
enum class UnitAdapter : uint8_t { Synth, Orvid };

// What the traffic log lines carry besides the packet: the run's phase ("Ph" prefix) and the
// date-time the run began, handed down by whoever knows them.
struct TrafficContext {
    int phase = 0;
    double runStart = 0;
};

// A packet string made into the bytes the adapter writes.
struct PacketBytes {
    std::array<uint8_t, 64> bytes{};
    int count = 0;
};
// Text the packet-string parser refuses is a failure saying why; nothing is to be written then.
[[nodiscard]] Result<PacketBytes> packetBytes(const std::string& text);

// The adapters and the bytes on them: opening and closing adapters, the I/O lines, packet writes,
// answer reads and their framing, the synthesiser adapter's output lines, the traffic log lines and
// the program's short delay. It knows no unit model, no lamp, no message and no run: what it
// learns goes back as return values.
class AdapterTransport {
public:
    AdapterTransport(AdapterLibrary& lib, TimeSource& time, Diagnostics& diag);

    // --- adapters
    // The adapter at instance n, opened and held until closed; a failure when none answers there.
    [[nodiscard]] Result<int32_t> openInstance(int n);
    [[nodiscard]] Result<> configureLines(int32_t handle, uint32_t inputMask);
    // The adapter's 20 I/O line levels.
    [[nodiscard]] Result<uint32_t> readLines(int32_t handle);
    // The adapter's serial id, at most 9 characters.
    [[nodiscard]] Result<std::string> readSerial(int32_t handle);
    // Every held adapter closed, except the units' ones where asked to keep them.
    void closeAllBut(bool keepSynth, bool keepOrvid);
    void closeAll() { closeAllBut(false, false); }
    // The adapters the units' traffic goes to; 0 when there is none.
    void assignUnits(int32_t synthHandle, int32_t orvidHandle);
    int32_t synthHandle() const { return synthHandle_; }
    int32_t orvidHandle() const { return orvidHandle_; }

    // --- traffic log
    void setTrafficContext(const TrafficContext& context) { context_ = context; }
    const TrafficContext& trafficContext() const { return context_; }
    // "Ph" + phase + the time since the run began, as every traffic log line starts.
    std::string trafficPrefix() const;
    // The synthesiser packet about to go out: a traffic log line and the "TX String" value.
    void logSynthPacket(const std::string& text);
    // A packet string the parser refused.
    void logRefusedPacket(const std::string& reason, const std::string& text);

    // --- packets out
    // The bytes to the unit's adapter (or the handle given); a failure when fewer went out.
    [[nodiscard]] Result<> writePacket(UnitAdapter unit, const PacketBytes& packet);
    [[nodiscard]] Result<> writePacket(int32_t handle, const PacketBytes& packet);

    // --- answers in
    // One block read from the unit (64 bytes from the synthesiser, 16 from the Orvid unit) into
    // its receive ring. The value is the bytes lost to a ring overrun; a short read is a failure
    // and leaves the ring as it was. The block as read stays in lastBlock().
    [[nodiscard]] Result<int> receiveBlock(UnitAdapter unit);
    const std::array<uint8_t, 64>& lastBlock() const { return lastBlock_; }
    // The next complete packet in the unit's ring, if one has formed. A false frame on the
    // synthesiser's side is logged as an invalid packet and skipped.
    std::optional<FramedPacket> nextPacket(UnitAdapter unit);
    // The bytes waiting in the unit's ring, and those framed but not yet a packet.
    const ReceiveRing& ring(UnitAdapter unit) const {
        return unit == UnitAdapter::Synth ? synth_.ring : orvid_.ring;
    }
    const std::string& unframed(UnitAdapter unit) const {
        return unit == UnitAdapter::Synth ? synth_.assembler : orvid_.assembler;
    }
    // The synthesiser's ring and the partial packet forgotten.
    void resetSynthReceive();
    // One raw 64-byte block from an adapter; the number of bytes read.
    int readRawBlock(int32_t handle, uint8_t (&data)[64]);

    // --- output lines of the synthesiser adapter
    // The line to its level; a failed write is a failure and leaves its state byte as it was.
    [[nodiscard]] Result<> setOutputLine(OutputLine line, bool set);
    bool outputLineSet(OutputLine line) const;
    // The state byte of each line as the last good write left it.
    const std::array<uint8_t, 20>& outputLines() const { return outputLines_; }
    // The port word as last asked for, written or not.
    uint32_t outputShadow() const { return outputShadow_; }
    void forgetOutputShadow() { outputShadow_ = 0; }

    // --- delay
    // Each pass waits 43.2 ms (5e-7 day) on the steady clock, letting events run when asked.
    void delayUnit(int count, bool keepResponsive);
    uint32_t timeFactor() const { return timeFactor_; }
    void resetTimeFactor() { timeFactor_ = 1000; }
    // The millisecond clock first reads past 43.2 ms after 44 ms.
    static constexpr int64_t kDelayPassMs = 44;

private:
    struct Receiver {
        ReceiveRing ring;
        std::string assembler;
    };
    Receiver& receiver(UnitAdapter unit) { return unit == UnitAdapter::Synth ? synth_ : orvid_; }
    int32_t handleOf(UnitAdapter unit) const {
        return unit == UnitAdapter::Synth ? synthHandle_ : orvidHandle_;
    }
    void closeHandle(int32_t handle);

    AdapterLibrary& lib_;
    TimeSource& time_;
    Diagnostics& diag_;
    TrafficContext context_;
    // Handles held open; closed before a new search and at program close.
    std::vector<int32_t> openHandles_;
    int32_t synthHandle_ = 0;
    int32_t orvidHandle_ = 0;
    Receiver synth_, orvid_;
    std::array<uint8_t, 64> lastBlock_{};
    uint32_t outputShadow_ = 0;
    std::array<uint8_t, 20> outputLines_{};
    uint32_t timeFactor_ = 1000;
};

} // namespace vx
