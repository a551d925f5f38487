/*
 * Keeps the plot in one RGB32 image that starts white. redraw paints the station's report onto it
 * through a new canvas each time, and paint copies it at (1, 1).
 */
#include "view/plot_view.h"

#include "engine/report/report_plot.h"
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
    redrawPlot(st.report, canvas);
    return image_;
}

void ResultsPlot::paint(QPainter& painter) const {
    painter.drawImage(1, 1, image_);
}

} // namespace vx
