// Command decoding of the virtual Orvid unit, automatic or manual, with or without a stuck relay.
#include "unit_commands.h"
#include "virtual/orvid_unit.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    vx::sim::UnitScenario s;
    s.orvidManual = in.ConsumeBool();
    s.orvidRouting = in.ConsumeIntegralInRange(0, 3);
    if (in.ConsumeBool()) s.orvidSilentFromS = in.ConsumeIntegralInRange(0, 20);
    auto path = std::make_shared<vx::sim::RfPath>();
    vx::sim::OrvidUnit unit(s, path, 0);
    vx::fuzz::driveUnit(unit, in, vx::kProbePacketLimit);
    return 0;
}
