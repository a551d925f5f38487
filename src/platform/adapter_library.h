#pragma once

#include "platform/result.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

#pragma pack(push, 1)
// The record handed to the adapter library's I2C calls, packed in this field order.
struct I2cTransaction {
    uint8_t type = 0;
    uint8_t slaveAddress = 154;
    uint16_t memoryAddress = 0;
    uint16_t count = 0;
    uint8_t data[64] = {};
};
#pragma pack(pop)
static_assert(sizeof(I2cTransaction) == 70, "I2cTransaction must stay packed");

// Size of the buffer given to getSerialId; the library writes a NUL-terminated id into it.
constexpr int kSerialIdBufferSize = 64;

// The adapter library seam: the eight functions of the USB-to-I2C adapter library.
class AdapterLibrary {
public:
    virtual ~AdapterLibrary() = default;
    // A handle >= 0 for an attached adapter, negative otherwise.
    virtual int32_t openDeviceInstance(const char* deviceName, uint8_t instance) = 0;
    virtual bool getSerialId(int32_t handle, char* buffer) = 0;
    // A set bit in the direction word makes the line an input.
    virtual bool configIoPorts(int32_t handle, uint32_t directionMask) = 0;
    virtual bool readIoPorts(int32_t handle, uint32_t* value) = 0;
    virtual bool writeIoPorts(int32_t handle, uint32_t value, uint32_t mask) = 0;
    // Number of bytes written / read into the data field.
    virtual int32_t writeI2c(int32_t handle, I2cTransaction* t) = 0;
    virtual int32_t readI2c(int32_t handle, I2cTransaction* t) = 0;
    virtual void closeDeviceInstance(int32_t handle) = 0;

    // True when the adapters are those of a virtual installation (built in, or the drop-in
    // library), so that the window can tell a simulation from a test.
    virtual bool virtualInstallation() const { return false; }
};

// No adapter attached: every open fails.
class NoAdapters : public AdapterLibrary {
public:
    int32_t openDeviceInstance(const char*, uint8_t) override { return -1; }
    bool getSerialId(int32_t, char*) override { return false; }
    bool configIoPorts(int32_t, uint32_t) override { return false; }
    bool readIoPorts(int32_t, uint32_t*) override { return false; }
    bool writeIoPorts(int32_t, uint32_t, uint32_t) override { return false; }
    int32_t writeI2c(int32_t, I2cTransaction*) override { return 0; }
    int32_t readI2c(int32_t, I2cTransaction*) override { return 0; }
    void closeDeviceInstance(int32_t) override {}
};

// Loads a shared library exporting the adapter functions (DAPI_OpenDeviceInstance, ...) through the
// dynamic loader. Fails with the loader's reason when the library or one of its functions cannot be
// found.
Result<std::unique_ptr<AdapterLibrary>> loadAdapterLibrary(const std::string& path);

} // namespace vx
