// The results plot as the main window shows it on screen: every repaint of the window redraws it
// from the current results, setup and range, so a new run, Display > Clear and the range buttons
// show at once, not with the next step of a run.
#include "../engine/run_fixture.h"
#include "engine/station.h"
#include "window_fixture.h"

#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/report/report_plot.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "view/plot_canvas.h"
#include "view/plot_view.h"

#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace vx::testing {
namespace {

class WindowPlot : public ::testing::Test {
protected:
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    vx::test::RunBench bench;
    std::unique_ptr<MainWindow> screen = std::make_unique<MainWindow>(bench.st());

    void SetUp() override {
        own(bench.st().lifecycle).startupTimer->setEnabled(false);
        bench.standard("100", "400", "20", "3", "3");
        own(bench.st().run).display.runEnabled = own(bench.st().run).display.reportResultsEnabled =
            true;
        screen->show();
        screen->refreshFromState();
        screen->reportResultsButton->click(); // REPORT RESULTS: the plot in view
        QCoreApplication::processEvents();
    }

    // The part of the plot image the paint box shows: the image sits at (1, 1) of a box as high
    // as the image, so its last row is cut off.
    static QRect visible() { return QRect(0, 0, kPlotWidth, kPlotHeight - 1); }
    // The plot as it is on screen now: what the window last painted, without asking for a paint.
    QImage shown() {
        const QImage window = screen->screen()->grabWindow(screen->winId()).toImage();
        const QPoint at = screen->resultsPlotBox->mapTo(screen.get(), QPoint(1, 1));
        return window.copy(visible().translated(at)).convertToFormat(QImage::Format_RGB32);
    }
    // The plot the station's results, setup and range give.
    QImage current() {
        ResultsPlot plot;
        return plot.redraw(bench.st()).copy(visible()).convertToFormat(QImage::Format_RGB32);
    }
    // Pixels of the levels-reached line inside the plot area.
    int curvePixels(const QImage& image) {
        const QRgb achieve =
            colourOf(own(bench.st().setup).settings.colours.achieve).rgb() & 0xFFFFFF;
        int n = 0;
        for (int y = 5; y < 254; ++y)
            for (int x = 33; x < 632; ++x) n += (image.pixel(x, y) & 0xFFFFFF) == achieve;
        return n;
    }
    // Lets the queued repaint and the paint it causes run, as the window's event loop would.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

TEST_F(WindowPlot, ASecondRunClearsTheOldCurveAtOnce) {
    own(bench.st().setup).values.plotRange = 0;
    screen->runButton->click();
    settle();
    ASSERT_EQ(bench.lastMessage(), "The Run has Ended. ");
    ASSERT_GT(curvePixels(shown()), 0) << "the finished run's curve is on screen";

    // While the second run's first point settles nothing of it is plotted yet, and the first
    // run's curve is gone from the screen.
    QImage during;
    bench.onState(RunState::Settle, [&](Station& st) {
        settle();
        during = shown();
        EXPECT_EQ(own(st.results).table.resultNumber, 1u);
        EXPECT_TRUE(during == current());
    });
    screen->runButton->click();
    ASSERT_FALSE(during.isNull());
    EXPECT_EQ(curvePixels(during), 0);
}

TEST_F(WindowPlot, ClearAndTheRangeButtonsRedrawTheShownPlot) {
    screen->runButton->click();
    settle();
    ASSERT_GT(curvePixels(shown()), 0);

    // The range buttons: the axes and the curve follow the range chosen.
    for (QRadioButton* range :
         {screen->plot1To3GHzButton, screen->plotTo3GHzButton, screen->plotTo1GHzButton}) {
        const QImage before = shown();
        range->click();
        settle();
        const QImage after = shown();
        EXPECT_FALSE(after == before) << range->objectName().toStdString();
        EXPECT_TRUE(after == current()) << range->objectName().toStdString();
    }

    // Display > Clear, answered Yes: the curve is gone from the screen.
    bench.op.queueAnswer(true);
    screen->clearAction->trigger();
    settle();
    EXPECT_EQ(bench.op.texts().back(), "Clear All Results ?");
    EXPECT_TRUE(shown() == current());
    EXPECT_EQ(curvePixels(shown()), 0);
}

} // namespace
} // namespace vx::testing
