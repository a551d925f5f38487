#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "plot_fixture.h"

#include <QDir>

namespace vx {
namespace {

class PlotImage : public PlotFixture {
protected:
    // The EUT strip row under the plot area.
    static constexpr int kStrip = 277;
    int achieveIn(int x1, int x2) { return count(achieve(), x1, 3, x2, 255); }
};

TEST_F(PlotImage, AxesGridAndLabels) {
    own(st.setup).values.field = 3; // set-point line at y 224, off the grid rows
    render();
    EXPECT_EQ(plot.image().size(), QSize(660, 284));
    const QRgb grid = rgb(own(st.setup).settings.colours.grid),
               screen = rgb(own(st.setup).settings.colours.screen);
    EXPECT_EQ(at(0, 0), border());
    EXPECT_EQ(at(1, 100), grid); // image outline
    EXPECT_EQ(at(659, 100), grid);
    EXPECT_EQ(at(10, 270), border());
    EXPECT_EQ(at(32, 100), grid); // plot area outline
    EXPECT_EQ(at(100, 4), grid);
    EXPECT_EQ(at(150, 190), screen);
    EXPECT_EQ(at(32, 258), grid); // ticks at both ends, at 100 and 500 MHz
    EXPECT_EQ(at(631, 258), grid);
    EXPECT_EQ(at(279, 258), grid);
    EXPECT_EQ(at(526, 258), grid);
    EXPECT_EQ(at(400, 258), border());
    // Dotted: every row of the grid alternates between grid and screen colour.
    // Between the 100 and 200 MHz verticals (x 279 and 385):
    for (int y = 29; y <= 229; y += 25) EXPECT_EQ(count(grid, 290, y, 369, y), 40) << y;
    EXPECT_EQ(count(grid, 279, 5, 279, 24), 10); // 100 MHz vertical
    EXPECT_EQ(count(grid, 250, 5, 250, 24), 0);  // no line between 90 and 100 MHz
    // Labels: text left of the plot area, and under it at 20, 100 and 1000 MHz.
    EXPECT_GT(count(grid, 2, 4, 31, 16), 5);    // "25.0"
    EXPECT_GT(count(grid, 2, 245, 31, 257), 3); // "  0.0"
    EXPECT_GT(count(grid, 32, 261, 50, 275), 3);
    EXPECT_GT(count(grid, 597, 261, 640, 275), 8); // "MHz 1000" 35 left of x 632
}

TEST_F(PlotImage, LabelsFollowThePlotTop) {
    render();
    const QImage top25 = plot.image().copy(0, 0, 32, 260);
    own(st.setup).cell.plotTop = 60;
    render();
    EXPECT_NE(plot.image().copy(0, 0, 32, 260), top25);
}

TEST_F(PlotImage, GridOfEachRangeAndOfSingleFrequency) {
    const QRgb grid = rgb(own(st.setup).settings.colours.grid);
    struct Case {
        TestMode mode;
        uint8_t range;
        std::vector<int> verticals, none;
    };
    for (const Case& c : std::initializer_list<Case>{
             {TestMode::Standard, 1, {253, 411, frequencyToX(1100, 1)}, {150}},
             {TestMode::Standard, 2, {225, 500, frequencyToX(30, 2)}, {}},
             {TestMode::SingleFrequency, 0, {182, 332, 482}, {279, 526}}}) {
        own(st.setup).mode = c.mode;
        own(st.setup).values.plotRange = c.range;
        render();
        for (int x : c.verticals) EXPECT_EQ(count(grid, x, 5, x, 24), 10) << x;
        for (int x : c.none) EXPECT_EQ(count(grid, x, 5, x, 24), 0) << x;
    }
    // Single frequency has no frequency labels.
    EXPECT_EQ(count(grid, 33, 261, 658, 275), 0);
}

TEST_F(PlotImage, MappingEndsInEveryRange) {
    struct Case {
        uint8_t range;
        float from, to;
    };
    for (const Case& c :
         std::initializer_list<Case>{{0, 20, 1000}, {1, 1000, 3000}, {2, 20, 3000}}) {
        own(st.setup).values.plotRange = c.range;
        fill({{c.from, 10, 1}, {c.to, 10, 1}});
        render();
        // The strip runs from x 32 up to the x of the last frequency, 632.
        EXPECT_EQ(at(31, kStrip), border()) << int(c.range);
        EXPECT_EQ(at(32, kStrip), ok()) << int(c.range);
        EXPECT_EQ(at(631, kStrip), ok()) << int(c.range);
        EXPECT_EQ(at(632, kStrip), border()) << int(c.range);
        EXPECT_EQ(count(ok(), 32, 276, 631, 279), 600 * 4);
        // The level line at y 154 reaches both ends.
        EXPECT_EQ(at(33, 154), achieve()) << int(c.range);
        EXPECT_EQ(at(630, 154), achieve()) << int(c.range);
    }
}

TEST_F(PlotImage, FrequenciesAndLevelsOutsideThePlotAreClamped) {
    own(st.setup).values.plotRange = 1;
    own(st.setup).values.field = 100; // set-point line at the plot top
    fill({{500, 100, 1}, {800, 100, 1}, {5000, -5, 1}, {9000, -5, 1}});
    render();
    // Below 1000 MHz piles at x 32: the first two results draw nothing.
    // The segment to 5000 MHz runs from (32, 4) to (632, 254); the last result adds nothing.
    EXPECT_EQ(count(ok(), 32, kStrip, 631, kStrip), 600);
    EXPECT_EQ(at(632, kStrip), border());
    EXPECT_EQ(at(33, 5), achieve());
    EXPECT_EQ(at(631, 253), achieve());
    EXPECT_EQ(at(332, 129), achieve()); // midway
    EXPECT_EQ(count(setpoint(), 100, 3, 500, 5), 0) << "start and finish both at x 32 here";
}

TEST_F(PlotImage, DecreasingSweepDrawsNoSegmentAndNoStrip) {
    fill({{1000, 5, 2}, {500, 8, 2}, {200, 6, 1}, {50, 9, 2}, {20, 4, 1}});
    render();
    EXPECT_EQ(achieveIn(0, 659), 0);
    EXPECT_EQ(count(border(), 2, 276, 658, 279), 657 * 4);
}

TEST_F(PlotImage, FaultAtAStepThatDoesNotAdvanceShowsOnTheNextSegment) {
    // 2: advances, OK. 3: same frequency, fault. 4: advances, OK -> drawn as the fault.
    // 5: advances, OK. 6: advances, not assessed. 7: frequency 0 keeps x, fault -> pending on 8.
    fill({{100, 5, 1},
          {200, 5, 1},
          {200, 6, 2},
          {300, 5, 1},
          {400, 5, 1},
          {500, 5, 0},
          {0, 5, 2},
          {600, 5, 1}});
    render();
    const int x100 = frequencyToX(100, 0), x200 = frequencyToX(200, 0), x300 = frequencyToX(300, 0),
              x400 = frequencyToX(400, 0), x500 = frequencyToX(500, 0), x600 = frequencyToX(600, 0);
    for (int y = 276; y <= 279; ++y) {
        EXPECT_EQ(count(ok(), x100, y, x200 - 1, y), x200 - x100);
        EXPECT_EQ(count(fail(), x200, y, x300 - 1, y), x300 - x200);
        EXPECT_EQ(count(ok(), x300, y, x400 - 1, y), x400 - x300);
        EXPECT_EQ(count(border(), x400, y, x500 - 1, y), x500 - x400);
        EXPECT_EQ(count(fail(), x500, y, x600 - 1, y), x600 - x500);
    }
    EXPECT_EQ(at(x100 - 1, kStrip), border());
    EXPECT_EQ(at(x600, kStrip), border());
    // A fault drawn once does not colour later segments: redrawing gives the same image.
    const QImage first = plot.image().copy();
    render();
    EXPECT_EQ(plot.image(), first);
}

TEST_F(PlotImage, TheFirstPointStartsOnItselfAndDrawingLeavesTheResultsAlone) {
    fill({{123, 4.5, 1}, {200, 5, 1}});
    own(st.results).table.entries[0] = {};
    render();
    const QImage clean = plot.image().copy();
    // Whatever entry 0 holds (a loaded file may put anything there) does not reach the plot.
    own(st.results).table.entries[0] = {700, 25, 2};
    render();
    EXPECT_EQ(plot.image(), clean);
    EXPECT_EQ(own(st.results).table.entries[0].frequency, 700.0f);
    EXPECT_EQ(own(st.results).table.entries[0].level, 25.0);
}

TEST_F(PlotImage, SetPointLineOfStandardScan) {
    own(st.setup).values.startFrequency = 100;
    own(st.setup).values.finishFrequency = 500;
    own(st.setup).values.field = 12.5; // y 129
    render();
    EXPECT_EQ(at(279, 129), setpoint());
    EXPECT_EQ(at(400, 129), setpoint());
    EXPECT_EQ(at(525, 129), setpoint());
    EXPECT_EQ(count(setpoint(), 32, 3, 278, 255), 0);
    EXPECT_EQ(count(setpoint(), 527, 3, 659, 255), 0);
}

TEST_F(PlotImage, CustomListWithAnEmptyRowDrawsFromTheBottomLeftCorner) {
    own(st.setup).mode = TestMode::Custom;
    own(st.setup).values.customPoints[0] = {100, 20};
    own(st.setup).values.customPoints[1] = {0, 0};
    own(st.setup).values.customPoints[2] = {500, 20};
    own(st.setup).values.customPoints[3] = {800, 20};
    render();
    const int x500 = frequencyToX(500, 0), x800 = frequencyToX(800, 0);
    const int y20 = 254 - 200;
    // Row 2 is skipped, row 3 is drawn from row 2's point (32, 254).
    EXPECT_EQ(at(33, 253), setpoint());
    EXPECT_EQ(at((32 + x500) / 2, (254 + y20) / 2), setpoint());
    EXPECT_EQ(at(x500 + 50, y20), setpoint());
    EXPECT_EQ(at(x800 - 1, y20), setpoint());
    // Nothing joins row 1 (x 279, y 54) to the empty row, and nothing past row 4.
    EXPECT_EQ(count(setpoint(), 95, 190, 105, 205), 0);
    EXPECT_EQ(count(setpoint(), 150, 40, 270, 70), 0);
    EXPECT_EQ(count(setpoint(), x800 + 2, 3, 659, 255), 0);
}

TEST_F(PlotImage, SingleFrequencyWithOneResultShowsAxesAndSetPointOnly) {
    own(st.setup).mode = TestMode::SingleFrequency;
    own(st.setup).values.singleLevel = 5; // y 204
    own(st.setup).values.useAutoIncrease = false;
    fill({{100, 7, 2}});
    render();
    EXPECT_EQ(achieveIn(0, 659), 0);
    EXPECT_EQ(count(setpoint(), 0, 204, 659, 204), 600); // x 32..631
    EXPECT_EQ(count(fail(), 0, 0, 659, 283), 0);

    own(st.setup).values.useAutoIncrease = true;
    render();
    EXPECT_EQ(count(setpoint(), 0, 0, 659, 283), 0);
}

TEST_F(PlotImage, SingleFrequencySamplesAndTimeLabels) {
    own(st.setup).mode = TestMode::PreScanSingleFrequency;
    own(st.setup).values.useAutoIncrease = true;
    for (uint32_t i = 1; i <= 200; ++i)
        own(st.results).table.entries[i] = {100, i <= 100 ? 5.0 : 10.0, uint16_t(i == 120 ? 2 : 1)};
    own(st.results).table.resultNumber = 201; // the sample being made is not drawn
    labelChartSample(st.report, 1, "9:00:00");
    labelChartSample(st.report, kChartScroll, "9:02:29");
    labelChartSample(st.report, 2 * kChartScroll, "9:04:59");
    render();
    // Sample i spans x i+31..i+32: the strip pixel at x i+31 has sample i's colour.
    EXPECT_EQ(at(33, kStrip), ok());
    EXPECT_EQ(at(120 + 31, kStrip), fail());
    EXPECT_EQ(at(230, kStrip), ok());
    EXPECT_EQ(at(232, kStrip), border());
    EXPECT_EQ(count(ok(), 0, kStrip, 659, kStrip) + count(fail(), 0, kStrip, 659, kStrip), 199);
    EXPECT_EQ(at(100, 204), achieve());
    EXPECT_EQ(at(200, 154), achieve());
    EXPECT_GE(count(achieve(), 132, 155, 133, 203), 49); // the step from 5 to 10 V/m at sample 101
    const QRgb grid = rgb(own(st.setup).settings.colours.grid);
    EXPECT_GT(count(grid, 32, 261, 80, 275), 5);   // label 1
    EXPECT_GT(count(grid, 150, 261, 200, 275), 5); // label 2 at sample 150
    EXPECT_EQ(count(grid, 300, 261, 360, 275), 0); // label 3 waits for sample 300
}

// Between two levels of an auto increase the chart has an entry that was never filled (no
// frequency, no field): the trace leaves it out instead of dropping to 0 V/m and back.
TEST_F(PlotImage, SingleFrequencyTraceLeavesOutSamplesWithoutAReading) {
    own(st.setup).mode = TestMode::SingleFrequency;
    own(st.setup).values.useAutoIncrease = true;
    struct Sample {
        float frequency;
        double level;
    };
    // 5 V/m (y 204), the entry skipped at the step, 10 V/m (y 154); a measured 0 V/m stays.
    const Sample samples[] = {{100, 5},  {100, 5},  {100, 5}, {0, 0},   {100, 10},
                              {100, 10}, {100, 10}, {100, 0}, {100, 0}, {100, 10}};
    uint32_t i = 0;
    for (const Sample& s : samples) own(st.results).table.entries[++i] = {s.frequency, s.level, 1};
    own(st.results).table.resultNumber = i + 1;
    render();
    // Sample i is drawn from x i+31 to i+32.
    EXPECT_EQ(at(33, 204), achieve());
    EXPECT_EQ(at(34, 204), achieve());
    EXPECT_EQ(at(37, 154), achieve());
    // Nothing near 0 V/m around the empty entry at 4 (x 35..36) ...
    EXPECT_EQ(count(achieve(), 35, 205, 36, 254), 0);
    // ... and nothing joins the two levels across it.
    EXPECT_EQ(count(achieve(), 35, 155, 36, 203), 0);
    // The measured 0 V/m of samples 8 and 9 is drawn.
    EXPECT_GT(count(achieve(), 39, 250, 40, 254), 0);
}

TEST_F(PlotImage, PreScanCurve) {
    togglePreScanPlot(st.report);
    fill({{100, 0, 0}, {200, 0, 0}, {1000, 0, 0}});
    own(st.results).preScans.entries[1] = {100, 0, 31};     // y 140
    own(st.results).preScans.entries[2] = {200, 65535, 0};  // y 115
    own(st.results).preScans.entries[3] = {1000, 65535, 0}; // y 115
    render();
    const QRgb green = rgb(own(st.setup).settings.colours.preScan);
    const int x200 = frequencyToX(200, 0);
    EXPECT_EQ(at(280, 140), green);
    EXPECT_EQ(at(x200 + 20, 115), green);
    EXPECT_EQ(at(630, 115), green);
    EXPECT_EQ(count(green, 33, 3, 277, 255), 0);
}

TEST_F(PlotImage, ResultNumberBeyondTheTableIsBounded) {
    for (uint32_t i = 1; i <= 2000; ++i)
        own(st.results).table.entries[i] = {float(20 + i * 0.49), 5, 1};
    own(st.results).table.resultNumber = 70000;
    togglePreScanPlot(st.report);
    render();
    EXPECT_EQ(at(400, 204), achieve());
    own(st.setup).mode = TestMode::SingleFrequency;
    render();
    EXPECT_EQ(at(400, 204), achieve());
}

TEST_F(PlotImage, FinishedScanWithAnEutFaultBand) {
    // 80 to 1000 MHz in 1 % steps at a 10 V/m set point; the EUT fails from 180 to 230 MHz and
    // the amplifier runs short of drive above 700 MHz.
    own(st.setup).values.startFrequency = 80;
    own(st.setup).values.finishFrequency = 1000;
    own(st.setup).values.field = 10;
    uint32_t i = 0;
    for (double f = 80; f < 1000 && i < 2000; f *= 1.01) {
        const double level = f > 700 ? 10 - (f - 700) / 60 : 10 + 0.3 * std::sin(f / 7);
        own(st.results).table.entries[++i] = {float(f), level,
                                              uint16_t(f >= 180 && f <= 230 ? 2 : 1)};
    }
    own(st.results).table.entries[++i] = {1000, 5, 1};
    own(st.results).table.resultNumber = i;
    own(st.setup).settings.colours = Colours{}; // as the program starts without a settings file
    render();
    EXPECT_EQ(at(frequencyToX(200, 0), kStrip), fail());
    EXPECT_EQ(at(frequencyToX(150, 0), kStrip), ok());
    EXPECT_EQ(at(frequencyToX(400, 0), kStrip), ok());
    EXPECT_EQ(at(frequencyToX(80, 0) - 1, kStrip), border());
    EXPECT_EQ(at(631, kStrip), ok());

    const QString dir = "/work/screens";
    if (QDir().mkpath(dir)) plot.image().save(dir + "/plot.png");
}

} // namespace
} // namespace vx
