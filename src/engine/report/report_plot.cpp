/*
 * Draws the results plot on a PlotCanvas in fixed plot pixels. It draws the axes, grid and labels
 * for the chosen range, then the set-point line for the test mode, then the scan or
 * single-frequency trace and, when switched on, the pre-scan curve. Frequency maps to x on a log
 * scale per range, and field maps to y against the setup's plot top. The per-point drawers must be
 * called in index order from 1, since each continues from the pen positions and colours the
 * previous call left in the report's cursors; redrawPlot replays the whole table that way.
 */
#include "engine/report/report_plot.h"

#include "engine/report/report.h"
#include "engine/report/report_writes.h"
#include "engine/results/results.h"
#include "engine/setup/setup.h"
#include "platform/formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vx {

namespace {

// A range's line on the log scale: x = log10(f) * a - b, before rounding and clamping.
struct RangeScale {
    double a, b;
};
constexpr std::array<RangeScale, 3> kRangeScales = {
    {{353.155, 427.465}, {1257.54, 3740.6}, {275.72, 326.71}}};

// Rounds after clamping in floating point, so huge or non-finite values cannot overflow the
// integer.
int clampRound(double v, int low, int high) {
    // A NaN maps to the high end, since clamp cannot order it.
    if (std::isnan(v)) return high;
    return int(fmt::roundEven(std::clamp(v, double(low), double(high))));
}

// Keeps a loop bound inside the table, whose entry 0 is never drawn, so at most kEntries - 1
// points.
uint32_t boundedCount(uint32_t n) {
    return std::min<uint32_t>(n, ResultsTable::kEntries - 1);
}

void dottedVertical(PlotCanvas& c, int x) {
    c.moveTo(x, 4);
    c.lineTo(x, 253);
}

void tick(PlotCanvas& c, int x) {
    c.moveTo(x, 253);
    c.lineTo(x, 260);
}

// Frequencies from first to last in steps, as the grid of a range lists them.
template <typename F> void eachFrequency(int first, int last, int step, F&& f) {
    for (int m = first; m <= last; m += step) f(m);
}

// Single-frequency charts get three fixed verticals, each with a tick. Scan ranges place verticals
// at log-spaced frequencies and ticks at labelled ones. A range outside 0 to 2 draws neither.
void drawGrid(Report& report, PlotCanvas& c, uint32_t grid) {
    const int range = report.setup.values().plotRange;
    const auto x = [range](double f) { return frequencyToX(f, range); };
    std::vector<int> verticals, ticks;
    if (isSingleFrequency(report.setup.mode())) {
        verticals = ticks = {182, 332, 482};
    } else if (range == 0) {
        eachFrequency(30, 100, 10, [&](int m) { verticals.push_back(x(m)); });
        eachFrequency(100, 900, 100, [&](int m) { verticals.push_back(x(m)); });
        ticks = {x(100), x(500)};
    } else if (range == 1) {
        eachFrequency(1100, 2900, 100, [&](int m) { verticals.push_back(x(m)); });
        ticks = {x(2000), x(1000), x(1500)};
    } else if (range == 2) {
        eachFrequency(30, 100, 10, [&](int m) { verticals.push_back(x(m)); });
        eachFrequency(300, 1000, 100, [&](int m) { verticals.push_back(x(m)); });
        eachFrequency(100, 2900, 100, [&](int m) { verticals.push_back(x(m)); });
        ticks = {x(1000), x(100)};
    }
    c.setPen(grid, 1, PenStyle::Dot);
    for (int v : verticals) dottedVertical(c, v);
    c.setPen(grid, 1, PenStyle::Solid);
    for (int t : ticks) tick(c, t);
}

// Field labels give the plot top and 80, 60, 40 and 20 percent of it, 50 pixels apart.
// Single-frequency charts get no frequency labels here. The rightmost label moves 35 pixels left
// to fit its MHz prefix.
void drawLabels(Report& report, PlotCanvas& c, uint32_t grid) {
    const double top = report.setup.cell().plotTop;
    c.text(5, 4, fmt::fixed(top, 5, 1), grid);
    c.text(5, 20, "V/m", grid);
    const std::array<std::pair<double, int>, 4> fractions = {
        {{0.8, 50}, {0.6, 100}, {0.4, 150}, {0.2, 200}}};
    for (auto [fraction, y] : fractions) c.text(5, y, fmt::fixed(top * fraction, 5, 1), grid);
    c.text(5, 245, "  0.0", grid);

    if (isSingleFrequency(report.setup.mode())) return;
    const int range = report.setup.values().plotRange;
    const auto label = [&](double f, const char* s, int shift = 0) {
        c.text(frequencyToX(f, range) - shift, 260, s, grid);
    };
    if (range == 0) {
        label(20, "20");
        label(30, "30");
        label(100, "100");
        label(500, "500");
        label(1000, "MHz 1000", 35);
    } else if (range == 1) {
        label(1000, "1000");
        label(1500, "1500");
        label(2000, "2000");
        label(3000, "MHz 3000", 35);
    } else if (range == 2) {
        label(20, "20");
        label(30, "30");
        label(100, "100");
        label(1000, "1000");
        label(3000, "MHz 3000", 35);
    }
}

int preScanY(const PreScanEntry& e) {
    return preScanToY(e.dacLevel, e.rangeCode);
}

} // namespace

