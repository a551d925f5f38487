#pragma once

// The C functions of the adapter library, as a drop-in library exports them.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct I2cTransaction;

typedef int32_t (*DAPI_OpenDeviceInstance_t)(const char* deviceName, uint8_t instance);
typedef int (*DAPI_GetSerialId_t)(int32_t handle, char* buffer); /* buffer: 64 bytes */
typedef int (*DAPI_ConfigIoPorts_t)(int32_t handle, uint32_t directionMask);
typedef int (*DAPI_ReadIoPorts_t)(int32_t handle, uint32_t* value);
typedef int (*DAPI_WriteIoPorts_t)(int32_t handle, uint32_t value, uint32_t mask);
typedef int32_t (*DAPI_WriteI2c_t)(int32_t handle, void* transaction);
typedef int32_t (*DAPI_ReadI2c_t)(int32_t handle, void* transaction);
typedef void (*DAPI_CloseDeviceInstance_t)(int32_t handle);

/* Exported by the virtual installation's drop-in library only: non-zero says that the adapters
   are simulated. A vendor's library has no such function. */
typedef int (*VELTRIX_VirtualInstallation_t)(void);
#define VELTRIX_VIRTUAL_INSTALLATION_SYMBOL "VELTRIX_VirtualInstallation"

#ifdef __cplusplus
}
#endif
