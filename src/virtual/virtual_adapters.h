#pragma once

#include "platform/adapter_library.h"
#include "virtual/virtual_unit.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::sim {

// Faults an adapter can be told to show, each for the next N calls of its function or for good.
enum class AdapterFault {
    ShortWrite, // I2C write reports one byte fewer; the unit receives nothing
    ShortRead,  // I2C read delivers half the block
    SerialId,   // serial id read fails
    ConfigIo,   // I/O direction setup fails
    WriteIo,    // I/O line write fails
    ReadIo,     // I/O port read fails
    BadEndByte, // the next read's first frame ends in 0x05 instead of 0x04
    Garbage,    // the next read starts with three bytes of line noise before the answer
};
constexpr int kFaultAlways = -1;

// One thing that crossed an adapter: an I2C transfer or an I/O port access.
struct WireEvent {
    enum class Kind { Open, Close, Config, ReadIo, WriteIo, I2cWrite, I2cRead, SerialId };
    int64_t timeMs = 0;
    int instance = 0;
    Kind kind = Kind::Open;
    std::vector<uint8_t> bytes; // I2C payload as transferred
    uint32_t value = 0;         // direction word, line levels, or the lines after a write
    int result = 0;             // bytes transferred, or 1 / 0 for success / failure
    std::string text() const;
};

// The adapter level of the virtual installation: USB-to-I2C adapters at chosen instance numbers,
// each with its ident lines, serial id, 20 I/O lines and the unit behind it.
class VirtualAdapters : public AdapterLibrary {
public:
    using Clock = std::function<int64_t()>;
    explicit VirtualAdapters(Clock clock);

    // Plugs in an adapter. ident is what lines 2..7 report (a multiple of 4 up to 252).
    void addAdapter(int instance, uint8_t ident, std::string serial);
    void removeAdapter(int instance);
    bool hasAdapter(int instance) const { return adapters_.count(instance) != 0; }
    std::vector<int> instances() const;
    // The ident an adapter reports on lines 2..7 (0 when there is no adapter at instance).
    uint8_t ident(int instance) const {
        const auto it = adapters_.find(instance);
        return it == adapters_.end() ? 0 : it->second.ident;
    }
    // The unit answering behind an adapter; without one, reads return zeros.
    void attachUnit(int instance, std::shared_ptr<VirtualUnit> unit);
    std::shared_ptr<VirtualUnit> unit(int instance) const;
    // Input lines driven from outside (a test, or a switch on the unit): levels of the set bits of
    // mask. Lines 2..7 always report the ident.
    void driveInputs(int instance, uint32_t mask, uint32_t levels);
    // Levels of the lines configured as outputs, as last written.
    uint32_t outputLines(int instance) const;
    uint32_t direction(int instance) const;

    void injectFault(int instance, AdapterFault fault, int calls = 1);
    void clearFaults(int instance);

    const std::vector<WireEvent>& wireLog() const { return log_; }
    void clearWireLog() { log_.clear(); }
    // The packets written over I2C to an adapter, as packet strings ("01,03,20,00,04").
    std::vector<std::string> writtenPackets(int instance) const;
    // Open handles; a test checks that nothing is left open.
    int openHandleCount() const { return int(handles_.size()); }

    int32_t openDeviceInstance(const char* deviceName, uint8_t instance) override;
    bool getSerialId(int32_t handle, char* buffer) override;
    bool configIoPorts(int32_t handle, uint32_t directionMask) override;
    bool readIoPorts(int32_t handle, uint32_t* value) override;
    bool writeIoPorts(int32_t handle, uint32_t value, uint32_t mask) override;
    int32_t writeI2c(int32_t handle, I2cTransaction* t) override;
    int32_t readI2c(int32_t handle, I2cTransaction* t) override;
    void closeDeviceInstance(int32_t handle) override;
    bool virtualInstallation() const override { return true; }

private:
    struct Adapter {
        uint8_t ident = 0;
        std::string serial;
        uint32_t direction = 0xFFFFF; // all inputs after power-up
        uint32_t latch = 0;
        uint32_t drivenMask = 0, drivenLevels = 0;
        std::shared_ptr<VirtualUnit> unit;
        std::map<AdapterFault, int> faults;
    };
    Adapter* byHandle(int32_t handle, int& instance);
    bool takeFault(Adapter& a, AdapterFault f);
    void record(int instance, WireEvent::Kind kind, uint32_t value, int result,
                std::vector<uint8_t> bytes = {});

    Clock clock_;
    std::map<int, Adapter> adapters_;
    std::map<int32_t, int> handles_;
    int32_t nextHandle_ = 1;
    std::vector<WireEvent> log_;
};

// A unit that answers with bytes a test queued and keeps what was written to it.
class ByteQueueUnit : public VirtualUnit {
public:
    void queue(const std::vector<uint8_t>& bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    void setInputs(uint32_t lines) { inputs_ = lines; }
    const std::vector<std::vector<uint8_t>>& writes() const { return writes_; }
    uint32_t lastOutputs() const { return outputs_; }

    void i2cWrite(const uint8_t* data, int count, int64_t) override {
        writes_.emplace_back(data, data + count);
    }
    int i2cRead(uint8_t* data, int count, int64_t) override {
        int n = 0;
        for (; n < count && !out_.empty(); ++n) {
            data[n] = out_.front();
            out_.pop_front();
        }
        return n;
    }
    void outputLines(uint32_t lines, int64_t) override { outputs_ = lines; }
    uint32_t inputLines(int64_t) override { return inputs_; }

private:
    std::deque<uint8_t> out_;
    std::vector<std::vector<uint8_t>> writes_;
    uint32_t inputs_ = 0, outputs_ = 0;
};

} // namespace vx::sim
