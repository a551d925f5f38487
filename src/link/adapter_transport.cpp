/*
 * Wraps the adapter library for the two units: it opens and closes adapters by instance number,
 * reads their I/O lines and serial ids, writes packets as I2C transactions to kUnitSlaveAddress,
 * and reads fixed-size answer blocks into each unit's receive ring for framing. Every handle that
 * opens is kept in openHandles_, so closeAllBut can close all but the ones assignUnits named. Unit
 * traffic goes to the handles assignUnits stored, so that call must come first. Output lines keep
 * a shadow word that is written whole to the synthesiser adapter. delayUnit is the short wait, and
 * timeFactor_ bounds it against a stalled clock.
 */
#include "link/adapter_transport.h"

#include "link/packet_string.h"
#include "platform/formats.h"

#include <cstring>

namespace vx {

namespace {

constexpr const char* kDeviceName = "UsbI2cIo";
constexpr int kSynthBlock = 64;
constexpr int kOrvidBlock = 16;
constexpr unsigned kLastLine = 19;

} // namespace

// Parses into the 64-byte array. A count of -1 from the parser becomes a failure that carries its
// error text. Example: "01,03,20,00,04" gives count 5, and bytes 5 onward stay 0x01.
Result<PacketBytes> packetBytes(const std::string& text) {
    PacketBytes packet;
    // Bytes past the count are the filler the adapter library has always been handed.
    packet.bytes.fill(0x01);
    std::string error;
    packet.count = parsePacketString(text, packet.bytes.data(), int(packet.bytes.size()), &error);
    if (packet.count < 0) return failure(error);
    return packet;
}

AdapterTransport::AdapterTransport(AdapterLibrary& lib, TimeSource& time, Diagnostics& diag)
    : lib_(lib), time_(time), diag_(diag) {}

// --- adapters

Result<int32_t> AdapterTransport::openInstance(int n) {
    // A negative handle is taken to mean no adapter at that instance. Only handles that opened are
    // recorded, so closeAllBut and closeAll reach them later.
    const int32_t handle = lib_.openDeviceInstance(kDeviceName, uint8_t(n));
    if (handle < 0) return failure("no adapter at instance " + std::to_string(n));
    openHandles_.push_back(handle);
    return handle;
}

Result<> AdapterTransport::configureLines(int32_t handle, uint32_t inputMask) {
    if (!lib_.configIoPorts(handle, inputMask)) return failure("Configuration Error.");
    return {};
}

Result<uint32_t> AdapterTransport::readLines(int32_t handle) {
    uint32_t levels = 0;
    if (!lib_.readIoPorts(handle, &levels)) return failure("Read Error.");
    return levels;
}

Result<std::string> AdapterTransport::readSerial(int32_t handle) {
    // The buffer is one byte longer than the library's size and starts zeroed, and that last byte
    // is forced to 0 after the call. So the text ends even if the library filled the whole buffer.
    char buffer[kSerialIdBufferSize + 1] = {};
    if (!lib_.getSerialId(handle, buffer)) return failure("Serial Number Not Found.");
    buffer[kSerialIdBufferSize] = 0;
    return std::string(buffer, strnlen(buffer, 9));
}

void AdapterTransport::closeHandle(int32_t handle) {
    lib_.closeDeviceInstance(handle);
    std::erase(openHandles_, handle);
}

void AdapterTransport::closeAllBut(bool keepSynth, bool keepOrvid) {
    // Iterates over a copy, because closeHandle erases from openHandles_ while the loop runs. With
    // both flags false, every held handle is closed.
    for (int32_t h : std::vector<int32_t>(openHandles_))
        if (!(keepSynth && h == synthHandle_) && !(keepOrvid && h == orvidHandle_)) closeHandle(h);
}

void AdapterTransport::assignUnits(int32_t synthHandle, int32_t orvidHandle) {
    synthHandle_ = synthHandle;
    orvidHandle_ = orvidHandle;
}

// --- traffic log

std::string AdapterTransport::trafficPrefix() const {
    // Clamped at zero, so a run start later than the current date-time prints as zero elapsed, not
    // negative.
    double elapsed = time_.nowDateTime() - context_.runStart;
    if (elapsed < 0) elapsed = 0;
    return "Ph" + std::to_string(context_.phase) + " " + fmt::trafficTime(elapsed);
}

void AdapterTransport::logSynthPacket(const std::string& text) {
    diag_.append(trafficPrefix() + text);
    diag_.setValue("TX String", text);
}

void AdapterTransport::logRefusedPacket(const std::string& reason, const std::string& text) {
    diag_.append("Packet Not Sent : " + reason + " : " + text);
}

// --- packets out

Result<> AdapterTransport::writePacket(UnitAdapter unit, const PacketBytes& packet) {
    return writePacket(handleOf(unit), packet);
}

Result<> AdapterTransport::writePacket(int32_t handle, const PacketBytes& packet) {
    I2cTransaction t;
    // The transaction's data is filled from the packet's array, filler included. count tells the
    // library how many bytes to write, and any other return value is the failure.
    std::memcpy(t.data, packet.bytes.data(), sizeof t.data);
    t.type = 0;
    t.slaveAddress = kUnitSlaveAddress;
    t.memoryAddress = 0;
    t.count = uint16_t(packet.count);
    if (lib_.writeI2c(handle, &t) != packet.count) return failure("I2C Write Error.");
    return {};
}

// --- answers in

Result<int> AdapterTransport::receiveBlock(UnitAdapter unit) {
    // The block size differs by unit: 64 bytes for the synthesiser, 16 for the Orvid unit.
    const int size = unit == UnitAdapter::Synth ? kSynthBlock : kOrvidBlock;
    I2cTransaction t;
    t.count = uint16_t(size);
    const int n = lib_.readI2c(handleOf(unit), &t);
    // The block is copied to lastBlock_ before the length check, so even a short read is kept for
    // display, while the ring is left untouched.
    std::memcpy(lastBlock_.data(), t.data, lastBlock_.size());
    if (n != size) return failure("I2C Read Error.");
    int lost = 0;
    Receiver& r = receiver(unit);
    // Every byte is offered to the ring. Each put that overran counts as one lost byte, so the
    // result is 0 when the ring kept up.
    for (int i = 0; i < size; ++i)
        if (!r.ring.put(t.data[i])) ++lost;
    return lost;
}

std::optional<FramedPacket> AdapterTransport::nextPacket(UnitAdapter unit) {
    Receiver& r = receiver(unit);
    // The Orvid side passes no invalid handler, so its false frames are dropped without a log
    // line.
    if (unit == UnitAdapter::Orvid)
        return nextFramedPacket(r.ring, r.assembler, kProbePacketLimit, {});
    return nextFramedPacket(r.ring, r.assembler, kSynthPacketLimit, [this](const std::string& a) {
        // The contents are raw bytes; the log is text, so they are shown as a packet string.
        diag_.append(trafficPrefix() + "Invalid Packet");
        diag_.append(trafficPrefix() +
                     formatPacketString(reinterpret_cast<const uint8_t*>(a.data()), int(a.size())));
    });
}

// The ring indices and the partial packet are cleared together. The assembler holds bytes already
// taken from the ring, and clearing only one would join old bytes to new ones.
void AdapterTransport::resetSynthReceive() {
    synth_.ring.clear();
    synth_.assembler.clear();
}

int AdapterTransport::readRawBlock(int32_t handle, uint8_t (&data)[64]) {
    I2cTransaction t;
    t.count = sizeof data;
    // Reads straight from the given handle, past the rings and lastBlock_. The data is copied
    // whatever the count, so only the return value tells how much of it was read.
    const int n = lib_.readI2c(handle, &t);
    std::memcpy(data, t.data, sizeof data);
    return n;
}

// --- output lines

Result<> AdapterTransport::setOutputLine(OutputLine line, bool set) {
    const unsigned k = unsigned(line);
    // Lines past 19 are ignored with success: no bit changes and nothing is written.
    if (k > kLastLine) return {};
    if (set)
        outputShadow_ |= 1u << k;
    else
        outputShadow_ &= ~(1u << k);
    // The mask 0xFFFFFFFF writes the whole shadow word, so every line takes the shadow's level,
    // not only line k.
    if (!lib_.writeIoPorts(synthHandle_, outputShadow_, 0xFFFFFFFF)) return failure("Write Error.");
    outputLines_[k] = set ? 1 : 0;
    return {};
}

bool AdapterTransport::outputLineSet(OutputLine line) const {
    const unsigned k = unsigned(line);
    return k <= kLastLine && (outputShadow_ >> k & 1u);
}

// --- delay

void AdapterTransport::delayUnit(int count, bool keepResponsive) {
    try {
        uint32_t iterations = 0;
        // Each pass sets a fresh deadline kDelayPassMs ahead and waits, at most timeFactor_ + 1
        // times. Example: count 3 waits about 132 ms, and count 0 or less waits not at all. Only
        // the last pass's count decides whether timeFactor_ grows.
        for (int pass = 0; pass < count; ++pass) {
            // The steady clock, not the local date-time: a clock change must not stretch a wait.
            const int64_t deadline = time_.nowMs() + kDelayPassMs;
            iterations = 0;
            while (time_.nowMs() < deadline && iterations <= timeFactor_) {
                ++iterations;
                time_.waitUntil(deadline, keepResponsive);
            }
        }
        // A pass cut short by the bound means the clock stalled or the waits kept returning
        // early: allow more waits per pass from now on.
        if (iterations > timeFactor_) timeFactor_ += 10000;
    } catch (...) {
        // Any exception from the time source ends the delay early with a log line and does not
        // propagate.
        diag_.append("delay error");
    }
}

} // namespace vx
