// The virtual installation as a drop-in adapter library: the eight adapter functions, backed by one
// installation per process, built on first use from VELTRIX_SCENARIO and run on the steady clock.

#include "platform/adapter_library.h"
#include "virtual/installation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}

// nullptr when the scenario is unusable: then no adapter is attached, as with nothing plugged in.
vx::AdapterLibrary* installation() {
    static std::unique_ptr<vx::sim::Installation> inst = [] {
        const char* env = std::getenv("VELTRIX_SCENARIO");
        std::string error;
        auto made = vx::sim::makeInstallation(env ? env : "", steadyMs, error);
        if (!made) std::fprintf(stderr, "libUsbI2cIo: %s; no adapters attached\n", error.c_str());
        return made;
    }();
    return inst ? &inst->adapters : nullptr;
}

} // namespace

VX_EXPORT int32_t DAPI_OpenDeviceInstance(const char* deviceName, uint8_t instance) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib ? lib->openDeviceInstance(deviceName, instance) : -1;
}

VX_EXPORT int DAPI_GetSerialId(int32_t handle, char* buffer) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib && lib->getSerialId(handle, buffer);
}

VX_EXPORT int DAPI_ConfigIoPorts(int32_t handle, uint32_t directionMask) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib && lib->configIoPorts(handle, directionMask);
}

VX_EXPORT int DAPI_ReadIoPorts(int32_t handle, uint32_t* value) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib && lib->readIoPorts(handle, value);
}

VX_EXPORT int DAPI_WriteIoPorts(int32_t handle, uint32_t value, uint32_t mask) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib && lib->writeIoPorts(handle, value, mask);
}

VX_EXPORT int32_t DAPI_WriteI2c(int32_t handle, void* transaction) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib ? lib->writeI2c(handle, static_cast<vx::I2cTransaction*>(transaction)) : 0;
}

VX_EXPORT int32_t DAPI_ReadI2c(int32_t handle, void* transaction) {
    std::lock_guard lock(libraryMutex());
    auto* lib = installation();
    return lib ? lib->readI2c(handle, static_cast<vx::I2cTransaction*>(transaction)) : 0;
}

// Whoever loads this library can tell that its adapters are simulated.
VX_EXPORT int VELTRIX_VirtualInstallation(void) {
    return 1;
}

VX_EXPORT void DAPI_CloseDeviceInstance(int32_t handle) {
    std::lock_guard lock(libraryMutex());
    if (auto* lib = installation()) lib->closeDeviceInstance(handle);
}
