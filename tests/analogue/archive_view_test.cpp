/*
 * Checks the archive view's helpers that need no window: frequency and value mapped to pixels, the
 * whole-hundred grid frequencies, and the button actions. The frequency window is held in an
 * AnalogueStore and the value window in an ArchiveView. Each table gives inputs and the result the
 * helper must produce, so a changed constant or rounding rule fails as a named case. The button
 * tests that need a realistic start call activateArchive first, so the view begins as a showing
 * leaves it.
 */
#include "analogue/archive_view.h"
#include "engine/setup/setup_writes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace vx {
namespace {

// Lowest frequencies of the two synthesiser models, as the window test names them; the window's
// start is this rounded to a whole MHz, 20 or 30.
constexpr float kKX300 = 19.97f, kKX200 = 29.97f;

TEST(ArchiveAxes, FrequencyToX) {
    struct Case {
        float start, end, f;
        int x;
    };
    // The axis is logarithmic from x 50 to 1050: 100 MHz in 20..3000 gives 50 + 1000 * ln(5) /
    // ln(150) = 50 + 321 = 371. Frequencies outside the window clamp to an edge; a reversed or
    // empty window, or a start of 0, gives 0.
    for (const Case& c : std::initializer_list<Case>{
             {20, 3000, 20, 50},
             {20, 3000, 10, 50}, // below the start: the left edge
             {20, 3000, 50, 233},
             {20, 3000, 100, 371},
             {20, 3000, 300, 590},
             {20, 3000, 3000, 1050},
             {20, 3000, 5000, 1050},
             {1000, 1100, 1050, 562},
             {1000, 1100, 10, 50},
             {3000, 20, 100, 0},
             {100, 100, 100, 0},
             {0, 100, 50, 0},
         })
        EXPECT_EQ(archiveX(c.f, c.start, c.end), c.x) << c.start << ".." << c.end << " f " << c.f;
}

TEST(ArchiveAxes, ValueToY) {
    ArchiveView v;
    v.yoffset = -10;
    struct Case {
        float zoom, value;
        int y;
    };
    // With yoffset -10 the axis spans 20 * yzoom from y 615 up to 15: at zoom 0.5, value -5 lies 5
    // of 10 above the bottom, so 615 - 300 = 315.
    for (const Case& c : std::initializer_list<Case>{
             {1, -10, 615},
             {1, 10, 15},
             {1, 0, 315},
             {1, 20, 15},   // clamped
             {1, -30, 615}, // clamped
             // Halves go to the even neighbour: 612.5 and 607.5.
             {0.75f, -9.9375f, 612},
             {0.75f, -9.8125f, 608},
             {2, 10, 315},
             {0.5f, -5, 315},
             {0.5f, 0, 15},
         }) {
        v.yzoom = c.zoom;
        EXPECT_EQ(archiveY(v, c.value), c.y) << c.zoom << " " << c.value;
    }
}

TEST(ArchiveAxes, GridFrequenciesToWholeHundreds) {
    const double from20[] = {0, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000};
    const double from70[] = {100, 400, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000};
    // Each line is start plus i tenths of the window, rounded to a hundred: from 70 the step is
    // 288, so i = 1 gives 358, shown as 400, and i = 10 gives 2950, which goes to the even 3000.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(gridFrequency(20, 3000, i), from20[i]) << i;
        EXPECT_EQ(gridFrequency(70, 2950, i), from70[i]) << i;
    }
    EXPECT_EQ(gridFrequency(1000, 1100, 5), 1000); // 1050: the half goes to the even hundred
}