// Range 0 at 100 MHz gives 2 * 353.155 - 427.465 = 278.845, so x 279; range 2 at 20 MHz gives
// 32.01, so x 32. An unknown range gives kPlotLeft.
int frequencyToX(double frequency, int plotRange) {
    if (plotRange < 0 || plotRange > 2) return kPlotLeft;
    // Anything below 10 MHz, zero and negatives included, is drawn at 10 so the logarithm stays
    // finite.
    if (!(frequency >= 10)) frequency = 10; // also a frequency that is not a number
    const double l = std::log(frequency) * 0.434294;
    const RangeScale& s = kRangeScales[size_t(plotRange)];
    return clampRound(l * s.a - s.b, kPlotLeft, kPlotRight);
}

// The plot top is 250 pixels above kPlotBottomY: with plot top 10 V/m, level 5 gives h 125. A
// field range outside 1 to 4 gives no position. Plot top 0 with level 0 makes h NaN, which lands
// on the bottom.
std::optional<int> fieldToY(double level, double plotTop, int fieldRange) {
    if (fieldRange < 1 || fieldRange > 4) return std::nullopt;
    const double h = std::clamp(250.0 / plotTop * level, -1e6, 1e6);
    if (std::isnan(h)) return kPlotBottomY;
    return std::clamp(kPlotBottomY - int(fmt::roundEven(h)), kPlotTopY, kPlotBottomY);
}

// Maps the DAC reading onto 0.5 to 10.5, caps the curve at 42 and lowers it by the range code. DAC
// 0 with code 0 gives a = 73, y 243; DAC 65535 gives a about 34.5, y 115.
int preScanToY(uint16_t dacLevel, uint8_t rangeCode) {
    const double v = dacLevel * 10.0 / 65535.0 + 0.5;
    const double a = std::min(35.414 * std::pow(v, -0.9784), 42.0) + 31.0 - rangeCode;
    return clampRound(a * 250.0 / 75.0, kPlotTopY, kPlotBottomY);
}

// An unusable field range shows the error once and returns y 0. A good conversion rearms the flag,
// so each new run of failures reports again.
int fieldToY(Report& report, double level) {
    if (auto y = fieldToY(level, report.setup.cell().plotTop, report.setup.cell().fieldRange)) {
        ReportWrites::of(report).fieldRangeErrorShown = false;
        return *y;
    }
    if (!ReportWrites::of(report).fieldRangeErrorShown) {
        ReportWrites::of(report).fieldRangeErrorShown = true;
        report.sv.op.message(MessageKind::Plain, "Veltrix3 Software Error 1");
    }
    return 0;
}

void drawAxes(Report& report, PlotCanvas& c) {
    const Colours& col = report.setup.settings().colours;
    c.begin(col.border);
    c.setPen(col.grid, 1);
    c.setFill(col.border);
    c.rectangle(1, 1, 660, 282);
    c.setFill(col.screen);
    c.rectangle(kPlotLeft, kPlotTopY, kPlotRight, kPlotBottomY);

    tick(c, 32);
    tick(c, 631);
    c.setPen(col.grid, 1, PenStyle::Dot);
    for (int i = 1; i <= 9; ++i) {
        c.moveTo(32, 4 + 25 * i);
        c.lineTo(631, 4 + 25 * i);
    }
    drawGrid(report, c, col.grid);
    c.setFill(col.border);
    drawLabels(report, c, col.grid);
}

