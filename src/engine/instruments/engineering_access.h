#pragma once

#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <string>

// What the engineering test window does to the units beside the program's own traffic.
namespace vx {

struct Instruments;

// One raw 64-byte block from the adapter; the number of bytes read.
int readRawBlock(Instruments& in, int32_t handle, uint8_t (&data)[64]);
// A packet string a person typed, to the adapter without a traffic log line. Text the parser
// refuses is not sent: a failure saying why. A short write is a link fault of unit (0 the
// synthesiser, 1 the Orvid unit).
[[nodiscard]] Result<> writeRawPacket(Instruments& in, int32_t handle, const std::string& packet,
                                      int unit);
// The adapter's 20 I/O line levels.
[[nodiscard]] Result<uint32_t> readInputLines(Instruments& in, int32_t handle);

// While the test window is open the status poll keeps off the bus.
void setTestWindowOpen(Instruments& in, bool open);

// The wider adapter search over instances 0 to 127, delayTicks delay units after each, every
// instance shown to showInstance first. An Orvid unit found is asked for its version and routes to
// amplifier 1; a synthesiser unit found is started as the start-up search starts it and the status
// poll runs again. Without one the status poll stops and "Re Connect" shows.
void searchAllAdapters(Instruments& in, int delayTicks,
                       const std::function<void(int instance)>& showInstance);

} // namespace vx