TEST(ArchiveButtons, FrequencyWindow) {
    struct Case {
        const char* button;
        float start, end, minFrequency;
        float newStart, newEnd;
    };
    ArchiveView view;
    const std::map<std::string, std::function<void(AnalogueStore&, float)>> press = {
        {"Zoom In X", [&](AnalogueStore& s, float) { zoomInX(view, s); }},
        {"Zoom Out X", [&](AnalogueStore& s, float m) { zoomOutX(view, s, m); }},
        {"Pan Left", [](AnalogueStore& s, float m) { panLeft(s, m); }},
        {"Pan Right", [](AnalogueStore& s, float) { panRight(s); }},
    };
    // Zoom In X moves each end 50 MHz inwards and Zoom Out X 50 outwards, between the rounded
    // lowest frequency and 3000; a pan moves the window 500 MHz, and Pan Right against 3000 leaves
    // 2500..3000.
    for (const Case& c : std::initializer_list<Case>{
             {"Zoom In X", 20, 3000, kKX300, 70, 2950},
             // Never narrower than 100 MHz: the window moves up, past 3000 too.
             {"Zoom In X", 1000, 1150, kKX300, 1050, 1150},
             {"Zoom In X", 2950, 3050, kKX300, 3000, 3100},
             {"Zoom Out X", 70, 2950, kKX300, 20, 3000},
             {"Zoom Out X", 40, 2980, kKX300, 20, 3000},
             {"Zoom Out X", 60, 1000, kKX200, 30, 1050},
             {"Pan Left", 20, 3000, kKX300, 20, 530},
             {"Pan Left", 30, 3000, kKX200, 30, 530},
             {"Pan Left", 1000, 2000, kKX300, 500, 1500},
             {"Pan Right", 2000, 2800, kKX300, 2500, 3000},
             {"Pan Right", 500, 1000, kKX300, 1000, 1500},
             {"Pan Right", 20, 3000, kKX300, 2500, 3000},
         }) {
        AnalogueStore s;
        s.auxStartFrequency = c.start;
        s.auxEndFrequency = c.end;
        // Set on each pass so every case starts from the same cursor; zoom presses move it to 50,
        // as the tests below show.
        view.cursorx = 400;
        press.at(c.button)(s, c.minFrequency);
        EXPECT_EQ(s.auxStartFrequency, c.newStart) << c.button << " from " << c.start;
        EXPECT_EQ(s.auxEndFrequency, c.newEnd) << c.button << " from " << c.start;
    }
}

TEST(ArchiveButtons, ActivationAndDefaults) {
    ArchiveView v;
    AnalogueStore s;
    s.auxStartFrequency = 500;
    s.auxEndFrequency = 600;
    v.yzoom = 4;
    v.yspan = 3;
    v.cursorx = 300;
    // A showing puts the window at the lowest frequency rounded (29.97 to 30) up to 3000, the
    // value axis at -10 with a span of 20 and the cursor at 50, but keeps the zoom.
    activateArchive(v, s, kKX200);
    EXPECT_EQ(s.auxStartFrequency, 30);
    EXPECT_EQ(s.auxEndFrequency, 3000);
    EXPECT_EQ(v.yoffset, -10);
    EXPECT_EQ(v.yspan, 20);
    EXPECT_EQ(v.yzoom, 4); // the zoom survives a new showing
    EXPECT_EQ(v.cursorx, 50);
    // Defaults also resets the zoom to 1, and the start follows the model passed in, here 20.
    archiveDefaults(v, s, kKX300);
    EXPECT_EQ(v.yzoom, 1);
    EXPECT_EQ(s.auxStartFrequency, 20);
}

TEST(ArchiveButtons, ValueAxis) {
    ArchiveView v;
    AnalogueStore s;
    activateArchive(v, s, kKX300);
    // At zoom 1 a pan step is 2 and the offset does not go below -12; once zoomInY halves the zoom
    // the step is 1, and thirty steps up from -9 stop at 12 rather than 21.
    panDown(v);
    EXPECT_EQ(v.yoffset, -12);
    panDown(v);
    panDown(v);
    EXPECT_EQ(v.yoffset, -12); // clamped, not -16
    panUp(v);
    EXPECT_EQ(v.yoffset, -10);
    zoomInY(v);
    EXPECT_EQ(v.yzoom, 0.5f);
    panUp(v);
    EXPECT_EQ(v.yoffset, -9);
    for (int i = 0; i < 30; ++i) panUp(v);
    EXPECT_EQ(v.yoffset, 12);
    v.cursorx = 300;
    zoomOutY(v);
    zoomOutY(v);
    EXPECT_EQ(v.yzoom, 2);
    EXPECT_EQ(v.cursorx, 50);
}

