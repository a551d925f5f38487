/*
 * Draws the plot through a QPainter with no antialiasing. Each shape and each piece of text goes
 * straight to the painter, and the canvas keeps only the current point, the fill colour and the
 * last pen it set. The constructor sets the render hint and the plot font, so the painter must
 * already be bound to its image. begin then fills the whole device and puts the current point back
 * at (0, 0).
 */
#include "view/plot_canvas.h"

#include <QFontMetrics>
#include <QPen>

namespace vx {

// Red is the low byte: 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor colourOf(uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

PainterPlotCanvas::PainterPlotCanvas(QPainter& painter) : p_(painter) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setFont(plotFont());
}

QFont PainterPlotCanvas::plotFont() {
    QFont f("Arial");
    f.setPixelSize(11);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void PainterPlotCanvas::begin(uint32_t fill) {
    const QPaintDevice* d = p_.device();
    p_.fillRect(0, 0, d->width(), d->height(), colourOf(fill));
    at_ = {0, 0};
}

void PainterPlotCanvas::setPen(uint32_t colour, int width, PenStyle style) {
    // A run redraws thousands of segments; the painter only hears of real changes.
    if (penSet_ && colour == penColour_ && width == penWidth_ && style == penStyle_) return;
    penSet_ = true;
    penColour_ = colour;
    penWidth_ = width;
    penStyle_ = style;
    QPen pen(colourOf(colour));
    // Width 1 stays cosmetic so a dot is one pixel; wider pens end flat at their points.
    pen.setWidth(width <= 1 ? 0 : width);
    pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::FlatCap);
    if (style == PenStyle::Dot) pen.setDashPattern({1, 1});
    p_.setPen(pen);
}

void PainterPlotCanvas::setFill(uint32_t colour) {
    fill_ = colourOf(colour);
}

void PainterPlotCanvas::moveTo(int x, int y) {
    at_ = {x, y};
}

void PainterPlotCanvas::lineTo(int x, int y) {
    const QPoint to(x, y);
    p_.drawLine(at_, to);
    at_ = to;
}

void PainterPlotCanvas::rectangle(int x1, int y1, int x2, int y2) {
    // An empty or inverted box draws nothing. For x1 10 and x2 14 the fill covers x 10..13, and an
    // outline of width x2-x1-1 drawn with a cosmetic pen stays on those same four columns.
    if (x2 <= x1 || y2 <= y1) return;
    p_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), fill_);
    const QColor outline = colourOf(penColour_);
    if (outline == fill_) return; // the outline would not change a pixel
    const QPen saved = p_.pen();
    p_.setPen(QPen(outline, 0));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p_.setPen(saved);
}

void PainterPlotCanvas::text(int x, int y, const std::string& s, uint32_t colour) {
    const QString t = QString::fromLatin1(s.data(), qsizetype(s.size()));
    const QFontMetrics m(p_.font());
    // The box is the text's advance by the font's height. It is filled first, so the text gets an
    // opaque background, and the pen is put back afterwards so the cached pen still matches the
    // painter.
    const QRect box(x, y, m.horizontalAdvance(t), m.height());
    p_.fillRect(box, fill_);
    const QPen saved = p_.pen();
    p_.setPen(colourOf(colour));
    p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t);
    p_.setPen(saved);
}

} // namespace vx
