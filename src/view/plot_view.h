#pragma once

#include <QImage>

class QPainter;

namespace vx {

class Station;

// The results plot image: rebuilt whole on every redraw and copied in one operation, so the many
// repaints of a run do not flicker. The plot report prints image() as last drawn.
class ResultsPlot {
public:
    ResultsPlot();
    // Rebuilds the 660 x 284 image from the station's results, setup and colours.
    const QImage& redraw(Station& st);
    const QImage& image() const { return image_; }
    // Copies the image at (1, 1) of the paint box.
    void paint(QPainter& painter) const;

private:
    QImage image_;
};

} // namespace vx
