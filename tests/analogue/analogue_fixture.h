#pragma once

#include "../engine/bench_adapters.h"
#include "analogue/analogue_store.h"
#include "analogue/canvas.h"
#include "analogue/painter_canvas.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/sim_time.h"
#include "view/plot_canvas.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vx {

// Text in the pictures needs an application for its fonts; the window tests need widgets. It
// lives to the end of the program: destroyed among the statics, it would outlive devices Qt has
// already taken down.
inline void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "analogue_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

// What a drawing rule did, for the tests that look at texts and lines rather than pixels.
class RecordingCanvas : public AnalogueCanvas {
public:
    struct Text {
        int x, y;
        std::string text;
        uint32_t colour, brush;
    };
    struct Line {
        int x1, y1, x2, y2;
        uint32_t colour;
        int width;
        LineStyle style;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<std::vector<CanvasPoint>> polylines;
    uint32_t pen = 0, brush = 0, font = 0;
    int width = 1;
    LineStyle style = LineStyle::Solid;

    void setPen(uint32_t c, int w, LineStyle s) override { pen = c, width = w, style = s; }
    void setBrush(uint32_t c) override { brush = c; }
    void setFont(int, uint32_t c, bool) override { font = c; }
    void rectangle(int, int, int, int) override {}
    void line(int x1, int y1, int x2, int y2) override {
        lines.push_back({x1, y1, x2, y2, pen, width, style});
    }
    void polyline(std::span<const CanvasPoint> p) override {
        polylines.emplace_back(p.begin(), p.end());
    }
    void text(int x, int y, const std::string& s) override {
        texts.push_back({x, y, s, font, brush});
    }
    // About what the 8 point font takes: 6 pixels a digit or letter, 4 a minus sign, 3 a blank
    // or a point.
    int textWidth(const std::string& s) const override {
        int w = 0;
        for (char ch : s) w += ch == ' ' || ch == '.' ? 3 : ch == '-' ? 4 : 6;
        return w;
    }

    std::vector<std::string> textsAt(int x) const {
        std::vector<std::string> out;
        for (const Text& t : texts)
            if (t.x == x) out.push_back(t.text);
        return out;
    }
    const Text* find(const std::string& s) const {
        for (const Text& t : texts)
            if (t.text == s) return &t;
        return nullptr;
    }
};

// A station without hardware whose screen colours are all distinct from each other and from
// the black and red of the traces.
class AnalogueFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGuiApplication(); }

    AnalogueFixture() {
        Colours& c = own(st.setup).settings.colours;
        c.border = 0xC0C0C0; // light grey
        c.grid = 0x808000;   // teal
        c.screen = 0xFFFFFF; // white
    }

    // n points from 20 MHz up by equal ratios to 3000 MHz; channel j reads reading(j, i).
    void fill(int n, const std::function<float(int, int)>& reading) {
        for (int i = 1; i <= n; ++i) {
            store.data.channels[0].freq[size_t(i)] =
                float(20 * std::pow(150.0, double(i - 1) / std::max(1, n - 1)));
            for (int j = 0; j < 8; ++j)
                store.data.channels[size_t(j)].value[size_t(i)] = reading(j, i);
        }
        store.data.count = uint16_t(n);
    }

    QRgb rgb(uint32_t colour) const { return colourOf(colour).rgb() & 0xFFFFFF; }
    QRgb border() const { return rgb(st.setup.settings().colours.border); }
    QRgb grid() const { return rgb(st.setup.settings().colours.grid); }
    QRgb screen() const { return rgb(st.setup.settings().colours.screen); }
    static constexpr QRgb kBlack = 0x000000, kRed = 0xFF0000;

    static QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
    // Pixels of a colour over a rectangle (inclusive bounds).
    static int count(const QImage& image, QRgb colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(image, x, y) == colour;
        return n;
    }
    // A colour within r pixels of (x, y): wide pens spread a point by a pixel or two.
    static bool near(const QImage& image, QRgb colour, int x, int y, int r = 1) {
        return count(image, colour, x - r, y - r, x + r, y + r) > 0;
    }

    SimTime time;
    ScriptedOperator op;
    test::BenchAdapters adapters{time};
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    AnalogueStore store;
};

} // namespace vx
