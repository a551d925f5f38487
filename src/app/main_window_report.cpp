/*
 * Builds the report panel over the results plot box and its five buttons, sends the plot box's
 * painting to that panel, and shows the window's state again after each of those buttons and after
 * the field-warnings menu entry.
 */
#include "app/main_window.h"
#include "app/main_window_paintbox.h"
#include "engine/report/report_actions.h"
#include "engine/station.h"

#include <QAbstractButton>
#include <QAction>

namespace vx {

void MainWindow::connectReportPanel() {
    reportPanelControls_ = std::make_unique<ReportPanel>(
        st_, ReportPanelWidgets{resultsPlotBox, reportResultsButton, plotPreScanButton,
                                plotTo1GHzButton, plot1To3GHzButton, plotTo3GHzButton});
    // The cast needs resultsPlotBox to be a PaintBox; until this callback is set, the box paints
    // nothing, and reportPanelControls_ must already exist, as it does from the line above.
    static_cast<PaintBox*>(resultsPlotBox)->onPaint = [this](QPainter& p) {
        reportPanelControls_->paint(p);
    };
    // The panel's own handlers run first; then the window shows what they changed.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             reportResultsButton, plotPreScanButton, plotTo1GHzButton, plot1To3GHzButton,
             plotTo3GHzButton})
        connect(b, &QAbstractButton::clicked, this, [this] { refreshFromState(); });
    connect(fieldWarningsAction, &QAction::triggered, this, [this] {
        toggleFieldWarnings(st_.report);
        refreshFromState();
    });
}

} // namespace vx
