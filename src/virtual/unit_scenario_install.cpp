// Puts the units behind the adapters of a scenario's installation: a synthesiser unit behind each
// synthesiser adapter (its model by the ident), an Orvid unit behind each Orvid adapter, all
// sharing one RF path, one cell and one EUT.

#include "virtual/installation.h"
#include "virtual/orvid_unit.h"
#include "virtual/synth_unit.h"
#include "virtual/unit_scenario.h"

namespace vx::sim {

namespace {

const std::string kPrefix = "units.";

bool repeatable(const std::string& key) {
    return key == "pa.fault" || key == "eut.fault";
}

bool attachUnits(Installation& inst, std::string& error) {
    UnitScenario s;
    for (const auto& [key, form] : unitScenarioKeys()) {
        auto it = inst.options.find(kPrefix + key);
        if (it != inst.options.end() &&
            applyUnitScenarioKey(s, key, it->second, error) != KeyResult::Applied)
            return false;
    }
    const int64_t start = inst.clock ? inst.clock() : 0;
    auto path = std::make_shared<RfPath>();
    bool orvid = false;
    for (int n : inst.adapters.instances()) {
        if (inst.adapters.unit(n)) continue;
        const uint8_t ident = inst.adapters.ident(n);
        if (ident == 0 || ident == 4 || ident == 36) {
            UnitScenario own = s;
            own.synthModel = ident == 0   ? SynthModel::KX200
                             : ident == 4 ? SynthModel::KX100
                                          : SynthModel::KX300;
            auto unit = std::make_shared<SynthUnit>(own, path, start);
            inst.adapters.attachUnit(n, unit);
            inst.units.push_back(unit);
        } else if (ident == 8) {
            auto unit = std::make_shared<OrvidUnit>(s, path, start);
            inst.adapters.attachUnit(n, unit);
            inst.units.push_back(unit);
            orvid = true;
        }
    }
    // Without an Orvid unit the operator switches the amplifiers by hand, as the program asks.
    path->setSwitchedByOperator(!orvid);
    return true;
}

bool registerUnitKeys() {
    for (const auto& [key, form] : unitScenarioKeys()) {
        if (key == "synth.model") continue; // the adapter's ident decides the model
        registerScenarioKey(
            key, [key = key](Installation& inst, const std::string& value, std::string& error) {
                UnitScenario check;
                if (applyUnitScenarioKey(check, key, value, error) != KeyResult::Applied) {
                    const auto colon = error.find(": ");
                    if (colon != std::string::npos) error = error.substr(colon + 2);
                    return false;
                }
                std::string& slot = inst.options[kPrefix + key];
                slot = repeatable(key) && !slot.empty() ? slot + "," + value : value;
                return true;
            });
    }
    registerScenarioFinisher(attachUnits);
    return true;
}

const bool registered = registerUnitKeys();

} // namespace

} // namespace vx::sim
