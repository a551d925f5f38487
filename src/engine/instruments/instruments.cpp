#include "engine/instruments/instruments.h"

namespace vx {

Instruments::Instruments(Services services, TickClock& clock, ViewHandle& viewHandle)
    : ComponentBase(services, clock, viewHandle),
      link(services.adapters, services.time, services.op, services.diag, panel),
      statustimer(services.time.createTimer("statustimer", 5000, false)) {}

} // namespace vx
