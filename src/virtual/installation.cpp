/*
 * Turns scenario text into an Installation by handing each key=value item to a handler looked up
 * in one registry of keys and finishers. The three adapter keys are built in; other files add keys
 * and finishers through registerScenarioKey and registerScenarioFinisher. makeInstallation
 * resolves and parses the scenario, fits two default adapters when no item is an "adapter" item,
 * applies the items in their order and then runs the finishers in registration order. The first
 * failure drops the partly built installation and returns nullptr.
 */
#include "virtual/installation.h"

namespace vx::sim {

namespace {

struct Registry {
    std::map<std::string, ScenarioKeyHandler> keys;
    std::vector<ScenarioFinisher> finishers;
};

bool applyAdapter(Installation& inst, const std::string& value, std::string& error);
bool applyFault(Installation& inst, const std::string& value, std::string& error);
bool applyInputs(Installation& inst, const std::string& value, std::string& error);

// Built on the first call rather than at static initialisation, so a key registered from another
// file's static initialiser always finds the registry ready with the built-in keys in it.
Registry& registry() {
    static Registry r = [] {
        Registry b;
        b.keys["adapter"] = applyAdapter;
        b.keys["fault"] = applyFault;
        b.keys["inputs"] = applyInputs;
        return b;
    }();
    return r;
}

// Items apply in scenario order, so the named instance needs an earlier adapter item, or, with no
// adapter item at all, must be default instance 0 or 1.
bool instanceOf(Installation& inst, const std::string& text, int& instance, std::string& error) {
    long long n = 0;
    if (!parseScenarioNumber(text, 0, 127, n)) {
        error = "instance \"" + text + "\" is not a number from 0 to 127";
        return false;
    }
    if (!inst.adapters.hasAdapter(int(n))) {
        error = "no adapter at instance " + text + " (adapter items come first)";
        return false;
    }
    instance = int(n);
    return true;
}

// adapter=INSTANCE:IDENT[:SERIAL], or adapter=none
bool applyAdapter(Installation& inst, const std::string& value, std::string& error) {
    // Adds nothing but still counts as an adapter item, so makeInstallation fits no defaults.
    if (value == "none") return true;
    auto parts = splitScenarioValue(value);
    if (parts.size() < 2 || parts.size() > 3) {
        error = "expected INSTANCE:IDENT[:SERIAL]";
        return false;
    }
    long long n = 0, ident = 0;
    if (!parseScenarioNumber(parts[0], 0, 127, n)) {
        error = "instance \"" + parts[0] + "\" is not a number from 0 to 127";
        return false;
    }
    if (!parseScenarioNumber(parts[1], 0, 252, ident) || ident % 4 != 0) {
        error = "ident \"" + parts[1] + "\" is not a multiple of 4 from 0 to 252";
        return false;
    }
    if (inst.adapters.hasAdapter(int(n))) {
        error = "instance " + parts[0] + " already has an adapter";
        return false;
    }
    // The default serial comes from the instance: instance 0 gives VA100000 and instance 1 gives
    // 100000 + 37 = VA100037, the same serials the default adapters carry.
    std::string serial = parts.size() == 3 ? parts[2] : "VA" + std::to_string(100000 + n * 37);
    // At most kSerialIdBufferSize - 1 characters pass this check.
    if (serial.size() >= size_t(kSerialIdBufferSize)) {
        error = "serial id longer than " + std::to_string(kSerialIdBufferSize - 1) + " characters";
        return false;
    }
    inst.adapters.addAdapter(int(n), uint8_t(ident), serial);
    return true;
}

// fault=INSTANCE:KIND[:COUNT|always]
bool applyFault(Installation& inst, const std::string& value, std::string& error) {
    static const std::map<std::string, AdapterFault> kinds = {
        {"shortwrite", AdapterFault::ShortWrite}, {"shortread", AdapterFault::ShortRead},
        {"serialid", AdapterFault::SerialId},     {"configio", AdapterFault::ConfigIo},
        {"writeio", AdapterFault::WriteIo},       {"readio", AdapterFault::ReadIo},
        {"badend", AdapterFault::BadEndByte},     {"garbage", AdapterFault::Garbage},
    };
    auto parts = splitScenarioValue(value);
    if (parts.size() < 2 || parts.size() > 3) {
        error = "expected INSTANCE:KIND[:COUNT|always]";
        return false;
    }
    int instance = 0;
    if (!instanceOf(inst, parts[0], instance, error)) return false;
    auto kind = kinds.find(parts[1]);
    if (kind == kinds.end()) {
        error = "unknown fault \"" + parts[1] +
                "\" (shortwrite, shortread, serialid, configio, writeio, readio, badend, garbage)";
        return false;
    }
    // Without a third part the count is 1; "always" passes kFaultAlways in its place.
    long long calls = 1;
    if (parts.size() == 3) {
        if (parts[2] == "always")
            calls = kFaultAlways;
        else if (!parseScenarioNumber(parts[2], 1, 1000000, calls)) {
            error = "count \"" + parts[2] + "\" is not a number from 1 to 1000000 or always";
            return false;
        }
    }
    inst.adapters.injectFault(instance, kind->second, int(calls));
    return true;
}

// inputs=INSTANCE:LEVELS (lines 0..19; 0x20000 drives line 17 high)
bool applyInputs(Installation& inst, const std::string& value, std::string& error) {
    auto parts = splitScenarioValue(value);
    if (parts.size() != 2) {
        error = "expected INSTANCE:LEVELS";
        return false;
    }
    int instance = 0;
    if (!instanceOf(inst, parts[0], instance, error)) return false;
    long long levels = 0;
    if (!parseScenarioNumber(parts[1], 0, 0xFFFFF, levels)) {
        error = "levels \"" + parts[1] + "\" are not a number from 0 to 0xFFFFF";
        return false;
    }
    inst.adapters.driveInputs(instance, 0xFFFFF & ~0xFCu, uint32_t(levels));
    return true;
}

} // namespace

bool registerScenarioKey(const std::string& key, ScenarioKeyHandler handler) {
    // emplace keeps an existing handler, so registering a taken key, built-in ones included,
    // returns false and changes nothing.
    return registry().keys.emplace(key, std::move(handler)).second;
}

void registerScenarioFinisher(ScenarioFinisher finisher) {
    registry().finishers.push_back(std::move(finisher));
}

std::vector<std::string> scenarioKeys() {
    std::vector<std::string> v;
    // Keys come out in the map's sorted order, not in registration order.
    for (const auto& [k, h] : registry().keys) v.push_back(k);
    return v;
}

std::unique_ptr<Installation> makeInstallation(const std::string& scenario,
                                               VirtualAdapters::Clock clock, std::string& error) {
    std::string text;
    if (!resolveScenario(scenario, text, error)) return nullptr;
    std::vector<ScenarioItem> items;
    if (!parseScenario(text, items, error)) return nullptr;

    auto inst = std::make_unique<Installation>(std::move(clock));
    bool adaptersNamed = false;
    // All items are scanned before any is applied, so the defaults exist by the time a fault or
    // inputs item names instance 0 or 1. One adapter item anywhere leaves out both defaults.
    for (const auto& item : items) adaptersNamed = adaptersNamed || item.key == "adapter";
    if (!adaptersNamed) {
        inst->adapters.addAdapter(0, 36, "VA100000");
        inst->adapters.addAdapter(1, 8, "VA100037");
    }
    auto& reg = registry();
    for (const auto& item : items) {
        auto handler = reg.keys.find(item.key);
        if (handler == reg.keys.end()) {
            error = "Unknown scenario item \"" + item.text() + "\" (line " +
                    std::to_string(item.line) + ")";
            return nullptr;
        }
        std::string why;
        // The handler's message gets the item and its line number as a prefix. Returning nullptr
        // drops the partly built installation.
        if (!handler->second(*inst, item.value, why)) {
            error = "Scenario item \"" + item.text() + "\" (line " + std::to_string(item.line) +
                    "): " + why;
            return nullptr;
        }
    }
    // Finishers run only after every item has succeeded, so they see all the options and adapters
    // the items set.
    for (const auto& finish : reg.finishers) {
        std::string why;
        if (!finish(*inst, why)) {
            error = "Scenario: " + why;
            return nullptr;
        }
    }
    return inst;
}

} // namespace vx::sim
