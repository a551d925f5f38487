/*
 * Paints the archive picture on an AnalogueCanvas. drawArchiveFrame fills the border and plot
 * area, draws dotted grid rows and frequency lines, and labels both axes; drawArchiveTrace then
 * draws one channel's name, readings and limit lines over the frame. Both map frequencies with
 * archiveX over the store's shared frequency window and values with archiveY over the view, so the
 * labels and the trace line up. The frame must be drawn first, because its fill covers whatever
 * the canvas held.
 */
#include "analogue/archive_drawing.h"

#include "platform/formats.h"

#include <algorithm>
#include <vector>

namespace vx {

namespace {
constexpr uint32_t kBlack = 0x000000;
// A frequency whose x falls left of this has no grid line and no label (only an empty window
// places frequencies there).
constexpr int kTickMinX = 30;
constexpr int kLabelRow = 620;
} // namespace

void drawArchiveFrame(AnalogueCanvas& c, const AnalogueStore& store, const ArchiveView& view,
                      const Colours& colours) {
    const float start = store.auxStartFrequency, end = store.auxEndFrequency;
    // Frequency in MHz to canvas x. An empty or reversed window gives 0, which kTickMinX then
    // hides.
    const auto x = [&](double f) { return archiveX(float(f), start, end); };

    c.setFont(8, kBlack);
    c.setPen(colours.border, 1);
    c.setBrush(colours.border);
    // The whole canvas is filled with the border colour, then the plot area is drawn in the screen
    // colour with a grid-coloured pen 3 wide.
    c.rectangle(0, 0, kArchiveWidth, kArchiveHeight);
    c.setPen(colours.grid, 3);
    c.setFont(8, colours.grid);
    c.setBrush(colours.screen);
    c.rectangle(kArchiveLeft, kArchiveTop, kArchiveRight, kArchiveBottom);

    c.setPen(colours.grid, 1, LineStyle::Dot);
    for (int i = 1; i <= 9; ++i) {
        // Nine rows 60 pixels apart: i = 1 at y 75 up to i = 9 at y 555.
        const int row = i * 600 / 10 + kArchiveTop;
        c.line(kArchiveLeft, row, kArchiveRight, row);
    }
    // 50, 100 and 200 MHz get lines in addition to the grid. One below the window's start maps to
    // the left edge (x 50), so it is still drawn and labelled there.
    static constexpr float kFixed[] = {50, 100, 200};
    const auto vertical = [&](int at) {
        if (at > kTickMinX) c.line(at, kArchiveTop, at, kArchiveBottom);
    };
    for (float f : kFixed) vertical(x(f));
    // Lines for grid frequencies 1..9 only; the labels below also cover 0 and 10.
    for (int i = 1; i <= 9; ++i) vertical(x(gridFrequency(start, end, i)));

    c.setFont(8, colours.grid);
    c.setBrush(colours.border);
    for (float f : kFixed)
        if (const int at = x(f); at > kTickMinX) c.text(at, kLabelRow, fmt::fixed(f, 5, 0));
    for (int i = 0; i <= 10; ++i) {
        const double g = gridFrequency(start, end, i);
        // Grid labels sit 10 pixels left of their line, while the fixed frequencies' labels start
        // at the line.
        if (const int at = x(g); at > kTickMinX) c.text(at - 10, kLabelRow, fmt::fixed(g, 5, 0));
    }
    // Y labels with offset -10 and span 20: y 5 shows 10, y 595 shows -10, and y 55 shows 8,
    // stepping by tenths of the span every 60 pixels.
    const double span = double(view.yzoom) * view.yspan;
    c.text(5, 5, fmt::fixed(span + view.yoffset, 5, 1));
    for (int i = 0; i <= 9; ++i)
        c.text(5, 595 - 60 * i, fmt::fixed(i * span / 10 + view.yoffset, 5, 1));
    c.text(5, kLabelRow, fmt::fixed(start, 5, 0) + "   MHz");
    c.setPen(colours.grid, 1);
    c.setBrush(colours.border);
}

void drawArchiveTrace(AnalogueCanvas& c, const AnalogueStore& store, const ArchiveView& view,
                      int channel, const Colours& colours) {
    const AnalogueChannel& ch = store.data.channels[size_t(channel)];
    const float start = store.auxStartFrequency, end = store.auxEndFrequency;
    c.setPen(kBlack, 2);
    c.setBrush(colours.screen);
    c.setFont(10, kBlack);
    // The channel's name goes near the plot's top-left corner, in 10-point black.
    c.text(70, 20, channelName(store.data, channel));

    const int n = std::min<int>(store.data.count, AnalogueChannels::kMaxPoints);
    // With fewer than two points there is no trace, but the limit lines are still drawn.
    if (n >= 2) {
        std::vector<CanvasPoint> trace;
        trace.reserve(size_t(n));
        for (int i = 1; i <= n; ++i)
            trace.push_back({archiveX(store.data.frequency(i), start, end),
                             archiveY(view, store.data.reading(channel, i))});
        c.polyline(trace);
    }
    // Each limit is a horizontal line across the plot; archiveY clamps a limit out of view to the
    // top or bottom edge.
    for (float limit : {ch.upperLimit, ch.lowerLimit}) {
        const int y = archiveY(view, limit);
        c.line(kArchiveLeft, y, kArchiveRight, y);
    }
}

} // namespace vx
