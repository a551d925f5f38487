/*
 * Builds the setup component, passing the same services to the base and to the data it holds.
 */
#include "engine/setup/setup.h"

namespace vx {

Setup::Setup(Services services, TickClock& clock, ViewHandle& viewHandle,
             const Instruments& instrumentsIn)
    : ComponentBase(services, clock, viewHandle), instruments(instrumentsIn), s_(services) {}

} // namespace vx
