#pragma once

#include "virtual/scenario.h"
#include "virtual/virtual_adapters.h"
#include "virtual/virtual_unit.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::sim {

// A whole virtual installation: the adapters and the units behind them, built from a scenario.
struct Installation {
    explicit Installation(VirtualAdapters::Clock c) : clock(c), adapters(std::move(c)) {}
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    VirtualAdapters::Clock clock;
    VirtualAdapters adapters;
    std::vector<std::shared_ptr<VirtualUnit>> units;
    // Values that unit keys keep for their finishing step (model, mode, seed, ...).
    std::map<std::string, std::string> options;
};

// Applies one scenario item's value; false with error set (the message names what is wrong with
// the value; the item itself is named by the caller).
using ScenarioKeyHandler =
    std::function<bool(Installation&, const std::string& value, std::string& error)>;
// Runs once all items are applied, in registration order: builds and attaches units.
using ScenarioFinisher = std::function<bool(Installation&, std::string& error)>;

// Keys of the scenario. Each area registers its own from its own file, for example
//   static const bool registered = vx::sim::registerScenarioKey("synth", applySynthModel);
// The adapter keys "adapter", "fault" and "inputs" are built in. False if the key is taken.
bool registerScenarioKey(const std::string& key, ScenarioKeyHandler handler);
void registerScenarioFinisher(ScenarioFinisher finisher);
std::vector<std::string> scenarioKeys();

// Builds the installation a scenario describes (scenario text, or the path of a file holding it).
// Without any "adapter" item the default adapters are fitted: a KX300 synthesiser adapter
// (ident 36) at instance 0 and an Orvid adapter (ident 8) at instance 1. "adapter=none" fits none.
// nullptr with error set for an unknown item or a bad value.
std::unique_ptr<Installation> makeInstallation(const std::string& scenario,
                                               VirtualAdapters::Clock clock, std::string& error);

} // namespace vx::sim
