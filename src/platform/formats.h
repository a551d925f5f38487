#pragma once

#include <cstdint>
#include <string>

// Number and date formats of files and screens. Files always use "." whatever the locale.
namespace vx::fmt {

// d decimals, right-aligned in w characters, wider when the number needs more room (never cut).
std::string fixed(double v, int w, int d);
// Decimal digits with a leading "-" when negative; right-aligned in w characters (w = 0: no
// padding).
std::string integer(long long v, int w = 0);
// 23 characters: sign position ("-" or blank), one digit, ".", 14 digits, "E", exponent sign and
// four exponent digits. Floats are widened first, so 0.1f is " 1.00000001490116E-0001".
std::string scientific(double v);
// General form with up to 15 significant digits (0.1f widened gives "0.100000001490116"); fixed
// notation unless the value is below 0.00001 or needs more than 15 digits left of the point.
std::string general15(double v);

// Date-times are days since 30 December 1899 (fraction = time of day).
struct DateTimeParts {
    int year, month, day, hour, minute, second, millisecond;
};
DateTimeParts splitDateTime(double days);
double makeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int millisecond = 0);

// "d mmmm yyyy hh:nn": 7 March 2024 09:05.
std::string clockText(double days);
// "nn;ss.zzz ;": minutes, ";", seconds, ".", milliseconds, blank, ";".
std::string trafficTime(double days);
// "h:nn:ss": 9:05:07.
std::string shortTime(double days);
// hours, minutes and seconds of a duration, each at least two digits: 132 s is "00:02:12".
std::string hhmmss(long long seconds);

// Rounds to the nearest integer, halves to even.
long long roundEven(double v);

} // namespace vx::fmt
