#include "view/report_panel.h"

#include "engine/report/report_actions.h"
#include "engine/station.h"
#include "view/report_printing.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace vx {

ReportPanel::ReportPanel(Station& st, const ReportPanelWidgets& w, QObject* parent)
    : QObject(parent), st_(st), w_(w) {
    const auto onClick = [this](QAbstractButton* b, void (*action)(Report&)) {
        if (b) connect(b, &QAbstractButton::clicked, this, [this, action] { action(st_.report); });
    };
    onClick(w_.reportResultsButton, showReportResults);
    onClick(w_.plotPreScanButton, togglePreScanPlot);
    onClick(w_.plotTo1GHzButton, plotRangeTo1GHz);
    onClick(w_.plot1To3GHzButton, plotRange1To3GHz);
    onClick(w_.plotTo3GHzButton, plotRangeTo3GHz);
    if (w_.resultsPlotBox) {
        // Test engineers paste the plot into reports of their own.
        savePlot_ = new QAction("Save Plot as PNG...", w_.resultsPlotBox);
        savePlot_->setObjectName("SavePlot1");
        w_.resultsPlotBox->addAction(savePlot_);
        w_.resultsPlotBox->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(savePlot_, &QAction::triggered, this, [this] { savePlotAsPng(); });
    }
}

namespace {

FileDialogSpec savePlotDialog(const Station& st) {
    FileDialogSpec d;
    d.title = "Save Plot as PNG";
    d.filterName = "PNG Images";
    d.filterPattern = "*.png";
    d.defaultExtension = "png";
    d.startFolder = st.setup.settings().resultsPath;
    d.overwritePrompt = true;
    return d;
}

} // namespace

void ReportPanel::savePlotAsPng() {
    const auto path = st_.sv.op.saveFileName(savePlotDialog(st_));
    if (!path) return;
    if (std::string error = savePlotImage(plot_.redraw(st_), *path); !error.empty())
        st_.sv.op.message(MessageKind::Error, error);
}

ReportPanel::~ReportPanel() = default;

void ReportPanel::paint(QPainter& painter) {
    plot_.redraw(st_);
    plot_.paint(painter);
}

void ReportPanel::reflect() {
    QAbstractButton* buttons[] = {w_.plotTo1GHzButton, w_.plot1To3GHzButton, w_.plotTo3GHzButton};
    const int range = st_.setup.values().plotRange;
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* b = buttons[i];
        if (!b || b->isChecked() == (i == range)) continue;
        // Exclusive buttons cannot all be cleared one by one.
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(i == range);
        b->setAutoExclusive(exclusive);
    }
}

void ReportPanel::repaint() {
    // A paint box on screen redraws in its own paint, with the next turn of the event loop; a
    // hidden one is redrawn at once, so the plot report prints what the window would show.
    if (w_.resultsPlotBox && w_.resultsPlotBox->isVisible())
        w_.resultsPlotBox->update();
    else
        plot_.redraw(st_);
}

void ReportPanel::updatePlot() {
    // The image is current at once, for the plot report even while the panel is hidden; the
    // paint box's own paint follows with the next turn of the event loop.
    plot_.redraw(st_);
    if (w_.resultsPlotBox) w_.resultsPlotBox->update();
}

} // namespace vx