// Standard modes draw one line at the set field from start to finish. Custom modes join the custom
// points. Single frequency draws a full-width line only without auto increase. The pen returns to
// width 1 in every case.
void drawSetPointLine(Report& report, PlotCanvas& c) {
    const TestSetup& s = report.setup.values();
    const int range = s.plotRange;
    c.setPen(report.setup.settings().colours.setpoint, 2);
    switch (report.setup.mode()) {
    case TestMode::Standard:
    case TestMode::PreScanStandard: {
        const int y = fieldToY(report, s.field);
        c.moveTo(frequencyToX(s.startFrequency, range), y);
        c.lineTo(frequencyToX(s.finishFrequency, range), y);
        break;
    }
    case TestMode::Custom:
    case TestMode::PreScanCustom: {
        const auto point = [&](const FrequencyLevel& p) {
            return std::pair{frequencyToX(p.frequency, range), fieldToY(report, p.level)};
        };
        auto [x0, y0] = point(s.customPoints[0]);
        c.moveTo(x0, y0);
        // Each row with a frequency above 0 is joined to the row before it; point 0 only places
        // the pen.
        for (size_t row = 1; row < s.customPoints.size(); ++row) {
            if (!(s.customPoints[row].frequency > 0)) continue;
            auto [xa, ya] = point(s.customPoints[row - 1]);
            auto [xb, yb] = point(s.customPoints[row]);
            c.moveTo(xa, ya);
            c.lineTo(xb, yb);
        }
        break;
    }
    case TestMode::SingleFrequency:
    case TestMode::PreScanSingleFrequency:
        if (!s.useAutoIncrease) {
            const int y = fieldToY(report, s.singleLevel);
            c.moveTo(kPlotLeft, y);
            c.lineTo(kPlotRight, y);
        }
        break;
    default:
        break;
    }
    c.setPen(report.setup.settings().colours.setpoint, 1);
}

// Point 1 only seeds the cursors and places the pen. Later points keep the previous x when their
// frequency is 10 or less, and draw a segment and a status strip only when x has moved right.
void drawScanResult(Report& report, PlotCanvas& c, uint32_t i) {
    if (i < 1 || i >= ResultsTable::kEntries) return;
    const auto& r = report.results.table().entries;
    const Colours& col = report.setup.settings().colours;
    const int range = report.setup.values().plotRange;
    PlotCursors& k = ReportWrites::of(report).cursors;
    if (i == 1) {
        const int x = frequencyToX(r[1].frequency, range);
        k.previousX = k.currentX = x;
        k.currentY = fieldToY(report, r[1].level);
        c.moveTo(x, k.currentY);
        return;
    }
    if (r[i].frequency > 10) k.currentX = frequencyToX(r[i].frequency, range);
    c.setPen(col.achieve, 2);
    // The first point of a scan has no predecessor: its segment starts on itself.
    k.previousY = fieldToY(report, r[i == 1 ? 1 : i - 1].level);
    k.currentY = fieldToY(report, r[i].level);
    c.moveTo(k.previousX, k.previousY);

    if (r[i].eutStatus == 0) k.eutMarkerColour = col.border;
    if (r[i].eutStatus == 1) k.eutMarkerColour = col.eutOk;
    // A fault is held until a strip with width is drawn. So a fault at a point that did not
    // advance x still colours the next strip with eutFail; statuses 0 and 1 set the colour used
    // otherwise.
    if (r[i].eutStatus == 2) k.pendingFault = true;

    if (k.currentX > k.previousX) {
        c.lineTo(k.currentX, k.currentY);
        const uint32_t strip = k.pendingFault ? col.eutFail : k.eutMarkerColour;
        c.setPen(strip, 2);
        c.setFill(strip);
        c.rectangle(k.previousX, 276, k.currentX, 280);
        k.pendingFault = false;
    }
    k.previousX = k.currentX;
    c.setPen(col.achieve, 1);
}

// Keeps its own preScanPreviousY, which redrawPlot seeds from entry 1, but shares previousX and
// currentX with the scan trace.
void drawPreScanPoint(Report& report, PlotCanvas& c, uint32_t i) {
    if (i < 1 || i >= PreScanTable::kEntries) return;
    const auto& p = report.results.preScans().entries;
    const int range = report.setup.values().plotRange;
    PlotCursors& k = ReportWrites::of(report).cursors;
    c.setPen(report.setup.settings().colours.preScan, 2);
    if (i == 1) {
        const int x = frequencyToX(p[1].frequency, range);
        k.previousX = k.currentX = x;
        c.moveTo(x, preScanY(p[1]));
    } else {
        if (p[i].frequency > 10) k.currentX = frequencyToX(p[i].frequency, range);
        k.currentY = preScanY(p[i]);
        c.moveTo(k.previousX, k.preScanPreviousY);
        c.lineTo(k.currentX, k.currentY);
        k.preScanPreviousY = k.currentY;
        k.previousX = k.currentX;
    }
    c.setPen(report.setup.settings().colours.preScan, 1);
}

