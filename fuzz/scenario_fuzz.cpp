// Scenario text of the virtual installation: parsed into items, then built into an installation
// whose units are asked a few questions over time.
#include "fuzz_support.h"
#include "virtual/installation.h"
#include "virtual/scenario.h"

#include <string>
#include <vector>

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<vx::sim::ScenarioItem> items;
    std::string error;
    if (!vx::sim::parseScenario(text, items, error)) {
        require(!error.empty(), "a refused scenario says why");
        return 0;
    }
    for (const auto& item : items) {
        require(!item.key.empty(), "every item has a key");
        (void)vx::sim::splitScenarioValue(item.value);
    }
    // Text naming an existing file would be read as that file; the fuzzer must not wander the disk.
    struct stat st {};
    if (::stat(text.c_str(), &st) == 0) return 0;

    int64_t now = 0;
    auto inst = vx::sim::makeInstallation(
        text, [&now] { return now; }, error);
    if (!inst) {
        require(!error.empty(), "a refused installation says why");
        return 0;
    }
    const uint8_t version[] = {0x01, 0x03, 0x20, 0x00, 0x04};
    const uint8_t status[] = {0x01, 0x03, 0x22, 0x00, 0x04};
    uint8_t answer[64];
    for (int64_t t : {0, 50, 2000, 4000}) {
        now = t;
        for (auto& unit : inst->units) {
            unit->i2cWrite(version, sizeof version, t);
            unit->i2cWrite(status, sizeof status, t);
            (void)unit->inputLines(t);
            const int n = unit->i2cRead(answer, sizeof answer, t + 20);
            require(n >= 0 && n <= int(sizeof answer), "a read fills at most its block");
        }
    }
    return 0;
}
