/*
 * Pins the text formats for fixed, integer, scientific and general numbers, date times, durations
 * and rounding, including widths, the digits a float shows once widened, and values that are not
 * finite.
 */
#include "platform/formats.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace vx::fmt;

TEST(Formats, Fixed) {
    struct Case {
        double v;
        int w, d;
        const char* out;
    };
    // The width is a minimum: shorter text is padded on the left, and longer text such as
    // 1234567.50 is kept whole. 0.1f widens to 0.100000001490116 yet still shows 0.10.
    for (auto c : std::initializer_list<Case>{{80, 12, 3, "      80.000"},
                                              {3.05, 6, 2, "  3.05"},
                                              {1234567.5, 6, 2, "1234567.50"},
                                              {-2.5, 8, 1, "    -2.5"},
                                              {0.1f, 8, 2, "    0.10"}})
        EXPECT_EQ(fixed(c.v, c.w, c.d), c.out) << c.v;
}

TEST(Formats, Integer) {
    EXPECT_EQ(integer(1, 6), "     1");
    EXPECT_EQ(integer(-42), "-42");
    EXPECT_EQ(integer(1234567, 3), "1234567");
}

TEST(Formats, Scientific) {
    struct Case {
        double v;
        const char* out;
    };
    // The result is always 23 characters: a sign column that is a space for positive values, one
    // digit, 14 decimals and a signed four-digit exponent. 0.1f shows its widened double digits.
    for (auto c : std::initializer_list<Case>{{80.0f, " 8.00000000000000E+0001"},
                                              {0.1f, " 1.00000001490116E-0001"},
                                              {0.0, " 0.00000000000000E+0000"},
                                              {-1500.0f, "-1.50000000000000E+0003"}}) {
        EXPECT_EQ(scientific(c.v), c.out);
        EXPECT_EQ(scientific(c.v).size(), 23u);
    }
}

TEST(Formats, General15) {
    struct Case {
        double v;
        const char* out;
    };
    // The result has at most fifteen significant digits and no trailing zeros. 0.00001 stays
    // plain, while 0.000001 and 1e20 switch to the E form, whose exponent has no plus sign and no
    // padding.
    for (auto c : std::initializer_list<Case>{{0.1f, "0.100000001490116"},
                                              {100, "100"},
                                              {26214, "26214"},
                                              {-2.5, "-2.5"},
                                              {0, "0"},
                                              {0.00001, "0.00001"},
                                              {0.000001, "1E-6"},
                                              {1e20, "1E20"},
                                              {19.97f, "19.9699993133545"}})
        EXPECT_EQ(general15(c.v), c.out) << c.v;
}

TEST(Formats, DateTimes) {
    // Date times count days from 30 December 1899, so 1 January 1970 is day 25569. trafficTime
    // keeps only minutes, seconds and milliseconds and drops the hour.
    double t = makeDateTime(2024, 3, 7, 9, 5, 7, 412);
    EXPECT_EQ(clockText(t), "7 March 2024 09:05");
    EXPECT_EQ(shortTime(t), "9:05:07");
    EXPECT_EQ(trafficTime(t), "05;07.412 ;");
    EXPECT_EQ(trafficTime(makeDateTime(1899, 12, 30, 0, 2, 7, 412)), "02;07.412 ;");
    EXPECT_DOUBLE_EQ(makeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(makeDateTime(1970, 1, 1), 25569.0);
    // Just short of midnight must not show 60 seconds.
    EXPECT_EQ(shortTime(makeDateTime(2024, 1, 1, 23, 59, 59, 999) + 0.0000000001), "23:59:59");
}

TEST(Formats, DurationsAndRounding) {
    // hhmmss lets hours exceed 99. roundEven sends exact halves to the even neighbour, so -2.5
    // goes to -2, and other values to the nearest integer.
    EXPECT_EQ(hhmmss(132), "00:02:12");
    EXPECT_EQ(hhmmss(0), "00:00:00");
    EXPECT_EQ(hhmmss(100 * 3600 + 1), "100:00:01");
    EXPECT_EQ(roundEven(2.5), 2);
    EXPECT_EQ(roundEven(3.5), 4);
    EXPECT_EQ(roundEven(-2.5), -2);
    EXPECT_EQ(roundEven(2.6), 3);
}

// A value that is no number must still give text (a settings or results file may hold one), never
// a crash: the exponent search found no "E" in "NAN".
TEST(Formats, NotFiniteValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(general15(nan), "NAN");
    EXPECT_EQ(general15(inf), "INF");
    EXPECT_EQ(general15(-inf), "-INF");
    // scientific keeps its 23-character width for NAN and -INF by padding on the left. fixed pads
    // to the width but never cuts, so width 2 still gives INF. roundEven maps NaN to 0 and clamps
    // out-of-range values to the long long limits.
    EXPECT_EQ(scientific(nan), std::string(20, ' ') + "NAN");
    EXPECT_EQ(scientific(-inf), std::string(19, ' ') + "-INF");
    EXPECT_EQ(fixed(nan, 8, 3), "     NAN");
    EXPECT_EQ(fixed(inf, 2, 1), "INF");
    EXPECT_EQ(roundEven(nan), 0);
    EXPECT_EQ(roundEven(inf), LLONG_MAX);
    EXPECT_EQ(roundEven(-1e300), LLONG_MIN);
}
