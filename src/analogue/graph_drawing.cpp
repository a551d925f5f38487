#include "analogue/graph_drawing.h"

#include "platform/formats.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vx {

namespace {
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr int kFontSize = 8;
} // namespace

void drawGraph(AnalogueCanvas& c, const AnalogueStore& store, int channel,
               const GraphGeometry& geometry, const Colours& colours) {
    const AnalogueChannel& ch = store.data.channels[size_t(channel)];
    const float start = store.auxStartFrequency, end = store.auxEndFrequency;
    const int pw = geometry.plotWidth;
    const int left = kGraphPlotLeft, top = kGraphPlotTop, bottom = kGraphPlotTop + kGraphPlotHeight;
    const auto x = [&](float f) { return graphX(f, start, end, pw); };
    const float range = ch.scaleMax - ch.scaleMin;
    const auto y = [&](float v) { return graphY(v, range, ch.scaleMin); };

    c.setFont(kFontSize, kBlack);
    c.setPen(kBlack, 3);
    c.setBrush(colours.border);
    c.rectangle(1, 1, geometry.graphWidth, 398);
    c.setPen(colours.grid, 1);
    c.setBrush(colours.screen);
    c.rectangle(left, top, left + pw, bottom);
    c.text(50, 10, std::to_string(channel));

    c.setPen(colours.grid, 1, LineStyle::Dot);
    for (int i = 1; i <= 9; ++i) {
        const int row = i * kGraphPlotHeight / 10;
        c.line(left, row, left + pw, row);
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
        if (at <= left) continue;
        if (k < 5) tickLabels.push_back({at - 10, fmt::fixed(kGraphTicks[k], 5, 0)});
        c.line(at, top, at, bottom);
    }

    c.setFont(kFontSize, colours.grid);
    c.setBrush(colours.border);
    c.text(5, 5, fmt::fixed(ch.scaleMax, 5, 1));
    for (int i = 0; i <= 9; ++i) {
        const double value = double(range) * i / 10 + ch.scaleMin;
        c.text(5, kGraphPlotHeight - i * kGraphPlotHeight / 10 - 5, fmt::fixed(value, 5, 1));
    }
    const int labelRow = bottom + 5;
    for (const Label& l : tickLabels) c.text(l.x, labelRow, l.text);
    c.text(5, labelRow, fmt::fixed(start, 5, 0) + "   MHz");
    c.text(pw + 5, labelRow, fmt::fixed(end, 5, 0));

    c.setPen(kBlack, 2);
    for (float limit : {ch.upperLimit, ch.lowerLimit}) c.line(left, y(limit), left + pw, y(limit));

    c.setPen(kRed, 3);
    const int n = std::min<int>(store.data.count, AnalogueChannels::kMaxPoints);
    if (n >= 2) {
        std::vector<CanvasPoint> trace;
        trace.reserve(size_t(n));
        for (int i = 1; i <= n; ++i)
            trace.push_back({x(store.data.frequency(i)), y(store.data.reading(channel, i))});
        c.polyline(trace);
    }
}

} // namespace vx