// Sample i sits at x = i + 32, one pixel per sample. Each sample draws the segment from sample i -
// 1 and a one-sample status strip. The five time labels appear as their samples are drawn.
void drawSingleSample(Report& report, PlotCanvas& c, uint32_t i) {
    if (i < 1 || i >= ResultsTable::kEntries) return;
    const auto& r = report.results.table().entries;
    const Colours& col = report.setup.settings().colours;
    PlotCursors& k = ReportWrites::of(report).cursors;
    if (i == 1) {
        c.moveTo(int(report.results.table().resultNumber) + 32, k.currentY);
    } else {
        k.previousX = int(i) + 31;
        k.currentX = int(i) + 32;
        c.setPen(col.achieve, 1);
        // An entry the chart never filled (the step between two levels of an auto increase,
        // while the new level was being set) holds no reading: the trace leaves a gap there
        // rather than show a field of 0 V/m that was never measured.
        if (r[i - 1].frequency > 0 && r[i].frequency > 0) {
            c.moveTo(k.previousX, fieldToY(report, r[i - 1].level));
            c.lineTo(k.currentX, fieldToY(report, r[i].level));
        }
        const uint32_t strip = r[i].eutStatus == 1   ? col.eutOk
                               : r[i].eutStatus == 2 ? col.eutFail
                                                     : col.border;
        c.setFill(strip);
        c.setPen(strip, 1);
        c.rectangle(k.previousX, 276, k.currentX, 280);
    }
    c.setFill(col.border);
    constexpr std::array<int, 5> labelX = {32, 150, 300, 450, 600};
    for (size_t n = 0; n < labelX.size(); ++n)
        if (kChartLabelSamples[n] == i)
            c.text(labelX[n], 260, ReportWrites::of(report).singleTimeLabels[n], col.grid);
}

void redrawPlot(Report& report, PlotCanvas& c) {
    // Clears a fault left from an earlier pass so it cannot colour the first new strip.
    ReportWrites::of(report).cursors.pendingFault = false;
    drawAxes(report, c);
    drawSetPointLine(report, c);
    const uint32_t n = boundedCount(report.results.table().resultNumber);
    if (isSingleFrequency(report.setup.mode())) {
        // The chart shows resultNumber - 1 samples, and none when resultNumber is 0 or 1.
        const uint32_t samples = report.results.table().resultNumber > 1
                                     ? boundedCount(report.results.table().resultNumber - 1)
                                     : 0;
        for (uint32_t i = 1; i <= samples; ++i) drawSingleSample(report, c, i);
    } else {
        for (uint32_t i = 1; i <= n; ++i) drawScanResult(report, c, i);
    }
    // The pre-scan curve is drawn last, over the trace, for as many points as the results table
    // holds.
    if (ReportWrites::of(report).showPreScan) {
        ReportWrites::of(report).cursors.preScanPreviousY =
            preScanY(report.results.preScans().entries[1]);
        for (uint32_t i = 1; i <= n; ++i) drawPreScanPoint(report, c, i);
    }
}

void labelChartSample(Report& report, uint32_t n, const std::string& now) {
    auto& labels = ReportWrites::of(report).singleTimeLabels;
    // Label k stands under sample kChartLabelSamples[k] and carries the time that sample was
    // taken, so left to right they run oldest to newest. A new chart starts with no old times.
    if (n == 1)
        for (std::string& l : labels) l.clear();
    if (n >= 1 && n <= 3) labels[0] = now;
    for (size_t k = 1; k < kChartLabelSamples.size(); ++k)
        if (n == kChartLabelSamples[k]) labels[k] = now;
    if (n == kChartPoints) {
        // The chart moves left by kChartScroll samples and every time moves with its sample;
        // the last label waits for the sample that will stand under it.
        for (size_t k = 0; k < 3; ++k) labels[k] = labels[k + 1];
        labels[3] = now;
        labels[4].clear();
        labels[5] = now;
    }
}

} // namespace vx
