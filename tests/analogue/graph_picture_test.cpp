/*
 * Checks what drawGraph draws for one channel, either as calls recorded on a RecordingCanvas or as
 * pixels on a white QImage. The colours come from the fixture's setup, and grid(), border(),
 * screen() and kRed name the pixels to look for. A value's y is 360 minus its share of the range
 * times 360, clamped to the plot: limits of 5 and -5 on a -10..10 scale land at y 90 and 270.
 */
#include "analogue_fixture.h"

#include "analogue/graph_drawing.h"
#include "engine/setup/setup_writes.h"

#include <QPainter>

#include <cmath>

namespace vx {
namespace {

class GraphPicture : public AnalogueFixture {
protected:
    // Records the drawing calls, with the default geometry unless another is passed.
    RecordingCanvas record(int channel, const GraphGeometry& g = {}) {
        RecordingCanvas c;
        drawGraph(c, store, channel, g, own(st.setup).settings.colours);
        return c;
    }
    QImage render(int channel, const GraphGeometry& g) {
        // Drawn on white, so pixels the graph leaves untouched read 0xFFFFFF.
        QImage image = whitePicture(g.graphWidth, kGraphHeight);
        {
            // The block ends the canvas before the image is returned.
            ImageCanvas c(image);
            drawGraph(c, store, channel, g, own(st.setup).settings.colours);
        }
        return image;
    }
    // A graph 1198 wide with a plot 1120 wide, the plot width the trace check passes to graphX.
    static constexpr GraphGeometry kFull{1198, 1120, 1200};
};

TEST_F(GraphPicture, TicksAndLabelsOfAnEightyToOneFiftyWindow) {
    store.auxStartFrequency = 80;
    store.auxEndFrequency = 150;
    const RecordingCanvas c = record(0);
    // 50 MHz lies left of the plot: no line, no label. 100 MHz inside; 200 up on the right edge.
    std::vector<int> verticals;
    for (const auto& l : c.lines)
        if (l.x1 == l.x2) verticals.push_back(l.x1);
    // 100 MHz gives one line at 122; the higher ticks past 150 all fall on the right edge at 290.
    EXPECT_EQ(verticals, (std::vector<int>{122, 290, 290, 290, 290, 290, 290, 290}));
    std::vector<std::pair<int, std::string>> bottom;
    for (const auto& t : c.texts)
        if (t.y == 373) bottom.emplace_back(t.x, t.text);
    // The labels of the ticks on the right edge are kept inside the picture's frame.
    EXPECT_EQ(bottom, (std::vector<std::pair<int, std::string>>{{112, "  100"},
                                                                {271, "  200"},
                                                                {271, "  500"},
                                                                {268, " 1000"},
                                                                {5, "   80   MHz"},
                                                                {265, "  150"}}));
    // For channel 0 a "0" text is expected at (50, 10), filled with the screen colour.
    const auto* number = c.find("0");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->x, 50);
    EXPECT_EQ(number->y, 10);
    EXPECT_EQ(number->brush, own(st.setup).settings.colours.screen);
}

TEST_F(GraphPicture, ScaleLabelsFromBottomToTop) {
    store.data.channels[4].scaleMin = -10;
    store.data.channels[4].scaleMax = 10;
    const RecordingCanvas c = record(4);
    std::vector<std::pair<int, std::string>> left;
    for (const auto& t : c.texts)
        if (t.x == 5 && t.y != 373) left.emplace_back(t.y, t.text);
    // The top label comes first, then the rest from the bottom up, 2.0 apart and 36 pixels apart:
    // -10.0 at 355 up to 8.0 at 31.
    EXPECT_EQ(left, (std::vector<std::pair<int, std::string>>{{5, " 10.0"},
                                                              {355, "-10.0"},
                                                              {319, " -8.0"},
                                                              {283, " -6.0"},
                                                              {247, " -4.0"},
                                                              {211, " -2.0"},
                                                              {175, "  0.0"},
                                                              {139, "  2.0"},
                                                              {103, "  4.0"},
                                                              {67, "  6.0"},
                                                              {31, "  8.0"}}));
}

TEST_F(GraphPicture, FrameGridTraceAndLimitLines) {
    AnalogueChannel& ch = store.data.channels[2];
    ch.scaleMin = -10;
    ch.scaleMax = 10;
    ch.upperLimit = 5;
    ch.lowerLimit = -5;
    // The readings swing within 8 either side of 0, inside the -10..10 scale, so the trace is
    // never clamped.
    fill(200, [](int, int i) { return float(8 * std::sin(i * 0.05)); });
    const QImage image = render(2, kFull);
    ASSERT_EQ(image.size(), QSize(1198, 400));
    // The black frame three pixels wide round the border colour; the last row stays white.
    for (QPoint p :
         {QPoint(0, 200), QPoint(2, 200), QPoint(1197, 200), QPoint(600, 0), QPoint(600, 398)})
        EXPECT_EQ(at(image, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
    EXPECT_EQ(at(image, 600, 399), 0xFFFFFFu);
    EXPECT_EQ(at(image, 20, 25), border());
    EXPECT_EQ(at(image, 600, 385), border());
    // The plot area: outlined in the grid colour from (30, 8) to (1149, 367).
    for (QPoint p : {QPoint(30, 200), QPoint(1149, 200), QPoint(600, 8), QPoint(600, 367)})
        EXPECT_EQ(at(image, p.x(), p.y()), grid()) << p.x() << "," << p.y();
    EXPECT_EQ(at(image, 700, 20), screen());
    // Dotted rows every 36 pixels (where the trace does not cross them) and a dotted line at
    // 100 MHz (x 390).
    for (int row = 36; row <= 324; row += 36)
        EXPECT_NEAR(count(image, grid(), 40, row, 139, row) + count(image, kRed, 40, row, 139, row),
                    50, 3)
            << row;
    EXPECT_NEAR(count(image, grid(), 390, 10, 390, 29), 10, 1);
    // The 100 MHz line is one pixel wide.
    EXPECT_EQ(count(image, grid(), 391, 10, 391, 29), 0);
    EXPECT_GT(count(image, grid(), 5, 5, 29, 18), 5); // " 10.0"
    // Limit lines at 5 and -5: y 90 and 270.
    EXPECT_GT(count(image, kBlack, 31, 90, 1148, 90), 1000);
    EXPECT_GT(count(image, kBlack, 31, 270, 1148, 270), 1000);
    // The trace in red through each point.
    for (int i = 1; i <= 200; i += 13) {
        const int x = graphX(store.data.frequency(i), 20, 3000, 1120);
        const int y = graphY(store.data.reading(2, i), 20, -10);
        EXPECT_EQ(at(image, x, y), kRed) << i << " at " << x << "," << y;
    }
}

TEST_F(GraphPicture, NoTraceBelowTwoPoints) {
    // One point draws no red; two points give a line.
    fill(1, [](int, int) { return 0.0f; });
    const QImage image = render(0, GraphGeometry{});
    EXPECT_EQ(count(image, kRed, 0, 0, image.width() - 1, image.height() - 1), 0);
    fill(2, [](int, int) { return 0.0f; });
    EXPECT_GT(count(render(0, GraphGeometry{}), kRed, 0, 0, 297, 399), 200);
}

} // namespace
} // namespace vx
