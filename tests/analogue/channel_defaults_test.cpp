/*
 * Checks channelScale, which takes a channel's value range from its readings when none is set, and
 * channelName, and the graphs drawn from a real sample file. Readings sit at indices 1 to count,
 * so the tables write value[i + 1]. The tests that use the fixture draw onto a RecordingCanvas and
 * check the recorded texts, lines and polylines rather than pixels; the scale labels are the texts
 * at x 5, apart from the frequency row at y 373.
 */
#include "analogue_fixture.h"

#include "analogue/graph_drawing.h"

#include <cmath>
#include <limits>

namespace vx {
namespace {

// One table row: the readings for channel 3, the scale set on it, and the scale channelScale must
// return.
struct ScaleCase {
    const char* what;
    std::vector<float> readings;
    float setBottom, setTop;
    ChannelScale expected;
};

TEST(ChannelScale, FromTheReadingsWhenNoneIsSetAndAsSetOtherwise) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A scale whose bottom and top are both 0 counts as not set. From readings, the range is
    // widened by a twentieth at each end: 2..6 spans 4, so 1.8..6.2. A constant is widened by a
    // tenth of its size, 1.2 by 0.12 and -5 by 0.5, and zeros by 1.
    const ScaleCase cases[] = {
        {"a twentieth of the range either side", {2, 6, 4}, 0, 0, {1.8f, 6.2f, true}},
        {"negative readings", {-7.5f, -4.5f}, 0, 0, {-7.65f, -4.35f, true}},
        {"a constant gets a tenth of itself", {1.2f, 1.2f}, 0, 0, {1.08f, 1.32f, true}},
        {"a constant below 0", {-5, -5}, 0, 0, {-5.5f, -4.5f, true}},
        {"zeros get 1.0 either side", {0, 0, 0}, 0, 0, {-1, 1, true}},
        {"no points", {}, 0, 0, {-1, 1, true}},
        {"a reading that is not a number is passed over", {1, nan, 3}, 0, 0, {0.9f, 3.1f, true}},
        {"equal bottom and top other than 0 are no scale", {2, 6}, 5, 5, {1.8f, 6.2f, true}},
        {"a scale set is kept", {2, 6}, 0, 10, {0, 10, false}},
        {"even one the readings leave", {200, 600}, -1, 1, {-1, 1, false}},
        {"and one upside down", {2, 6}, 10, 0, {10, 0, false}},
    };
    for (const ScaleCase& c : cases) {
        AnalogueChannels data;
        data.count = uint16_t(c.readings.size());
        for (size_t i = 0; i < c.readings.size(); ++i)
            data.channels[3].value[i + 1] = c.readings[i];
        data.channels[3].scaleMin = c.setBottom;
        data.channels[3].scaleMax = c.setTop;
        const ChannelScale s = channelScale(data, 3);
        EXPECT_NEAR(s.bottom, c.expected.bottom, 1e-5) << c.what;
        EXPECT_NEAR(s.top, c.expected.top, 1e-5) << c.what;
        EXPECT_EQ(s.fromReadings, c.expected.fromReadings) << c.what;
    }
}

TEST(ChannelScale, OnlyThePointsHeldCount) {
    AnalogueChannels data;
    for (int i = 1; i <= 5; ++i) data.channels[0].value[size_t(i)] = float(i);
    data.channels[0].value[6] = 1000; // left from an earlier, longer file
    data.count = 5;
    // Points 1..5 span 4, so the scale is 0.8..5.2; the 1000 beyond count is ignored.
    EXPECT_EQ(channelScale(data, 0), (ChannelScale{0.8f, 5.2f, true}));
}

TEST(ChannelName, ChanAndTheNumberWhereNoNameIsSet) {
    AnalogueChannels data;
    data.channels[5].name = "Forward power";
    EXPECT_EQ(channelName(data, 0), "chan 0");
    EXPECT_EQ(channelName(data, 5), "Forward power");
    EXPECT_EQ(channelName(data, 7), "chan 7");
}

// The README's sample file: every channel's graph has a scale of its own readings, with labels
// that say so, and a trace that uses the plot's height.
class SampleFileGraphs : public AnalogueFixture {};

TEST_F(SampleFileGraphs, TracesSpanThePlotAndLabelsReadTheData) {
    // The sample is read with ';' between fields.
    const std::string sample = std::string(VELTRIX_TEST_DATA) + "/../../data/virtual-analogue.TXT";
    ASSERT_EQ(openAnalogueValues(store, sample, ';'), "");
    ASSERT_GT(store.data.count, 100);
    for (int channel = 0; channel < 4; ++channel) {
        RecordingCanvas c;
        drawGraph(c, store, channel, GraphGeometry{}, own(st.setup).settings.colours);
        std::vector<std::string> scaleLabels;
        for (const auto& t : c.texts)
            if (t.x == 5 && t.y != 373) scaleLabels.push_back(t.text);
        ASSERT_EQ(scaleLabels.size(), 11u);
        // The labels come from the data, so the bottom and top labels differ.
        EXPECT_NE(scaleLabels.front(), scaleLabels.back()) << channel;
        ASSERT_EQ(c.polylines.size(), 1u);
        // Each starts at the opposite edge, so the loop finds the trace's smallest and largest y.
        int low = kGraphPlotTop + kGraphPlotHeight, high = kGraphPlotTop;
        for (const CanvasPoint& p : c.polylines[0]) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // A twentieth either side: the trace reaches within 10% of each edge, never onto it.
        EXPECT_GT(low, kGraphPlotTop) << channel;
        EXPECT_LT(low, kGraphPlotTop + kGraphPlotHeight / 10) << channel;
        EXPECT_LT(high, kGraphPlotTop + kGraphPlotHeight) << channel;
        EXPECT_GT(high, kGraphPlotTop + kGraphPlotHeight * 9 / 10) << channel;
    }
}

// Labels stay inside the picture and clear of the plot whatever the numbers and the width.
TEST_F(SampleFileGraphs, AxisLabelsFitThePicture) {
    struct Case {
        const char* what;
        float bottom, top, start, end;
    };
    const Case cases[] = {
        {"plain", -10, 10, 20, 3000},
        {"wide numbers", -123456.7f, 987654.3f, 20, 3000},
        {"ticks piling on the right edge", 0, 1, 80, 150},
    };
    fill(50, [](int, int i) { return float(i); });
    for (const GraphGeometry g : {GraphGeometry{298, 260, 300}, GraphGeometry{598, 520, 600},
                                  GraphGeometry{1198, 1120, 1200}})
        for (const Case& k : cases) {
            store.data.channels[1].scaleMin = k.bottom;
            store.data.channels[1].scaleMax = k.top;
            store.auxStartFrequency = k.start;
            store.auxEndFrequency = k.end;
            RecordingCanvas c;
            drawGraph(c, store, 1, g, own(st.setup).settings.colours);
            // The plot area's left edge is where its dotted rows begin.
            int plotLeft = 0;
            for (const auto& l : c.lines)
                if (l.y1 == l.y2 && l.style == LineStyle::Dot) plotLeft = l.x1;
            ASSERT_GE(plotLeft, kGraphPlotLeft);
            for (const auto& t : c.texts) {
                // The text's right end uses the width the canvas measures for it.
                const int right = t.x + c.textWidth(t.text);
                EXPECT_GE(t.x, 2) << k.what << " " << t.text;
                EXPECT_LE(right, g.graphWidth - 3)
                    << k.what << " " << g.graphWidth << " " << t.text;
                // Scale labels end before the plot begins.
                if (t.x == 5 && t.y < kGraphPlotTop + kGraphPlotHeight) {
                    EXPECT_LE(right, plotLeft) << k.what << " " << t.text;
                }
            }
        }
}

} // namespace
} // namespace vx
