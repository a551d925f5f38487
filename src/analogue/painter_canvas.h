#pragma once

#include "analogue/canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <vector>

namespace vx {

// A fresh white picture of the given size for the drawing rules.
QImage whitePicture(int width, int height);

// The analogue pictures' canvas on an image (32 bits a pixel, as whitePicture makes them): no
// antialiasing, one-pixel pens cosmetic and dotted pens one on, one off with their gaps in the
// brush colour, text on a cell of the brush colour. A wide line is the one-pixel line through
// the same points stamped across a square of the pen's width: the look of a round pen at these
// widths, written straight into the image, so a trace of thousands of points costs little.
class ImageCanvas : public AnalogueCanvas {
public:
    explicit ImageCanvas(QImage& image);
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    void setPen(uint32_t colour, int width, LineStyle style = LineStyle::Solid) override;
    void setBrush(uint32_t colour) override;
    void setFont(int pointSize, uint32_t colour, bool bold = false) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void line(int x1, int y1, int x2, int y2) override;
    void polyline(std::span<const CanvasPoint> points) override;
    void text(int x, int y, const std::string& s) override;
    int textWidth(const std::string& s) const override;

    // Arial of a size in points as the pictures are laid out for (96 pixels to the inch).
    static QFont pictureFont(int pointSize, bool bold = false);

private:
    void start();
    void applyPen();
    void widePolyline(std::span<const CanvasPoint> points);

    QImage& image_;
    QPainter p_;
    QColor pen_ = Qt::black;
    int penWidth_ = 1;
    LineStyle penStyle_ = LineStyle::Solid;
    QColor brush_ = Qt::white;
    QColor fontColour_ = Qt::black;
    QFont font_;
};

} // namespace vx
