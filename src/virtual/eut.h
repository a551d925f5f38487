#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vx::sim {

// One condition under which something in the installation fails: over a frequency band (optionally
// only from a field strength on), or over a span of time since the installation started.
struct FaultRule {
    enum class Kind { Band, Moment };
    Kind kind = Kind::Band;
    double fromMHz = 0, toMHz = 0;
    double minField = 0; // V/m; a band rule with 0 needs the RF to be on (any field above 0.1 V/m)
    double fromS = 0, toS = std::numeric_limits<double>::infinity();

    bool active(double fMHz, double fieldVm, double secondsSinceStart) const;
};

// Parses "band:F1-F2", "band:F1-F2@E", "at:T" (from T on) and "at:T1-T2", several separated by
// commas, semicolons or blanks, appending to rules. False and a reason on malformed text.
bool parseFaultRules(std::string_view text, std::vector<FaultRule>& rules, std::string& error);

// The equipment under test: it fails while any of its rules holds and recovers when none does.
class EutModel {
public:
    std::vector<FaultRule> rules;
    bool faulty(double fMHz, double fieldVm, double secondsSinceStart) const;
};

} // namespace vx::sim
