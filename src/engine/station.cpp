#include "engine/station.h"

namespace vx {

Station::Station(Services services)
    : sv(services), link(services.adapters, services.time, services.op, services.diag, panel),
      ticks(services.time, services.diag) {
    timers.create(services.time);
    link.host.runState = [this] { return int(runState); };
    link.host.runStartTime = [this] { return runStartTime; };
    link.host.testWindowOpen = [this] { return testWindowOpen; };
}

} // namespace vx
