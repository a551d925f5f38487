#pragma once

#include <string>
#include <vector>

namespace vx::sim {

// One "key=value" item of a scenario, with the line it stands on for messages.
struct ScenarioItem {
    std::string key;
    std::string value;
    int line = 0;
    std::string text() const { return key + "=" + value; }
};

// Splits scenario text into items. Items are separated by ";" or new lines; "#" starts a comment
// that runs to the end of the line; blanks around keys and values are ignored. An item without
// "=" or with an empty key is an error naming it.
bool parseScenario(const std::string& text, std::vector<ScenarioItem>& items, std::string& error);

// The scenario given to "--adapters virtual:SCENARIO" or VELTRIX_SCENARIO: the contents of the
// file it names, or else the text itself. A word that is neither an existing file nor scenario text
// is an error, so a mistyped file name is not taken for an empty scenario.
bool resolveScenario(const std::string& arg, std::string& text, std::string& error);

// Reads a whole number (decimal, or hexadecimal with 0x) within [min, max].
bool parseScenarioNumber(const std::string& text, long long min, long long max, long long& out);

// Splits "a:b:c" at ':'.
std::vector<std::string> splitScenarioValue(const std::string& value);

} // namespace vx::sim
