/*
 * Reads scenarios: resolveScenario takes a file's contents or the argument itself, and
 * parseScenario cuts the text into key=value items with line numbers. parseScenarioNumber and
 * splitScenarioValue parse the values that key handlers receive.
 */
#include "virtual/scenario.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace vx::sim {

namespace {

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(blanks);
    return s.substr(a, b - a + 1);
}

// S_ISREG keeps a directory or other special path from being read as a scenario.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool parseScenario(const std::string& text, std::vector<ScenarioItem>& items, std::string& error) {
    items.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const size_t hash = line.find('#');
        // A '#' cuts the rest of the line, even inside a value.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, ';')) {
            const std::string item = trim(part);
            if (item.empty()) continue;
            const size_t eq = item.find('=');
            // Only the first '=' splits, so "a=b=c" has key a and value "b=c"; an empty value is
            // allowed.
            if (eq == std::string::npos || trim(item.substr(0, eq)).empty()) {
                error = "Scenario item \"" + item + "\" (line " + std::to_string(lineNo) +
                        ") is not of the form key=value";
                return false;
            }
            items.push_back({trim(item.substr(0, eq)), trim(item.substr(eq + 1)), lineNo});
        }
    }
    return true;
}

bool resolveScenario(const std::string& arg, std::string& text, std::string& error) {
    if (!arg.empty() && isRegularFile(arg)) {
        std::ifstream f(arg, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        if (!f.good() && !f.eof()) {
            error = "Scenario file " + arg + " cannot be read";
            return false;
        }
        text = s.str();
        return true;
    }
    // Blank text is an empty scenario and any '=' marks scenario text, so the only error is a word
    // without '=' that is no regular file.
    if (trim(arg).empty() || arg.find('=') != std::string::npos) {
        text = arg;
        return true;
    }
    error = "Scenario file " + arg + " not found (scenario text is key=value items)";
    return false;
}

bool parseScenarioNumber(const std::string& text, long long min, long long max, long long& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // "0x" on its own is parsed as decimal and fails at the x.
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const long long v = std::strtoll(t.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    // errno catches overflow and *end catches trailing characters; out is left unchanged on
    // failure.
    if (errno || !end || *end || v < min || v > max) return false;
    out = v;
    return true;
}

std::vector<std::string> splitScenarioValue(const std::string& value) {
    std::vector<std::string> parts;
    std::istringstream in(value);
    std::string p;
    while (std::getline(in, p, ':')) parts.push_back(trim(p));
    // getline yields no empty field after a trailing ':', so one is added here: "1:36:" gives
    // three parts, the last one empty. An empty value gives no parts.
    if (!value.empty() && value.back() == ':') parts.emplace_back();
    return parts;
}

} // namespace vx::sim
