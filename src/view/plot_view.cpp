#include "view/plot_view.h"

#include "engine/report_plot.h"
#include "engine/station.h"
#include "view/plot_canvas.h"

#include <QPainter>

namespace vx {

ResultsPlot::ResultsPlot() : image_(kPlotWidth, kPlotHeight, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

const QImage& ResultsPlot::redraw(Station& st) {
    QPainter painter(&image_);
    PainterPlotCanvas canvas(painter);
    redrawPlot(st, canvas);
    return image_;
}

void ResultsPlot::paint(QPainter& painter) const {
    painter.drawImage(1, 1, image_);
}

PlotView::PlotView(Station& st, ResultsPlot& plot, QWidget* parent)
    : QWidget(parent), st_(st), plot_(plot) {
    setObjectName("PaintBox1");
    setGeometry(8, 32, 665, 284);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotView::paintEvent(QPaintEvent*) {
    plot_.redraw(st_);
    QPainter painter(this);
    plot_.paint(painter);
}

} // namespace vx