// However often the value axis is zoomed, it stays an axis: halving the zoom to 0 or doubling it
// to infinity would leave nothing to divide the axis by.
TEST(ArchiveButtons, ValueZoomStaysAUsableNumber) {
    ArchiveView v;
    v.yoffset = -10;
    // Two hundred halvings would take a float below its smallest value, so the zoom must stay
    // normal; the axis still maps -10 and 10 to its bottom and top rows.
    for (int i = 0; i < 200; ++i) zoomInY(v);
    EXPECT_TRUE(std::isnormal(v.yzoom)) << v.yzoom;
    EXPECT_EQ(archiveY(v, -10), 615);
    EXPECT_EQ(archiveY(v, 10), 15);
    // boxZoom may refuse a box at this zoom, but if it zooms, the zoom it leaves must still be
    // normal.
    EXPECT_TRUE(boxZoom(v, 100, 100, 300, 250) || std::isnormal(v.yzoom));
    EXPECT_TRUE(std::isnormal(v.yzoom));
    // Four hundred doublings would overflow; with a finite, huge zoom even 1e30 sits on the bottom
    // row.
    for (int i = 0; i < 400; ++i) zoomOutY(v);
    EXPECT_TRUE(std::isfinite(v.yzoom)) << v.yzoom;
    EXPECT_EQ(archiveY(v, 1e30f), 615);
    boxZoom(v, 100, 100, 300, 250);
    EXPECT_TRUE(std::isfinite(v.yoffset));
    EXPECT_TRUE(std::isnormal(v.yzoom));
}

TEST(ArchiveBoxZoom, SetsTheValueAxisToTheBoxRows) {
    struct Case {
        float zoom, offset;
        int x0, y0, x1, y1;
        bool zoomed;
        float newZoom, newOffset;
    };
    // The new span is the box's rows over 600 of the old span, 180 / 600 * 20 = 6, a zoom of 0.3;
    // the new bottom is the old one plus the 360 rows below the box, -10 + 12 = 2. The corners may
    // come in either order.
    for (const Case& c : std::initializer_list<Case>{
             // Rows 60..240 of 0..600: the axis from -10 + 12 over 180/600 of 20.
             {1, -10, 100, 100, 300, 250, true, 0.3f, 2},
             {1, -10, 300, 250, 100, 100, true, 0.3f, 2},
             // Both corners in one row: the row below it as well.
             {1, -10, 100, 130, 300, 170, true, 0.1f, 4},
             // The product is rounded to a whole number before the division.
             {1.0f / 1024, -10, 100, 70, 300, 590, true, 480.0f / 600 / 1024, -10 + 1.0f / 600},
             // Too small either way: nothing changes.
             {1, -10, 100, 100, 105, 300, false, 1, -10},
             {1, -10, 100, 100, 300, 105, false, 1, -10},
         }) {
        ArchiveView v;
        v.yzoom = c.zoom;
        v.yoffset = c.offset;
        // The return value says whether it zoomed; when it did not, the zoom and offset must stay
        // as set.
        EXPECT_EQ(boxZoom(v, c.x0, c.y0, c.x1, c.y1), c.zoomed) << c.x0 << "," << c.y0;
        EXPECT_FLOAT_EQ(v.yzoom, c.newZoom) << c.x0 << "," << c.y0;
        EXPECT_FLOAT_EQ(v.yoffset, c.newOffset) << c.x0 << "," << c.y0;
    }
}

} // namespace
} // namespace vx
