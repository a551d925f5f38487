#include "analogue/graph_geometry.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace vx {
namespace {

TEST(GraphAxes, FrequencyToX) {
    struct Case {
        float start, end;
        int plotWidth;
        float f;
        int x;
    };
    for (const Case& c : std::initializer_list<Case>{
             // The window's ends at the plot's edges, on each graph width.
             {20, 3000, 260, 20, 30},
             {20, 3000, 260, 3000, 290},
             {20, 3000, 520, 3000, 550},
             {20, 3000, 1120, 3000, 1150},
             {20, 3000, 260, 100, 114},
             {20, 3000, 520, 100, 197},
             {20, 3000, 1120, 1000, 904},
             // Below the start at the left edge, beyond the end at the right edge.
             {20, 3000, 260, 15, 30},
             {20, 3000, 260, 4000, 290},
             // Below 10 MHz counts as 10 MHz.
             {5, 3000, 260, 2, graphX(10, 5, 3000, 260)},
             {80, 150, 260, 100, 122},
             {80, 150, 260, 200, 290},
             // An empty or reversed window, or no start, puts everything at 0.
             {200, 200, 260, 200, 0},
             {3000, 20, 260, 100, 0},
             {0, 3000, 260, 100, 0},
         }) {
        EXPECT_EQ(graphX(c.f, c.start, c.end, c.plotWidth), c.x)
            << c.start << ".." << c.end << " w " << c.plotWidth << " f " << c.f;
    }
    EXPECT_GT(graphX(2, 5, 3000, 260), 30); // 10 MHz lies inside a window from 5 MHz
}

TEST(GraphAxes, ValueToY) {
    struct Case {
        float v, range, bottom;
        int y;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 10, 0, 360}, // the bottom value 360, not the plot's bottom edge
             {10, 10, 0, 8},  // clamped to the plot's top
             {5, 10, 0, 180},
             {-5, 10, -10, 180},
             {-20, 10, 0, 368}, // clamped to the plot's bottom edge
             {0.5f, 360, 0, 360},
             // No scale: the top edge.
             {0, 0, 0, 8},
             {123, 0, 0, 8},
             {5, -1, 0, 8},
         })
        EXPECT_EQ(graphY(c.v, c.range, c.bottom), c.y) << c.v << " " << c.range << " " << c.bottom;
}

// The graphs' places for each number of channels checked: mask, geometry, then each checked
// channel's box (left, top, width) and label place (or none).
TEST(GraphLayout, PlacesForEachNumberOfChannels) {
    using Box = GraphLayout::Box;
    using Place = GraphLayout::Place;
    const GraphGeometry narrow{298, 260, 300}, half{598, 520, 600}, full{1198, 1120, 1200};
    struct Case {
        uint8_t mask;
        GraphGeometry geometry;
        std::vector<std::pair<int, Box>> boxes;
        std::vector<std::pair<int, Place>> labels;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0b00000001, full, {{0, {12, 4, 1200}}}, {}},
             {0b00100100, full, {{2, {12, 4, 1200}}, {5, {12, 452, 1200}}}, {}},
             {0b00010110,
              half,
              {{1, {12, 4, 600}}, {2, {636, 4, 600}}, {4, {12, 452, 600}}},
              {{1, {12, 416}}, {2, {636, 416}}, {4, {12, 864}}}},
             {0b11000011,
              half,
              {{0, {12, 4, 600}}, {1, {636, 4, 600}}, {6, {12, 452, 600}}, {7, {636, 452, 600}}},
              {{0, {12, 416}}, {1, {636, 416}}, {6, {12, 864}}, {7, {636, 864}}}},
         }) {
        const GraphLayout l = layoutGraphs(c.mask, narrow);
        EXPECT_EQ(l.geometry, c.geometry) << int(c.mask);
        int moved = 0, labelled = 0;
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(l.shown[size_t(j)], (c.mask >> j & 1) != 0) << int(c.mask) << " " << j;
            moved += l.box[size_t(j)].has_value();
            labelled += l.label[size_t(j)].has_value();
        }
        EXPECT_EQ(moved, int(c.boxes.size())) << int(c.mask);
        EXPECT_EQ(labelled, int(c.labels.size())) << int(c.mask);
        for (const auto& [j, box] : c.boxes)
            EXPECT_EQ(l.box[size_t(j)], box) << int(c.mask) << " " << j;
        for (const auto& [j, place] : c.labels)
            EXPECT_EQ(l.label[size_t(j)], place) << int(c.mask) << " " << j;
    }
}

TEST(GraphLayout, FiveOrMoreUseTheFixedGridForEveryBox) {
    for (uint8_t mask : {uint8_t(0b00011111), uint8_t(0b11101010), uint8_t(0xFF)}) {
        const GraphLayout l = layoutGraphs(mask, GraphGeometry{1198, 1120, 1200});
        EXPECT_EQ(l.geometry, (GraphGeometry{298, 260, 300}));
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(l.box[size_t(j)],
                      (GraphLayout::Box{12 + 312 * (j % 4), j < 4 ? 4 : 452, 300}));
            EXPECT_EQ(l.label[size_t(j)],
                      (GraphLayout::Place{12 + 312 * (j % 4), j < 4 ? 416 : 864}));
        }
    }
}

TEST(GraphLayout, NoChannelMovesNothing) {
    const GraphGeometry half{598, 520, 600};
    const GraphLayout l = layoutGraphs(0, half);
    EXPECT_EQ(l.geometry, half);
    for (int j = 0; j < 8; ++j) {
        EXPECT_FALSE(l.shown[size_t(j)]);
        EXPECT_FALSE(l.box[size_t(j)]);
        EXPECT_FALSE(l.label[size_t(j)]);
    }
}

} // namespace
} // namespace vx
