#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vx {

struct CanvasPoint {
    int x = 0, y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

enum class LineStyle { Solid, Dot };

// The drawing surface of the analogue pictures, with a pen, a brush and a font as the pictures'
// rules set them. Colours are colour values (red in the low byte). Lines of a dotted pen have
// their gaps in the brush colour, and text sits on a cell of the brush colour, so what a rule
// draws over is covered the same way whatever paints it.
class AnalogueCanvas {
public:
    virtual ~AnalogueCanvas() = default;
    // A pen wider than one pixel is always solid.
    virtual void setPen(uint32_t colour, int width, LineStyle style = LineStyle::Solid) = 0;
    virtual void setBrush(uint32_t colour) = 0;
    // Arial in points, bold or plain.
    virtual void setFont(int pointSize, uint32_t colour, bool bold = false) = 0;
    // Filled with the brush and outlined with the pen along x1..x2-1, y1..y2-1.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    virtual void polyline(std::span<const CanvasPoint> points) = 0;
    // Text with the top left of its cell at (x, y).
    virtual void text(int x, int y, const std::string& s) = 0;
    // How wide text would be in the present font, so a label can be kept inside the picture.
    virtual int textWidth(const std::string& s) const = 0;
};

} // namespace vx
