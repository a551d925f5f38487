/*
 * Turns one scenario key and its value into fields of a UnitScenario. Both key and value are
 * lowercased before matching, so "KX300" and "kx300" are the same. Numbers go through small
 * checkers for non-negative reals, bounded integers and MAJOR.MINOR versions, and a bad value
 * fills error with the raw key, the raw value and the form that was expected.
 */
#include "virtual/unit_scenario.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vx::sim {

namespace {

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::tolower((unsigned char)c));
    return r;
}

// The string_view is copied so strtod gets a terminated string. The whole text must parse: "2 " or
// "2s" fail. Negatives and anything from 1e12 up are refused, and so are "inf" and "nan", because
// infinity fails the upper bound and NaN fails both comparisons.
bool real(std::string_view s, double& v) {
    std::string t(s);
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && v >= 0 && v < 1e12;
}

// Base 10 with inclusive bounds, and nothing may follow the digits. strtoll skips leading
// whitespace and takes a sign, so " 7" and "+7" pass where "7 " does not.
bool whole(std::string_view s, long long lo, long long hi, long long& v) {
    std::string t(s);
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtoll(t.c_str(), &end, 10);
    return end == t.c_str() + t.size() && v >= lo && v <= hi;
}

// "3.2" as major 3, minor 2.
bool version(std::string_view s, int& major, int& minor) {
    // Splits at the first dot. "3.2.1" fails because "2.1" is not a whole number, and each part
    // must be 0..255. Major and minor are written only when both parts parse.
    const auto dot = s.find('.');
    long long a, b;
    if (dot == std::string_view::npos || !whole(s.substr(0, dot), 0, 255, a) ||
        !whole(s.substr(dot + 1), 0, 255, b))
        return false;
    major = int(a), minor = int(b);
    return true;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& unitScenarioKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"seed", "N"},
        {"synth.model", "KX200 | KX100 | KX300"},
        {"synth.version", "MAJOR.MINOR"},
        {"synth.silent", "T (seconds from start)"},
        {"synth.levelsilent", "T (seconds from start)"},
        {"synth.busy", "T1-T2 | first:N"},
        {"synth.busycode", "0..255"},
        {"synth.rangebits", "right | swapped | both | none [@T]"},
        {"pa.fault", "band:F1-F2 | at:T | at:T1-T2, ..."},
        {"amp.maxfield", "V/m (both amplifiers)"},
        {"amp1.maxfield", "V/m"},
        {"amp2.maxfield", "V/m"},
        {"eut.fault", "band:F1-F2 | band:F1-F2@V/m | at:T | at:T1-T2, ..."},
        {"orvid.mode", "auto | manual"},
        {"orvid.routing", "1..3 (manual: front panel; auto: stuck at, a wrong routing)"},
        {"orvid.version", "MAJOR.MINOR"},
        {"orvid.silent", "T (seconds from start)"},
    };
    return keys;
}

