// Command decoding of the virtual synthesiser unit, each model, with a few scenario settings taken
// from the first bytes.
#include "unit_commands.h"
#include "virtual/synth_unit.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Scenario choices are consumed in this order before any command bytes, so reordering or
    // adding a choice changes how every saved input is read.
    FuzzedDataProvider in(data, size);
    vx::sim::UnitScenario s;
    s.synthModel = vx::sim::SynthModel(in.ConsumeIntegralInRange(0, 2));
    s.seed = in.ConsumeIntegral<uint8_t>();
    s.busyFirst = in.ConsumeIntegralInRange(0, 3);
    s.busyCode = in.ConsumeIntegral<uint8_t>();
    s.rangeBits = vx::sim::UnitScenario::RangeBits(in.ConsumeIntegralInRange(0, 3));
    if (in.ConsumeBool()) s.synthSilentFromS = in.ConsumeIntegralInRange(0, 20);
    if (in.ConsumeBool()) s.paFaults.push_back({vx::sim::FaultRule::Kind::Band, 100, 300});
    // When set, both amplifiers share one maximum field between 1 and 200.
    if (in.ConsumeBool()) s.amp1MaxField = s.amp2MaxField = in.ConsumeIntegralInRange(1, 200);
    auto path = std::make_shared<vx::sim::RfPath>();
    path->setSwitchedByOperator(in.ConsumeBool());
    vx::sim::SynthUnit unit(s, path, 0);
    // The remaining bytes drive the unit, with the synthesiser's packet limit where the Orvid
    // fuzzer passes the probe's.
    vx::fuzz::driveUnit(unit, in, vx::kSynthPacketLimit);
    return 0;
}
