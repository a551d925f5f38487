#include "platform/formats.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vx::fmt {

namespace {
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

std::string pad2(long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%02lld", v);
    return b;
}

// Days since 1 January 1970 to a civil date (proleptic Gregorian).
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Values that are no number are shown as the platform's float conversions always showed them,
// instead of whatever the C library spells ("nan", "-nan").
const char* notFinite(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string rightAligned(const char* text, int w) {
    std::string s(text);
    return s.size() < size_t(std::max(w, 0)) ? std::string(size_t(w) - s.size(), ' ') + s : s;
}
} // namespace

long long roundEven(double v) {
    // Converting NaN or a value beyond the integer range is undefined; give defined limits instead.
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return LLONG_MAX;
    if (v <= -9223372036854775808.0) return LLONG_MIN;
    return (long long)std::nearbyint(v);
}

std::string fixed(double v, int w, int d) {
    if (!std::isfinite(v)) return rightAligned(notFinite(v), w);
    char b[512];
    std::snprintf(b, sizeof b, "%*.*f", w, d, v);
    return b;
}

std::string integer(long long v, int w) {
    char b[64];
    std::snprintf(b, sizeof b, "%*lld", w, v);
    return b;
}

std::string scientific(double v) {
    if (!std::isfinite(v)) return rightAligned(notFinite(v), 23);
    char b[64];
    std::snprintf(b, sizeof b, "%.14E", std::fabs(v));
    // b is "d.ddddddddddddddE+xx"; widen the exponent to four digits.
    std::string s(b);
    auto e = s.find('E');
    int exp = std::atoi(s.c_str() + e + 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exp < 0 ? '-' : '+', std::abs(exp));
    return std::string(std::signbit(v) && v != 0 ? "-" : " ") + s.substr(0, e) + tail;
}

std::string general15(double v) {
    if (v == 0) return "0";
    if (!std::isfinite(v)) return notFinite(v);
    // std::to_chars rounds as printf's %.14E and %.*f do, at a fraction of the cost: settings
    // files write about a hundred of these at every close.
    char b[64];
    const auto sci = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, 14);
    char* const e = std::find(b, sci.ptr, 'e');
    int exp = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), sci.ptr, exp);
    const double a = std::fabs(v);
    if (exp < 15 && a >= 0.00001) {
        const auto fixedEnd =
            std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, std::max(0, 14 - exp));
        std::string s(b, fixedEnd.ptr);
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        return s;
    }
    // Scientific: mantissa without trailing zeros, exponent without padding ("1E-6", "1.5E20").
    std::string m(b, e);
    while (m.back() == '0') m.pop_back();
    if (m.back() == '.') m.pop_back();
    return m + "E" + (exp < 0 ? "-" : "") + std::to_string(std::abs(exp));
}

DateTimeParts splitDateTime(double days) {
    // Work in whole milliseconds so that 23:59:59.9996 does not show as 60 seconds.
    long long ms = std::llround(days * 86400000.0);
    long long day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    long long rest = ms - day * 86400000;
    DateTimeParts p{};
    civilFromDays(day - 25569, p.year, p.month, p.day);
    p.hour = int(rest / 3600000);
    p.minute = int(rest / 60000 % 60);
    p.second = int(rest / 1000 % 60);
    p.millisecond = int(rest % 1000);
    return p;
}

double makeDateTime(int year, int month, int day, int hour, int minute, int second,
                    int millisecond) {
    return double(daysFromCivil(year, month, day) + 25569) +
           (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

std::string clockText(double days) {
    auto p = splitDateTime(days);
    return std::to_string(p.day) + " " + kMonths[p.month - 1] + " " + std::to_string(p.year) + " " +
           pad2(p.hour) + ":" + pad2(p.minute);
}

std::string trafficTime(double days) {
    auto p = splitDateTime(days);
    char b[32];
    std::snprintf(b, sizeof b, "%02d;%02d.%03d ;", p.minute, p.second, p.millisecond);
    return b;
}

std::string shortTime(double days) {
    auto p = splitDateTime(days);
    return std::to_string(p.hour) + ":" + pad2(p.minute) + ":" + pad2(p.second);
}

std::string hhmmss(long long seconds) {
    if (seconds < 0) seconds = 0;
    return pad2(seconds / 3600) + ":" + pad2(seconds / 60 % 60) + ":" + pad2(seconds % 60);
}

} // namespace vx::fmt
