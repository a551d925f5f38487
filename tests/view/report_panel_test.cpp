/*
 * Builds a real report panel on Qt widgets and checks that painting, button and radio clicks and
 * observer callbacks reach it. The fixture parents every widget to one window, wires the box's
 * paint to the panel, routes control notifications to reflect and plot notifications to
 * updatePlot, and attaches the observer only after that wiring. Tests compare the grabbed widget
 * with the panel's plot image, masking off alpha.
 */
#include "../engine/observer_fixture.h"
#include "view/report_panel.h"

#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "plot_fixture.h"

#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <functional>

namespace vx {
namespace {

// Stands in for the main window's paint box: its paint hands the painter on.
class Box : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A paint before the handler is set draws nothing.
        if (onPaint) onPaint(p);
    }
};

class ReportPanelWidgetsTest : public PlotFixture {
protected:
    ReportPanelWidgetsTest() {
        // Every widget has the window as parent, so Qt deletes them with it and the raw pointers
        // need no cleanup.
        box = new Box(&window);
        // Large enough for the 660 × 284 plot image drawn one pixel in from the box's corner.
        box->setGeometry(8, 32, 665, 284);
        reportResultsButton = new QPushButton("REPORT RESULTS", &window);
        plotPreScanButton = new QPushButton("Plot Pre-Scan", &window);
        for (auto*& r : radio) r = new QRadioButton(&window);
        radio[0]->setChecked(true);
        panel = std::make_unique<ReportPanel>(st, ReportPanelWidgets{box, reportResultsButton,
                                                                     plotPreScanButton, radio[0],
                                                                     radio[1], radio[2]});
        // The lambdas call through panel, which is built on the line above, so no callback can
        // find it null.
        box->onPaint = [this](QPainter& p) { panel->paint(p); };
        observer.onControls = [this] { panel->reflect(); };
        observer.onPlot = [this] { panel->updatePlot(); };
        // Attached last, once every callback it can trigger is in place.
        st.setObserver(&observer);
        window.resize(700, 330);
        window.show();
    }

    QWidget window;
    Box* box;
    QPushButton *reportResultsButton, *plotPreScanButton;
    QRadioButton* radio[3];
    std::unique_ptr<ReportPanel> panel;
    test::CountingObserver observer;
};

TEST_F(ReportPanelWidgetsTest, PaintBoxShowsThePlotAtOneOne) {
    fill({{100, 10, 1}, {500, 10, 1}});
    const QImage shown = box->grab().toImage();
    const QImage& plotImage = panel->plot().image();
    // Each sampled plot pixel is found one pixel right and down in the grabbed box; the low 24
    // bits drop the alpha channel.
    for (QPoint p : {QPoint(2, 2), QPoint(300, 154), QPoint(400, 277), QPoint(33, 5)})
        EXPECT_EQ(shown.pixel(p + QPoint(1, 1)) & 0xFFFFFF, plotImage.pixel(p) & 0xFFFFFF) << p.x();
    // Results with a status of 1 show in the ok colour in the row at y 277.
    EXPECT_EQ(plotImage.pixel(400, 277) & 0xFFFFFF, ok());
}

TEST_F(ReportPanelWidgetsTest, ControlsReachTheirActions) {
    radio[2]->click();
    EXPECT_EQ(own(st.setup).values.plotRange, 2);
    radio[1]->click();
    EXPECT_EQ(own(st.setup).values.plotRange, 1);

    own(st.setup).panels.testTypeEnabled = true;
    own(st.setup).panels.plotRangeIndex = 0;
    reportResultsButton->click();
    EXPECT_EQ(own(st.setup).values.plotRange, 0);
    EXPECT_TRUE(own(st.setup).panels.reportPanelVisible);
    // The repaint after the click runs reflect, which checks the button for range 0.
    EXPECT_TRUE(radio[0]->isChecked());

    // "Plot Pre-Scan" redraws at once: the curve is in the image before any paint is asked for.
    fill({{100, 0, 0}, {1000, 0, 0}});
    own(st.results).preScans.entries[1] = {100, 0, 0};
    own(st.results).preScans.entries[2] = {1000, 0, 0};
    plotPreScanButton->click();
    EXPECT_TRUE(st.report.state().showPreScan);
    // x 500 lies between 279 and 632, so the flat curve at y 243 passes through it.
    EXPECT_EQ(panel->plot().image().pixel(500, 243) & 0xFFFFFF,
              rgb(own(st.setup).settings.colours.preScan));
}

TEST_F(ReportPanelWidgetsTest, RadioButtonsFollowThePlotRange) {
    for (int range : {1, 2, 0}) {
        own(st.setup).values.plotRange = uint8_t(range);
        panel->reflect();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(radio[i]->isChecked(), i == range) << range;
    }
    own(st.setup).values.plotRange = 9; // a settings file may hold any value up to 255
    panel->reflect();
    // With a range that no button stands for, none is left checked.
    for (auto* r : radio) EXPECT_FALSE(r->isChecked());
}

TEST_F(ReportPanelWidgetsTest, UpdateOrRepaintWhileHiddenStillRebuildsTheImage) {
    // The plot report prints the image: a change made while the panel is hidden is in it.
    window.hide();
    fill({{100, 10, 2}, {500, 10, 2}});
    panel->updatePlot();
    // A status of 2 shows in the fail colour, read straight from the image with no paint asked
    // for.
    EXPECT_EQ(panel->plot().image().pixel(400, 277) & 0xFFFFFF, fail());
    fill({{100, 10, 1}, {500, 10, 1}});
    panel->repaint();
    EXPECT_EQ(panel->plot().image().pixel(400, 277) & 0xFFFFFF, ok());
}

} // namespace
} // namespace vx
