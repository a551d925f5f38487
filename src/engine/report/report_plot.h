#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The results plot's geometry and drawing rules as plain operations on a canvas. The window gives
// a canvas that paints into its 660 x 284 image; tests and reports may give others.
namespace vx {

class Report;

inline constexpr int kPlotWidth = 660;
inline constexpr int kPlotHeight = 284;
inline constexpr int kPlotLeft = 32, kPlotRight = 632; // x of the plot area's edges
inline constexpr int kPlotTopY = 4, kPlotBottomY = 254;

// Frequency (MHz) to x: decimal logarithm scaled by the range's A and B, clamped to 32..632;
// a plot range outside 0..2 puts every frequency at 32.
int frequencyToX(double frequency, int plotRange);
// Field (V/m) to y, 254 at 0 and 4 at the plot top, clamped; nullopt when the field range index
// lies outside 1..4.
std::optional<int> fieldToY(double level, double plotTop, int fieldRange);
// Pre-scan drive level and range code to y (larger drive lies higher), clamped to 4..254.
int preScanToY(uint16_t dacLevel, uint8_t rangeCode);

// Field to y with the station's cell values. An invalid field range shows "Veltrix3 Software
// Error 1" and gives 0.
int fieldToY(Report& report, double level);

enum class PenStyle { Solid, Dot };

// A drawing surface with the pen, fill and text the plot rules use. Colours are colour values
// (red in the low byte).
class PlotCanvas {
public:
    virtual ~PlotCanvas() = default;
    // Starts a new image of the plot size, every pixel in the given colour.
    virtual void begin(uint32_t fill) = 0;
    virtual void setPen(uint32_t colour, int width, PenStyle style = PenStyle::Solid) = 0;
    virtual void setFill(uint32_t colour) = 0;
    virtual void moveTo(int x, int y) = 0;
    // A line from the pen position, which then moves to (x, y).
    virtual void lineTo(int x, int y) = 0;
    // Filled with the fill colour and outlined with the pen colour: pixels x1..x2-1, y1..y2-1.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    // Text with its top left at (x, y), in the text colour on the fill colour.
    virtual void text(int x, int y, const std::string& s, uint32_t colour) = 0;
};

// The whole plot as the report panel shows it: axes, set-point line, results or single-frequency
// samples, and the pre-scan curve when it is switched on. The results are only read.
void redrawPlot(Report& report, PlotCanvas& c);

// The parts of a redraw, for the results reader and the tests.
void drawAxes(Report& report, PlotCanvas& c);
void drawSetPointLine(Report& report, PlotCanvas& c);
void drawScanResult(Report& report, PlotCanvas& c, uint32_t i);
void drawPreScanPoint(Report& report, PlotCanvas& c, uint32_t i);
void drawSingleSample(Report& report, PlotCanvas& c, uint32_t i);

// The single-frequency chart's time labels for sample n taken at now ("h:nn:ss"); when the chart
// is full the labels scroll with it.
void labelChartSample(Report& report, uint32_t n, const std::string& now);

} // namespace vx