KeyResult applyUnitScenarioKey(UnitScenario& s, std::string_view rawKey, std::string_view value,
                               std::string& error) {
    const std::string key = lower(rawKey);
    const std::string v = lower(value);
    // Builds the message from rawKey and value as given, not their lowercased forms, so the user
    // sees what they typed.
    auto bad = [&](const std::string& expected) {
        error = std::string(rawKey) + " = " + std::string(value) + ": expected " + expected;
        return KeyResult::BadValue;
    };
    long long n;
    double x;

    if (key == "seed") {
        // Upper bound is 2^62, inclusive.
        if (!whole(v, 0, (1ll << 62), n)) return bad("a whole number");
        s.seed = uint64_t(n);
    } else if (key == "synth.model") {
        if (v == "kx200")
            s.synthModel = SynthModel::KX200;
        else if (v == "kx100")
            s.synthModel = SynthModel::KX100;
        else if (v == "kx300")
            s.synthModel = SynthModel::KX300;
        else
            return bad("KX200, KX100 or KX300");
    } else if (key == "synth.version") {
        if (!version(v, s.synthVersionMajor, s.synthVersionMinor)) return bad("MAJOR.MINOR");
    } else if (key == "synth.silent") {
        if (!real(v, x)) return bad("seconds from start");
        s.synthSilentFromS = x;
    } else if (key == "synth.levelsilent") {
        if (!real(v, x)) return bad("seconds from start");
        s.levelSilentFromS = x;
    } else if (key == "synth.busy") {
        const auto dash = v.find('-');
        double a, b;
        // "first:N" is recognised by its prefix. Any other value must be two reals around the
        // first dash with the end not before the start. "5-5" is accepted and gives a window that
        // holds no moment, since it is half-open.
        if (v.rfind("first:", 0) == 0) {
            if (!whole(std::string_view(v).substr(6), 0, 1000000, n)) return bad("first:N");
            s.busyFirst = int(n);
        } else if (dash != std::string::npos && real(std::string_view(v).substr(0, dash), a) &&
                   real(std::string_view(v).substr(dash + 1), b) && b >= a) {
            s.busyFromS = a, s.busyToS = b;
        } else {
            return bad("T1-T2 or first:N");
        }
    } else if (key == "synth.busycode") {
        if (!whole(v, 0, 255, n)) return bad("0..255");
        s.busyCode = int(n);
    } else if (key == "synth.rangebits") {
        std::string kind = v;
        // Reset first, so a value without "@T" acts from the start even after an earlier key gave
        // a time. For example, "swapped@12" swaps the bits from 12 s on.
        s.rangeBitsFromS = 0;
        if (const auto at = v.find('@'); at != std::string::npos) {
            if (!real(std::string_view(v).substr(at + 1), s.rangeBitsFromS))
                return bad("right, swapped, both or none, optionally @T");
            kind = v.substr(0, at);
        }
        if (kind == "right")
            s.rangeBits = UnitScenario::RangeBits::Right;
        else if (kind == "swapped")
            s.rangeBits = UnitScenario::RangeBits::Swapped;
        else if (kind == "both")
            s.rangeBits = UnitScenario::RangeBits::Both;
        else if (kind == "none")
            s.rangeBits = UnitScenario::RangeBits::None;
        else
            return bad("right, swapped, both or none, optionally @T");
    } else if (key == "pa.fault" || key == "eut.fault") {
        auto& rules = key == "pa.fault" ? s.paFaults : s.eutFaults;
        // On failure the message from the rule parser is prefixed with the raw key.
        if (!parseFaultRules(v, rules, error)) {
            error = std::string(rawKey) + ": " + error;
            return KeyResult::BadValue;
        }
    } else if (key == "amp.maxfield" || key == "amp1.maxfield" || key == "amp2.maxfield") {
        if (!real(v, x) || x <= 0) return bad("a field in V/m above 0");
        // "amp.maxfield" sets both fields, "amp1.maxfield" only the first and "amp2.maxfield" only
        // the second, because each assignment is skipped only for the other amplifier's key. Zero
        // is refused here, although zero in the struct means the amplifier's own maximum.
        if (key != "amp2.maxfield") s.amp1MaxField = x;
        if (key != "amp1.maxfield") s.amp2MaxField = x;
    } else if (key == "orvid.mode") {
        if (v == "auto" || v == "automatic")
            s.orvidManual = false;
        else if (v == "manual")
            s.orvidManual = true;
        else
            return bad("auto or manual");
    } else if (key == "orvid.routing") {
        // 0 is accepted as well: in automatic mode it means the unit obeys the program.
        if (!whole(v, 0, 3, n)) return bad("1, 2 or 3");
        s.orvidRouting = int(n);
    } else if (key == "orvid.version") {
        if (!version(v, s.orvidVersionMajor, s.orvidVersionMinor)) return bad("MAJOR.MINOR");
    } else if (key == "orvid.silent") {
        if (!real(v, x)) return bad("seconds from start");
        s.orvidSilentFromS = x;
    } else {
        // An unknown key leaves both the scenario and error untouched.
        return KeyResult::UnknownKey;
    }
    return KeyResult::Applied;
}

} // namespace vx::sim
