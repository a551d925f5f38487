#pragma once

#include <functional>

// What the engineering test window does to the units beside the program's own traffic.
namespace vx {

struct Instruments;

// While the test window is open the status poll keeps off the bus.
void setTestWindowOpen(Instruments& in, bool open);

// The wider adapter search over instances 0 to 127, delayTicks delay units after each, every
// instance shown to showInstance first. An Orvid unit found is asked for its version and routes to
// amplifier 1; a synthesiser unit found is started as the start-up search starts it and the status
// poll runs again. Without one the status poll stops and "Re Connect" shows.
void searchAllAdapters(Instruments& in, int delayTicks,
                       const std::function<void(int instance)>& showInstance);

} // namespace vx
