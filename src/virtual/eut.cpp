/*
 * Reads fault rules for the simulated EUT from text and decides whether it is faulty at a given
 * frequency, field and time. parseFaultRules turns each "band:" item into a frequency-band rule
 * and each "at:" item into a moment rule, appending them to the caller's vector; faulty reports
 * true as soon as any rule is active.
 */
#include "virtual/eut.h"

#include <charconv>
#include <cstdlib>

namespace vx::sim {

namespace {

// Field below which the EUT sees no RF at all.
constexpr double kRfPresentVm = 0.1;

// Takes only a whole non-negative number: "3x" and "-2" both fail.
bool number(std::string_view s, double& v) {
    if (s.empty()) return false;
    std::string text(s);
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && v >= 0;
}

// "A-B" or, when open is allowed, "A" alone (B then stays as it was).
bool span(std::string_view s, double& a, double& b, bool open) {
    // With a dash, both sides must be numbers and the end no lower than the start: "80-1000" gives
    // 80 and 1000, while "1000-80" fails.
    const auto dash = s.find('-');
    if (dash == std::string_view::npos) return open && number(s, a);
    return number(s.substr(0, dash), a) && number(s.substr(dash + 1), b) && b >= a;
}

} // namespace

bool FaultRule::active(double fMHz, double fieldVm, double secondsSinceStart) const {
    // Moments are half-open, [fromS, toS); band limits are inclusive.
    if (kind == Kind::Moment) return secondsSinceStart >= fromS && secondsSinceStart < toS;
    if (fMHz < fromMHz || fMHz > toMHz) return false;
    return fieldVm >= (minField > 0 ? minField : kRfPresentVm);
}

bool parseFaultRules(std::string_view text, std::vector<FaultRule>& rules, std::string& error) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of(",; \t", pos);
        const std::string_view item =
            text.substr(pos, end == std::string_view::npos ? end : end - pos);
        // One separator is skipped, so a run such as ", " yields an empty item that the next line
        // passes over.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (item.empty()) continue;
        FaultRule r;
        bool ok = false;
        if (item.substr(0, 5) == "band:") {
            std::string_view rest = item.substr(5);
            const auto at = rest.find('@');
            ok = true;
            // "band:80-1000@3" sets minField to 3, then parses "80-1000" as the band.
            if (at != std::string_view::npos) {
                ok = number(rest.substr(at + 1), r.minField);
                rest = rest.substr(0, at);
            }
            ok = ok && span(rest, r.fromMHz, r.toMHz, false);
        } else if (item.substr(0, 3) == "at:") {
            r.kind = FaultRule::Kind::Moment;
            ok = span(item.substr(3), r.fromS, r.toS, true);
        }
        // Rules parsed before the bad item stay in rules.
        if (!ok) {
            error = "bad fault rule \"" + std::string(item) +
                    "\" (use band:F1-F2, band:F1-F2@V/m, at:T or at:T1-T2)";
            return false;
        }
        rules.push_back(r);
    }
    return true;
}

bool EutModel::faulty(double fMHz, double fieldVm, double secondsSinceStart) const {
    for (const auto& r : rules)
        if (r.active(fMHz, fieldVm, secondsSinceStart)) return true;
    return false;
}

} // namespace vx::sim
