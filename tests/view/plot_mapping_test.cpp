/*
 * Checks the pure mappings from frequency, field level and pre-scan reading to plot coordinates,
 * then the station-level field mapping that reports a bad field range. Each table-driven test
 * feeds its cases to one mapping and prints the inputs on a mismatch, covering range ends, inner
 * points, clamping at the plot edges and invalid ranges. The fixture test runs in dependent steps:
 * break the cell's field range, redraw, repair it, then break it again.
 */
#include "engine/setup/setup_writes.h"
#include "plot_fixture.h"

#include <cmath>
#include <limits>

namespace vx {
namespace {

// The expected x values fit a logarithmic scale of 600 pixels from x 32: on range 0, from 20 to
// 1000 MHz, 100 MHz gives 32 + 600 × log(100/20) / log(1000/20) ≈ 32 + 246.8, rounded to 279.
// Range 1 spans 1000 to 3000 MHz and range 2 spans 20 to 3000 MHz.
TEST(PlotMapping, FrequencyToXByRange) {
    struct Case {
        double mhz;
        int range, x;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : std::initializer_list<Case>{{20, 0, 32},
                                                     {1000, 0, 632},
                                                     {100, 0, 279},
                                                     {500, 0, 526}, // range 0 ends and grid
                                                     {1000, 1, 32},
                                                     {3000, 1, 632},
                                                     {1500, 1, 253},
                                                     {2000, 1, 411},
                                                     {20, 2, 32},
                                                     {3000, 2, 632},
                                                     {100, 2, 225},
                                                     {1000, 2, 500},
                                                     {500, 1, 32},
                                                     {5000, 1, 632},
                                                     {3000, 0, 632}, // clamped to the plot area
                                                     {5, 0, 32},
                                                     {0, 2, 32},
                                                     {-3, 0, 32},
                                                     {nan, 0, 32}, // below 10 MHz counts as
                                                                   // 10
                                                     {500, 3, 32},
                                                     {500, -1, 32},
                                                     {500, 255, 32}}) // no such plot range
        EXPECT_EQ(frequencyToX(c.mhz, c.range), c.x) << c.mhz << " MHz, range " << c.range;
}

// The expected y values fit a linear scale of 250 pixels, from y 254 at level 0 up to y 4 at the
// top: 10 V/m under a top of 40 gives 254 − 62.5 = 191.5, which rounds to the even 192.
TEST(PlotMapping, FieldToYClampsAndRoundsHalvesToEven) {
    struct Case {
        double level, top;
        int y;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : std::initializer_list<Case>{{0, 25, 254},
                                                     {25, 25, 4},
                                                     {12.5, 25, 129},
                                                     {10, 40, 192},
                                                     {0.05, 25, 254},
                                                     {0.15, 25, 252}, // 0.5 rounds to 0, 1.5 to 2
                                                     {30, 25, 4},
                                                     {1e300, 25, 4},
                                                     {inf, 25, 4}, // above the plot top
                                                     {-1, 25, 254},
                                                     {-inf, 25, 254}}) // negative levels
        EXPECT_EQ(fieldToY(c.level, c.top, 1), c.y) << c.level << " V/m, top " << c.top;
    EXPECT_EQ(fieldToY(std::nan(""), 25, 1), 254);
    // The third argument is accepted only from 1 to 4; outside that the result is 0, which
    // EXPECT_FALSE reads as false.
    for (int range : {0, 5, -1}) EXPECT_FALSE(fieldToY(1, 25, range)) << range;
    for (int range : {1, 2, 3, 4}) EXPECT_TRUE(fieldToY(1, 25, range)) << range;
}

// Covers readings that leave y at 243, one just past them, and the largest 16-bit reading with
// ranges up to 255.
TEST(PlotMapping, PreScanToY) {
    struct Case {
        uint16_t dac;
        uint8_t range;
        int y;
    };
    for (const Case& c :
         std::initializer_list<Case>{{0, 0, 243},
                                     {2228, 0, 243},
                                     {0, 31, 140}, // capped at 42 below about 2228
                                     {2300, 0, 242},
                                     {10000, 5, 146},
                                     {65535, 0, 115},
                                     {65535, 31, 12},
                                     {65535, 255, 4}}) // clamped to the top of the plot area
        EXPECT_EQ(preScanToY(c.dac, c.range), c.y) << c.dac << " / " << int(c.range);
}

class StationMapping : public PlotFixture {};

// The single message appears at the first bad lookup and stays single through further lookups and
// a full redraw; a second one appears only after a valid range has been used and the range is made
// bad again.
TEST_F(StationMapping, InvalidFieldRangeWarnsOnceAndPlacesAtZero) {
    own(st.setup).cell.fieldRange = 5;
    EXPECT_EQ(fieldToY(st.report, 3), 0);
    EXPECT_EQ(fieldToY(st.report, 4), 0);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Veltrix3 Software Error 1"});

    // A whole redraw of a scan adds no further box while the index stays wrong.
    fill({{100, 3, 1}, {200, 4, 1}, {300, 5, 1}});
    render();
    // Still one message, though the redraw looked up three results with the range still 5.
    EXPECT_EQ(op.texts().size(), 1u);

    own(st.setup).cell.fieldRange = 2;
    EXPECT_EQ(fieldToY(st.report, 0), 254);
    own(st.setup).cell.fieldRange = 0;
    EXPECT_EQ(fieldToY(st.report, 1), 0);
    // The lookup under the valid range 2 re-armed the warning, so the bad range 0 adds the second
    // message.
    EXPECT_EQ(op.texts().size(), 2u);
}

} // namespace
} // namespace vx
