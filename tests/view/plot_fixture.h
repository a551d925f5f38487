#pragma once

#include "engine/report/report_actions.h"
#include "engine/report/report_plot.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/sim_time.h"
#include "view/plot_canvas.h"
#include "view/plot_view.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <initializer_list>

namespace vx {

// Text in the image needs an application for its fonts; the widget tests need widgets.
inline void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "plot_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

struct PlottedResult {
    float frequency;
    double level;
    uint16_t eut;
};

// A station without hardware, field range 1 (plot top 25 V/m), colours all distinct.
class PlotFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGuiApplication(); }

    PlotFixture() {
        Colours& c = own(st.setup).settings.colours;
        c.border = 0xC0C0C0;
        c.grid = 0x000000;
        c.screen = 0xFFFFFF;
        c.achieve = 0xFF0000;  // blue
        c.setpoint = 0x0000FF; // red
        c.eutOk = 0x00FF00;    // green
        c.eutFail = 0x00FFFF;  // yellow
        c.preScan = 0x008000;  // dark green
        own(st.setup).cell.fieldRange = 1;
        own(st.setup).cell.plotTop = 25;
        own(st.setup).mode = TestMode::Standard;
        own(st.setup).values.plotRange = 0;
        own(st.setup).values.field = 10;
        own(st.setup).values.startFrequency = 80;
        own(st.setup).values.finishFrequency = 1000;
    }

    // Results 1..n; resultNumber points at the last one, as after a finished scan.
    void fill(std::initializer_list<PlottedResult> rs) {
        uint32_t i = 0;
        for (const PlottedResult& r : rs)
            own(st.results).table.entries[++i] = {r.frequency, r.level, r.eut};
        own(st.results).table.resultNumber = i;
    }

    const QImage& render() { return plot.redraw(st); }

    QRgb at(int x, int y) { return plot.image().pixel(x, y) & 0xFFFFFF; }
    static QRgb rgb(uint32_t colour) { return colourOf(colour).rgb() & 0xFFFFFF; }
    QRgb achieve() const { return rgb(st.setup.settings().colours.achieve); }
    QRgb ok() const { return rgb(st.setup.settings().colours.eutOk); }
    QRgb fail() const { return rgb(st.setup.settings().colours.eutFail); }
    QRgb border() const { return rgb(st.setup.settings().colours.border); }
    QRgb setpoint() const { return rgb(st.setup.settings().colours.setpoint); }

    // Count of pixels in a colour over a rectangle (inclusive bounds).
    int count(QRgb colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
        return n;
    }

    SimTime time;
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
    ResultsPlot plot;
};

} // namespace vx
