/*
 * Draws the analogue pictures into a caller's QImage through a QPainter kept open on it, except
 * wide lines, which are written straight into the pixels. The constructor makes sure the image is
 * 32 bits a pixel and calls start(), which begins the painter and sets it up from the pen, brush
 * and font held in members. setPen, setBrush and setFont update those members and the painter
 * together. widePolyline must end the painter before touching the pixels, so start() rebuilds the
 * painter's state from the members when it begins again. text borrows the painter's pen for the
 * font colour and applyPen puts the line pen back.
 */
#include "analogue/painter_canvas.h"

#include "view/plot_canvas.h"

#include <QFontMetrics>
#include <QPen>

#include <algorithm>
#include <cstdlib>

namespace vx {

namespace {

// Stamps a square of pixels (from..to either way of each point) along the one-pixel line from a
// to b; whatever falls outside the image is left out.
void stampLine(QImage& image, CanvasPoint a, CanvasPoint b, QRgb colour, int from, int to) {
    // Rows are found through bytesPerLine, as a row may be padded; reading a row as QRgb relies on
    // the constructor's 32-bit format.
    uchar* bits = image.bits();
    const qsizetype perLine = image.bytesPerLine();
    const int w = image.width(), h = image.height();
    const auto stamp = [&](int x, int y) {
        // The square is clipped to the image, so a point near or past an edge stamps only its
        // inside part, or nothing.
        const int y0 = std::max(y + from, 0), y1 = std::min(y + to, h - 1);
        const int x0 = std::max(x + from, 0), x1 = std::min(x + to, w - 1);
        for (int yy = y0; yy <= y1; ++yy) {
            auto* row = reinterpret_cast<QRgb*>(bits + yy * perLine);
            for (int xx = x0; xx <= x1; ++xx) row[xx] = colour;
        }
    };
    // Bresenham's line over all eight directions: dy is kept negative so one error term steers
    // both axes.
    const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy, x = a.x, y = a.y;
    for (;;) {
        stamp(x, y);
        // The end point is stamped before the loop stops, so both ends of a segment are drawn.
        if (x == b.x && y == b.y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

} // namespace

QImage whitePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QFont ImageCanvas::pictureFont(int pointSize, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // Points to pixels at 96 to the inch, rounded to nearest: 8 points gives (768 + 36) / 72 = 11
    // pixels.
    f.setPixelSize((pointSize * 96 + 36) / 72);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// image_ is a reference, so a conversion replaces the caller's image.
ImageCanvas::ImageCanvas(QImage& image) : image_(image), font_(pictureFont(8)) {
    // Wide lines are written into the pixels themselves.
    if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32)
        image_ = image_.convertToFormat(QImage::Format_RGB32);
    start();
}

void ImageCanvas::start() {
    p_.begin(&image_);
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, false);
    p_.setBrush(Qt::NoBrush);
    // With an opaque background, the gaps of a dotted pen and the space behind text take the brush
    // colour.
    p_.setBackground(brush_);
    p_.setBackgroundMode(Qt::OpaqueMode);
    p_.setFont(font_);
    applyPen();
}

void ImageCanvas::applyPen() {
    QPen pen(pen_);
    // A one-pixel pen stays cosmetic so a dot is one pixel; wider ones are solid.
    if (penWidth_ <= 1) {
        pen.setWidth(0);
        pen.setCapStyle(Qt::SquareCap);
        if (penStyle_ == LineStyle::Dot) pen.setDashPattern({1, 1});
    } else {
        pen.setWidth(penWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    p_.setPen(pen);
}

void ImageCanvas::setPen(uint32_t colour, int width, LineStyle style) {
    pen_ = colourOf(colour);
    // Widths below 1 are treated as 1, the cosmetic pen.
    penWidth_ = std::max(width, 1);
    penStyle_ = style;
    applyPen();
}

void ImageCanvas::setBrush(uint32_t colour) {
    brush_ = colourOf(colour);
    p_.setBackground(brush_);
}

void ImageCanvas::setFont(int pointSize, uint32_t colour, bool bold) {
    font_ = pictureFont(pointSize, bold);
    p_.setFont(font_);
    fontColour_ = colourOf(colour);
}

void ImageCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // A rectangle less than a pixel wide or high draws nothing; x1 and y1 are inclusive and x2 and
    // y2 exclusive.
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    p_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush_);
    // A stroked QRect covers its size plus the pen width, so the size less one puts the outline on
    // the filled area's outer pixels: (10, 10, 20, 15) fills and outlines x 10..19 and y 10..14.
    p_.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void ImageCanvas::line(int x1, int y1, int x2, int y2) {
    if (penWidth_ <= 1) return p_.drawLine(x1, y1, x2, y2);
    const CanvasPoint ends[] = {{x1, y1}, {x2, y2}};
    widePolyline(ends);
}

void ImageCanvas::polyline(std::span<const CanvasPoint> points) {
    // Fewer than two points make no segment.
    if (points.size() < 2) return;
    if (penWidth_ > 1) return widePolyline(points);
    std::vector<QPoint> qp;
    qp.reserve(points.size());
    for (const CanvasPoint& pt : points) qp.emplace_back(pt.x, pt.y);
    p_.drawPolyline(qp.data(), int(qp.size()));
}

void ImageCanvas::widePolyline(std::span<const CanvasPoint> points) {
    // The painter lets go of the pixels while they are written.
    p_.end();
    const QRgb colour = pen_.rgb();
    // The stamp runs from..to around each point: width 3 gives -1..1, and width 4 gives -1..2,
    // four pixels with the extra one to the right and below.
    const int from = -(penWidth_ - 1) / 2, to = penWidth_ / 2;
    for (size_t i = 1; i < points.size(); ++i)
        stampLine(image_, points[i - 1], points[i], colour, from, to);
    // start() restores pen, brush and font from the members, so later calls draw as before.
    start();
}

void ImageCanvas::text(int x, int y, const std::string& s) {
    if (s.empty()) return;
    // Latin-1 maps each byte to one character, the same conversion textWidth uses.
    const QString t = QString::fromLatin1(s.data(), qsizetype(s.size()));
    const QFontMetrics m(font_);
    const QRect cell(x, y, m.horizontalAdvance(t), m.height());
    p_.fillRect(cell, brush_);
    p_.setPen(fontColour_);
    p_.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t);
    // setPen above replaced the line pen with the font colour.
    applyPen();
}

int ImageCanvas::textWidth(const std::string& s) const {
    // Measured with the same font and conversion as text, so the width matches the cell text
    // fills.
    return QFontMetrics(font_).horizontalAdvance(
        QString::fromLatin1(s.data(), qsizetype(s.size())));
}

} // namespace vx
