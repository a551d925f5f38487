/*
 * Pure mappings from frequency and value to pixels, and the placement of the eight graphs for a
 * mask of checked channels, which the graph window only applies.
 */
#include "analogue/graph_geometry.h"

#include "platform/formats.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {

namespace {
// The common logarithm as the axes have always computed it.
double lg(double v) {
    // 0.434294 is the common logarithm of e, so this gives log10 to about six digits.
    return std::log(v) * 0.434294;
}

constexpr int kTopRow = 4, kBottomRow = 452;
constexpr int kTopLabelRow = 416, kBottomLabelRow = 864;
} // namespace

int graphX(float frequency, float start, float end, int plotWidth, int plotLeft) {
    // The negated tests also send NaN bounds to the early return of 0.
    if (!(end - start > 0) || !(start > 0)) return 0;
    // s is pixels per decade. Example: start 80, end 150, width 260: lg(1.875) is about 0.273, so
    // s is about 952. Then 100 MHz gives 952 × (2 − 1.903), about 92, plus plotLeft 30 is x 122.
    const float s = float(plotWidth / lg(double(end) / double(start)));
    const float startAt = float(lg(start) * s);
    double e = s * lg(std::max(double(frequency), 10.0)) - startAt;
    e = std::clamp(e, 0.0, double(plotWidth));
    return int(fmt::roundEven(e)) + plotLeft;
}

int graphY(float value, float range, float bottom) {
    if (!(range > 0)) return kGraphPlotTop;
    // Example: bottom 0, range 50, value 25 gives 360 − 180 = y 180, after which the result is
    // clamped to 8..368.
    double y = kGraphPlotHeight - (double(value) - bottom) * kGraphPlotHeight / range;
    y = std::clamp(y, double(kGraphPlotTop), double(kGraphPlotTop + kGraphPlotHeight));
    return int(fmt::roundEven(y));
}

GraphLayout::Box gridBox(int channel) {
    // Column is channel % 4, at x 12, 324, 636 or 948; channels 0 to 3 take the top row.
    return {12 + 312 * (channel % 4), channel < 4 ? kTopRow : kBottomRow, 300};
}

GraphLayout::Place gridLabel(int channel) {
    return {12 + 312 * (channel % 4), channel < 4 ? kTopLabelRow : kBottomLabelRow};
}

GraphLayout layoutGraphs(uint8_t graphMask, const GraphGeometry& current) {
    GraphLayout out;
    out.geometry = current;
    std::vector<int> checked;
    for (int j = 0; j < kGraphChannels; ++j) {
        out.shown[size_t(j)] = (graphMask >> j & 1) != 0;
        if (out.shown[size_t(j)]) checked.push_back(j);
    }
    const size_t n = checked.size();
    if (n == 0) return out;
    if (n <= 2) {
        // With one or two graphs no label place is set, so labels keep their previous places.
        out.geometry = {1198, 1120, 1200};
        out.box[size_t(checked[0])] = GraphLayout::Box{12, kTopRow, 1200};
        if (n == 2) out.box[size_t(checked[1])] = GraphLayout::Box{12, kBottomRow, 1200};
    } else if (n <= 4) {
        out.geometry = {598, 520, 600};
        static constexpr GraphLayout::Place kQuarters[] = {
            {12, kTopRow}, {636, kTopRow}, {12, kBottomRow}, {636, kBottomRow}};
        for (size_t k = 0; k < n; ++k) {
            const GraphLayout::Place at = kQuarters[k];
            out.box[size_t(checked[k])] = GraphLayout::Box{at.left, at.top, 600};
            out.label[size_t(checked[k])] =
                GraphLayout::Place{at.left, at.top == kTopRow ? kTopLabelRow : kBottomLabelRow};
        }
    } else {
        out.geometry = {298, 260, 300};
        // The five-to-eight grid places all eight channels whether checked or not; shown decides
        // which are visible.
        for (int j = 0; j < kGraphChannels; ++j) {
            out.box[size_t(j)] = gridBox(j);
            out.label[size_t(j)] = gridLabel(j);
        }
    }
    return out;
}

} // namespace vx
