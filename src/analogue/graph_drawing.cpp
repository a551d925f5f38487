/*
 * Draws one channel's graph on an AnalogueCanvas: frame, plot area, dotted grid, frequency ticks
 * and labels, scale labels, limit lines and the trace. The scale labels are built and measured
 * first, because the widest of them decides the plot's left edge. Every later x goes through
 * graphX with that edge and the narrowed plot width, and every y through graphY. Later strokes
 * cover earlier ones, so the limit lines and the red trace lie over the grid.
 */
#include "analogue/graph_drawing.h"

#include "platform/formats.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vx {

namespace {
constexpr uint32_t kBlack = 0x000000;
// Colour values keep red in the low byte, so this value is pure red.
constexpr uint32_t kRed = 0x0000FF;
constexpr int kFontSize = 8;
} // namespace

void drawGraph(AnalogueCanvas& c, const AnalogueStore& store, int channel,
               const GraphGeometry& geometry, const Colours& colours) {
    const AnalogueChannel& ch = store.data.channels[size_t(channel)];
    const ChannelScale scale = channelScale(store.data, channel);
    const float start = store.auxStartFrequency, end = store.auxEndFrequency;
    const float range = scale.top - scale.bottom;
    const auto y = [&](float v) { return graphY(v, range, scale.bottom); };

    // The scale's labels stand left of the plot; wide numbers move the plot's left edge right
    // (its right edge stays) rather than run into it.
    std::vector<std::string> scaleLabels;
    // Ten labels run from the bottom upwards in tenths of the range, and the top gets its own
    // label. Example: bottom 0, top 50 gives 0.0, 5.0 ... 45.0, then 50.0.
    for (int i = 0; i <= 9; ++i)
        scaleLabels.push_back(fmt::fixed(double(range) * i / 10 + scale.bottom, 5, 1));
    const std::string topLabel = fmt::fixed(scale.top, 5, 1);
    c.setFont(kFontSize, colours.grid);
    int widest = c.textWidth(topLabel);
    for (const std::string& l : scaleLabels) widest = std::max(widest, c.textWidth(l));
    const int right = kGraphPlotLeft + geometry.plotWidth;
    // The left edge is at least kGraphPlotLeft and at most half the plot width in. Example:
    // plotWidth 260 puts right at 290, so widest 40 gives left 45, and widest 200 is held to 160.
    const int left = std::clamp(5 + widest, kGraphPlotLeft, right - geometry.plotWidth / 2);
    const int pw = right - left;
    const int top = kGraphPlotTop, bottom = kGraphPlotTop + kGraphPlotHeight;
    const auto x = [&](float f) { return graphX(f, start, end, pw, left); };
    // A label is kept inside the picture's frame.
    const auto inside = [&](int at, const std::string& s) {
        return std::max(2, std::min(at, geometry.graphWidth - 3 - c.textWidth(s)));
    };

    c.setFont(kFontSize, kBlack);
    c.setPen(kBlack, 3);
    c.setBrush(colours.border);
    c.rectangle(1, 1, geometry.graphWidth, 398);
    c.setPen(colours.grid, 1);
    c.setBrush(colours.screen);
    c.rectangle(left, top, right, bottom);
    c.text(left + 20, 10, std::to_string(channel));

    c.setPen(colours.grid, 1, LineStyle::Dot);
    for (int i = 1; i <= 9; ++i) {
        // With a plot height of 360 the grid rows fall at y 36, 72 ... 324.
        const int row = i * kGraphPlotHeight / 10;
        c.line(left, row, right, row);
    }
    // A tick at or left of the plot's left edge is left out; one beyond the end lands on the
    // right edge.
    struct Label {
        int x;
        std::string text;
    };
    std::vector<Label> tickLabels;
    for (size_t k = 0; k < kGraphTicks.size(); ++k) {
        const int at = x(kGraphTicks[k]);
        // graphX clamps to the plot, so a tick below the start frequency lands exactly on left and
        // is skipped here.
        if (at <= left) continue;
        // Only the first five ticks get a label, set 10 pixels left of the tick.
        if (k < 5) tickLabels.push_back({at - 10, fmt::fixed(kGraphTicks[k], 5, 0)});
        c.line(at, top, at, bottom);
    }

    c.setFont(kFontSize, colours.grid);
    c.setBrush(colours.border);
    c.text(5, 5, topLabel);
    for (int i = 0; i <= 9; ++i)
        c.text(5, kGraphPlotHeight - i * kGraphPlotHeight / 10 - 5, scaleLabels[size_t(i)]);
    const int labelRow = bottom + 5;
    for (const Label& l : tickLabels) c.text(inside(l.x, l.text), labelRow, l.text);
    c.text(5, labelRow, fmt::fixed(start, 5, 0) + "   MHz");
    const std::string endLabel = fmt::fixed(end, 5, 0);
    // The end frequency label sits near the right edge and is pulled back inside the frame if it
    // is too wide.
    c.text(inside(right - kGraphPlotLeft + 5, endLabel), labelRow, endLabel);

    c.setPen(kBlack, 2);
    for (float limit : {ch.upperLimit, ch.lowerLimit}) c.line(left, y(limit), right, y(limit));

    c.setPen(kRed, 3);
    // The point count is capped at kMaxPoints. Points are numbered from 1, with x taken from the
    // frequency at i and y from the channel's reading at i.
    const int n = std::min<int>(store.data.count, AnalogueChannels::kMaxPoints);
    // A trace needs two points, so with fewer nothing is drawn in red.
    if (n >= 2) {
        std::vector<CanvasPoint> trace;
        trace.reserve(size_t(n));
        for (int i = 1; i <= n; ++i)
            trace.push_back({x(store.data.frequency(i)), y(store.data.reading(channel, i))});
        c.polyline(trace);
    }
}

} // namespace vx
