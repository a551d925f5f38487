#pragma once

#include "engine/report/report_plot.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace vx {

// A colour value (red in the low byte) as Qt takes it.
QColor colourOf(uint32_t value);

// The plot canvas on a QPainter that draws into an image: GDI-like pixel rules (a rectangle
// covers x1..x2-1, text has an opaque background in the fill colour), no antialiasing.
class PainterPlotCanvas : public PlotCanvas {
public:
    explicit PainterPlotCanvas(QPainter& painter);

    void begin(uint32_t fill) override;
    void setPen(uint32_t colour, int width, PenStyle style = PenStyle::Solid) override;
    void setFill(uint32_t colour) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const std::string& s, uint32_t colour) override;

    // The text font of the plot image.
    static QFont plotFont();

private:
    QPainter& p_;
    QColor fill_;
    QPoint at_;
    bool penSet_ = false;
    uint32_t penColour_ = 0;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
};

} // namespace vx
