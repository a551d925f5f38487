#pragma once

#include "engine/instruments/instruments.h"
#include "platform/sim_time.h"
#include "virtual/virtual_adapters.h"

#include <cstdint>

namespace vx::test {

// Virtual adapters standing in for the real library: a test adds the adapters a search is to find
// and the station identifies them as it would at start-up. They pass for real hardware, so no
// caption says "Virtual Installation".
class BenchAdapters : public sim::VirtualAdapters {
public:
    explicit BenchAdapters(SimTime& time)
        : sim::VirtualAdapters([&time] { return time.nowMs(); }) {}
    bool virtualInstallation() const override { return false; }

    // One synthesiser adapter with this ident (0 KX200, 4 KX100, 36 KX300) at instance 0, no unit
    // behind it, and the search run again.
    void identifyAs(Instruments& instruments, uint8_t ident) {
        if (hasAdapter(0)) removeAdapter(0);
        addAdapter(0, ident, "SYN000001");
        identifyUnits(instruments);
    }
};

} // namespace vx::test
