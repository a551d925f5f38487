/*
 * Simulates USB-to-I2C adapters behind the AdapterLibrary interface, so the program can run
 * against a virtual installation. Tests set up each adapter by instance number with an ident, a
 * serial id, an optional VirtualUnit, driven input lines and counted faults. The program opens a
 * handle and then goes through byHandle for every call. Each call first consumes any pending
 * fault, then appends a WireEvent to the log, and only on success passes data on to the unit.
 * Handles come from a counter that only grows. Unplugging an adapter drops its handles, so later
 * calls on them fail without logging.
 */
#include "virtual/virtual_adapters.h"

#include <algorithm>
#include <cstring>

namespace vx::sim {

namespace {

// The 20 I/O lines, bits 0..19; every stored direction, latch and reported level is cut to these.
constexpr uint32_t kLineMask = 0xFFFFF;
// Bits 2..7, the lines that report the adapter's ident whatever the unit or a test drives on them.
constexpr uint32_t kIdentLines = 0xFC;

// Two uppercase hex digits per byte, joined by commas, so {1, 0x20} gives "01,20"; an empty vector
// gives an empty string.
std::string hexBytes(const std::vector<uint8_t>& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i) s += ',';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

// Zero-padded to five hex digits, enough for the 20 lines: 0xFF gives "000FF".
std::string hex5(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05X", v);
    return buf;
}

} // namespace

// One log line, such as "120 #3 config 000FF failed"; I2C entries show the transferred count
// against the payload size, then the bytes.
std::string WireEvent::text() const {
    std::string s = std::to_string(timeMs) + " #" + std::to_string(instance) + " ";
    switch (kind) {
    case Kind::Open:
        return s + "open";
    case Kind::Close:
        return s + "close";
    case Kind::Config:
        return s + "config " + hex5(value) + (result ? "" : " failed");
    case Kind::ReadIo:
        return s + "read io " + hex5(value) + (result ? "" : " failed");
    case Kind::WriteIo:
        return s + "write io " + hex5(value) + (result ? "" : " failed");
    case Kind::SerialId:
        return s + "serial id" + (result ? "" : " failed");
    case Kind::I2cWrite:
        return s + "i2c write " + std::to_string(result) + "/" + std::to_string(bytes.size()) +
               " " + hexBytes(bytes);
    case Kind::I2cRead:
        return s + "i2c read " + std::to_string(result) + " " + hexBytes(bytes);
    }
    return s;
}

VirtualAdapters::VirtualAdapters(Clock clock) : clock_(std::move(clock)) {}

void VirtualAdapters::addAdapter(int instance, uint8_t ident, std::string serial) {
    Adapter a;
    // Only bits 2..7 of ident are kept, so 0xFF is stored as 0xFC.
    a.ident = uint8_t(ident & kIdentLines);
    a.serial = std::move(serial);
    adapters_[instance] = std::move(a);
}

void VirtualAdapters::removeAdapter(int instance) {
    adapters_.erase(instance);
    // An unplugged adapter's handles answer nothing from now on.
    for (auto it = handles_.begin(); it != handles_.end();)
        it = it->second == instance ? handles_.erase(it) : std::next(it);
}

// Ascending, since adapters_ is an ordered map.
std::vector<int> VirtualAdapters::instances() const {
    std::vector<int> v;
    for (const auto& [n, a] : adapters_) v.push_back(n);
    return v;
}

// Ignored when no adapter is plugged in at instance.
void VirtualAdapters::attachUnit(int instance, std::shared_ptr<VirtualUnit> unit) {
    auto it = adapters_.find(instance);
    if (it != adapters_.end()) it->second.unit = std::move(unit);
}

std::shared_ptr<VirtualUnit> VirtualAdapters::unit(int instance) const {
    auto it = adapters_.find(instance);
    return it == adapters_.end() ? nullptr : it->second.unit;
}

void VirtualAdapters::driveInputs(int instance, uint32_t mask, uint32_t levels) {
    auto it = adapters_.find(instance);
    if (it == adapters_.end()) return;
    auto& a = it->second;
    a.drivenMask |= mask;
    a.drivenLevels = (a.drivenLevels & ~mask) | (levels & mask);
}

// A direction bit of 1 means input, so only latch bits of output lines show; an absent adapter
// reports 0.
uint32_t VirtualAdapters::outputLines(int instance) const {
    auto it = adapters_.find(instance);
    return it == adapters_.end() ? 0 : it->second.latch & ~it->second.direction & kLineMask;
}

uint32_t VirtualAdapters::direction(int instance) const {
    auto it = adapters_.find(instance);
    // With no adapter every line counts as an input.
    return it == adapters_.end() ? kLineMask : it->second.direction;
}

// calls 0 is ignored. A positive count replaces any pending count, and kFaultAlways (-1) never
// runs down, because takeFault only decrements positive counts.
void VirtualAdapters::injectFault(int instance, AdapterFault fault, int calls) {
    auto it = adapters_.find(instance);
    if (it != adapters_.end() && calls != 0) it->second.faults[fault] = calls;
}

void VirtualAdapters::clearFaults(int instance) {
    auto it = adapters_.find(instance);
    if (it != adapters_.end()) it->second.faults.clear();
}

// Taken from the log, so it is empty after clearWireLog. Short and failed writes are included, and
// an oversized write shows as an empty string.
std::vector<std::string> VirtualAdapters::writtenPackets(int instance) const {
    std::vector<std::string> v;
    for (const auto& e : log_)
        if (e.instance == instance && e.kind == WireEvent::Kind::I2cWrite)
            v.push_back(hexBytes(e.bytes));
    return v;
}

// instance is set only when both the handle and its adapter exist.
VirtualAdapters::Adapter* VirtualAdapters::byHandle(int32_t handle, int& instance) {
    auto h = handles_.find(handle);
    if (h == handles_.end()) return nullptr;
    auto a = adapters_.find(h->second);
    if (a == adapters_.end()) return nullptr;
    instance = h->second;
    return &a->second;
}

// True means the fault hits this call. A count of 1 is used up and erased, while a negative count
// stays.
bool VirtualAdapters::takeFault(Adapter& a, AdapterFault f) {
    auto it = a.faults.find(f);
    if (it == a.faults.end()) return false;
    if (it->second > 0 && --it->second == 0) a.faults.erase(it);
    return true;
}

void VirtualAdapters::record(int instance, WireEvent::Kind kind, uint32_t value, int result,
                             std::vector<uint8_t> bytes) {
    WireEvent e;
    e.timeMs = clock_ ? clock_() : 0;
    e.instance = instance;
    e.kind = kind;
    e.value = value;
    e.result = result;
    e.bytes = std::move(bytes);
    log_.push_back(std::move(e));
}

// The name must match exactly. Each open gets a new handle starting at 1, the handle itself is
// logged as the result, and handles are never reused.
int32_t VirtualAdapters::openDeviceInstance(const char* deviceName, uint8_t instance) {
    if (!deviceName || std::strcmp(deviceName, "UsbI2cIo") != 0) return -1;
    if (!adapters_.count(instance)) return -1;
    const int32_t h = nextHandle_++;
    handles_[h] = instance;
    record(instance, WireEvent::Kind::Open, 0, h);
    return h;
}

// An unknown handle is ignored and logged nowhere, including handles dropped by removeAdapter.
void VirtualAdapters::closeDeviceInstance(int32_t handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return;
    record(it->second, WireEvent::Kind::Close, 0, 1);
    handles_.erase(it);
}

// A null buffer fails without a log entry. The serial is cut to kSerialIdBufferSize - 1 bytes and
// NUL-terminated, so buffer must hold that many.
bool VirtualAdapters::getSerialId(int32_t handle, char* buffer) {
    int n = 0;
    Adapter* a = byHandle(handle, n);
    if (!a || !buffer) return false;
    const bool ok = !takeFault(*a, AdapterFault::SerialId);
    record(n, WireEvent::Kind::SerialId, 0, ok);
    if (!ok) return false;
    const size_t len = std::min(a->serial.size(), size_t(kSerialIdBufferSize - 1));
    std::memcpy(buffer, a->serial.data(), len);
    buffer[len] = 0;
    return true;
}

bool VirtualAdapters::configIoPorts(int32_t handle, uint32_t directionMask) {
    int n = 0;
    Adapter* a = byHandle(handle, n);
    if (!a) return false;
    // On failure the request is still logged, but the previous direction stays.
    const bool ok = !takeFault(*a, AdapterFault::ConfigIo);
    record(n, WireEvent::Kind::Config, directionMask & kLineMask, ok);
    if (ok) a->direction = directionMask & kLineMask;
    return ok;
}

bool VirtualAdapters::readIoPorts(int32_t handle, uint32_t* value) {
    int n = 0;
    Adapter* a = byHandle(handle, n);
    if (!a || !value) return false;
    if (takeFault(*a, AdapterFault::ReadIo)) {
        record(n, WireEvent::Kind::ReadIo, 0, 0);
        return false;
    }
    const int64_t now = clock_ ? clock_() : 0;
    uint32_t in = a->unit ? a->unit->inputLines(now) : 0;
    in = (in & ~a->drivenMask) | (a->drivenLevels & a->drivenMask);
    in = (in & ~kIdentLines) | a->ident;
    *value = ((in & a->direction) | (a->latch & ~a->direction)) & kLineMask;
    record(n, WireEvent::Kind::ReadIo, *value, 1);
    return true;
}

bool VirtualAdapters::writeIoPorts(int32_t handle, uint32_t value, uint32_t mask) {
    int n = 0;
    Adapter* a = byHandle(handle, n);
    if (!a) return false;
    // A failed write logs the requested value, leaves the latch untouched and tells the unit
    // nothing.
    if (takeFault(*a, AdapterFault::WriteIo)) {
        record(n, WireEvent::Kind::WriteIo, value & kLineMask, 0);
        return false;
    }
    // Only mask bits of the latch change. The log and the unit get the resulting output lines,
    // even when they did not change.
    a->latch = ((a->latch & ~mask) | (value & mask)) & kLineMask;
    const uint32_t outputs = a->latch & ~a->direction & kLineMask;
    record(n, WireEvent::Kind::WriteIo, outputs, 1);
    if (a->unit) a->unit->outputLines(outputs, clock_ ? clock_() : 0);
    return true;
}

int32_t VirtualAdapters::writeI2c(int32_t handle, I2cTransaction* t) {
    int n = 0;
    Adapter* a = byHandle(handle, n);
    if (!a || !t) return 0;
    const int count = t->count;
    // A count beyond the data array is logged as a failed write with no bytes, and 0 is returned.
    if (count > int(sizeof t->data)) {
        record(n, WireEvent::Kind::I2cWrite, 0, 0);
        return 0;
    }
    std::vector<uint8_t> bytes(t->data, t->data + count);
    // The short write reports count - 1 (0 for an empty write). It logs every byte and never
    // reaches the unit.
    if (takeFault(*a, AdapterFault::ShortWrite)) {
        const int sent = count > 0 ? count - 1 : 0;
        record(n, WireEvent::Kind::I2cWrite, 0, sent, std::move(bytes));
        return sent;
    }
    record(n, WireEvent::Kind::I2cWrite, 0, count, bytes);
    // Only slave address 154 reaches the unit; other addresses are logged and reported as fully
    // sent.
    if (a->unit && t->slaveAddress == 154) a->unit->i2cWrite(t->data, count, clock_ ? clock_() : 0);
    return count;
}

int32_t VirtualAdapters::readI2c(int32_t handle, I2cTransaction* t) {
    int n = 0;
    Adapter* a = byHandle(handle, n);
    if (!a || !t) return 0;
    // The count is clamped to the data array. Zeroing the whole array first makes bytes the unit
    // leaves unfilled read as zero.
    const int count = std::min<int>(t->count, int(sizeof t->data));
    const int64_t now = clock_ ? clock_() : 0;
    std::memset(t->data, 0, sizeof t->data);
    int delivered = count;
    // Halves by integer division, so 7 requested bytes deliver 3.
    if (takeFault(*a, AdapterFault::ShortRead)) delivered = count / 2;
    int offset = 0;
    // Up to three fixed bytes, never more than delivered, take the front of the block, and the
    // unit's answer is written after them.
    if (takeFault(*a, AdapterFault::Garbage)) {
        static const uint8_t noise[] = {0x55, 0xAA, 0x33};
        for (; offset < 3 && offset < delivered; ++offset) t->data[offset] = noise[offset];
    }
    // The unit's own fill count is ignored: delivered is reported whatever the unit supplied.
    if (a->unit && t->slaveAddress == 154 && delivered > offset)
        a->unit->i2cRead(t->data + offset, delivered - offset, now);
    // The first 0x01 byte is taken as a frame start and the byte after it as a length, so the end
    // sits at i + length + 1: with 0x01 at 0 and 3 at 1, byte 4 becomes 0x05. Only the first 0x01
    // is tried. The fault is used up even if nothing changes.
    if (takeFault(*a, AdapterFault::BadEndByte)) {
        for (int i = 0; i + 1 < delivered; ++i) {
            if (t->data[i] != 0x01) continue;
            const int end = i + t->data[i + 1] + 1;
            if (end < delivered) t->data[end] = 0x05;
            break;
        }
    }
    record(n, WireEvent::Kind::I2cRead, 0, delivered,
           std::vector<uint8_t>(t->data, t->data + delivered));
    return delivered;
}

} // namespace vx::sim
