/*
 * Opens an adapter library through the dynamic loader and presents it as an AdapterLibrary.
 * loadAdapterLibrary opens the module, wraps the handle in a LoadedAdapterLibrary that owns it,
 * resolves the eight functions, and then checks for the optional virtual-installation marker. The
 * object is returned only when every function resolved. Each override forwards straight to its
 * resolved pointer, and the I/O and serial calls turn the library's nonzero status into true.
 */
#include "platform/adapter_library.h"
#include "platform/usbi2cio_abi.h"

#include <dlfcn.h>

namespace vx {

namespace {

// An adapter library opened through the dynamic loader. It stays loaded while this object lives.
class LoadedAdapterLibrary : public AdapterLibrary {
public:
    explicit LoadedAdapterLibrary(void* module) : module_(module) {}
    // The module is closed with this object, which leaves the function pointers dangling; copying
    // is deleted so that the handle is closed exactly once.
    ~LoadedAdapterLibrary() override { dlclose(module_); }
    LoadedAdapterLibrary(const LoadedAdapterLibrary&) = delete;
    LoadedAdapterLibrary& operator=(const LoadedAdapterLibrary&) = delete;

    // The && chain stops at the first function that is missing, so error holds that function's
    // reason and the later pointers stay null.
    Result<> resolve() {
        std::string error;
        const bool all = find(open_, "DAPI_OpenDeviceInstance", error) &&
                         find(serial_, "DAPI_GetSerialId", error) &&
                         find(config_, "DAPI_ConfigIoPorts", error) &&
                         find(readIo_, "DAPI_ReadIoPorts", error) &&
                         find(writeIo_, "DAPI_WriteIoPorts", error) &&
                         find(readI2c_, "DAPI_ReadI2c", error) &&
                         find(writeI2c_, "DAPI_WriteI2c", error) &&
                         find(close_, "DAPI_CloseDeviceInstance", error);
        if (!all) return failure(error);
        return {};
    }

    // The marker is optional: virtual_ is true only when the function exists and returns nonzero.
    void checkVirtual() {
        auto marker = reinterpret_cast<VELTRIX_VirtualInstallation_t>(
            dlsym(module_, VELTRIX_VIRTUAL_INSTALLATION_SYMBOL));
        virtual_ = marker && marker() != 0;
        dlerror(); // a vendor's library lacks the function: not an error
    }

    int32_t openDeviceInstance(const char* name, uint8_t instance) override {
        return open_(name, instance);
    }
    bool getSerialId(int32_t handle, char* buffer) override { return serial_(handle, buffer) != 0; }
    bool configIoPorts(int32_t handle, uint32_t direction) override {
        return config_(handle, direction) != 0;
    }
    bool readIoPorts(int32_t handle, uint32_t* value) override {
        return readIo_(handle, value) != 0;
    }
    bool writeIoPorts(int32_t handle, uint32_t value, uint32_t mask) override {
        return writeIo_(handle, value, mask) != 0;
    }
    int32_t writeI2c(int32_t handle, I2cTransaction* t) override { return writeI2c_(handle, t); }
    int32_t readI2c(int32_t handle, I2cTransaction* t) override { return readI2c_(handle, t); }
    void closeDeviceInstance(int32_t handle) override { close_(handle); }
    bool virtualInstallation() const override { return virtual_; }

private:
    // Clearing the loader's error first means dlerror after a failed dlsym reports this lookup,
    // not an earlier one; if it reports nothing, a message naming the symbol is used.
    template <typename F> bool find(F& fn, const char* name, std::string& error) {
        dlerror();
        void* sym = dlsym(module_, name);
        if (!sym) {
            const char* why = dlerror();
            error = why ? why : std::string(name) + ": symbol not found";
            return false;
        }
        fn = reinterpret_cast<F>(sym);
        return true;
    }

    void* module_;
    DAPI_OpenDeviceInstance_t open_ = nullptr;
    DAPI_GetSerialId_t serial_ = nullptr;
    DAPI_ConfigIoPorts_t config_ = nullptr;
    DAPI_ReadIoPorts_t readIo_ = nullptr;
    DAPI_WriteIoPorts_t writeIo_ = nullptr;
    DAPI_ReadI2c_t readI2c_ = nullptr;
    DAPI_WriteI2c_t writeI2c_ = nullptr;
    DAPI_CloseDeviceInstance_t close_ = nullptr;
    bool virtual_ = false;
};

} // namespace

Result<std::unique_ptr<AdapterLibrary>> loadAdapterLibrary(const std::string& path) {
    dlerror();
    // RTLD_NOW binds all of the library's references at load, so a missing dependency fails here
    // rather than in a later call; RTLD_LOCAL keeps its symbols away from libraries loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        return failure(why ? why : path + ": cannot be loaded");
    }
    auto lib = std::make_unique<LoadedAdapterLibrary>(module);
    // On this failure path lib is destroyed, and its destructor closes the module.
    if (Result<> resolved = lib->resolve(); !resolved) return Failure{resolved.reason()};
    lib->checkVirtual();
    return std::unique_ptr<AdapterLibrary>(std::move(lib));
}

} // namespace vx
