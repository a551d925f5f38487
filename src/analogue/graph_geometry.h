#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The graph window's picture geometry and placement as plain values, so the window only applies
// them.
namespace vx {

inline constexpr int kGraphPlotLeft = 30;
inline constexpr int kGraphPlotTop = 8;
inline constexpr int kGraphPlotHeight = 360;
inline constexpr int kGraphHeight = 400; // every graph picture is this high
inline constexpr int kGraphChannels = 8;

// The size of one graph picture and of its plot area, with the right edge of the paint box area
// it is stretched into (from (1, 1) to (rectRight, 400)).
struct GraphGeometry {
    int graphWidth = 298;
    int plotWidth = 260;
    int rectRight = 300;
    friend bool operator==(const GraphGeometry&, const GraphGeometry&) = default;
};

// Frequency (MHz) to x on a logarithmic axis from start to end: the plot's left edge plus 0 ..
// plotWidth. Frequencies below 10 MHz count as 10 MHz. An empty or reversed window, or a start
// that is not above 0, puts every frequency at x 0.
// A picture whose scale labels need more room than kGraphPlotLeft gives starts its plot further
// right (plotLeft).
int graphX(float frequency, float start, float end, int plotWidth, int plotLeft = kGraphPlotLeft);
// A value to y on a scale of range above bottom, clamped to the plot area; with no range (or a
// negative one) every value lies on the plot's top edge.
int graphY(float value, float range, float bottom);

// Where the graphs go for the checked channels: one or two graphs full width one under the other,
// three or four in two rows of two, five to eight on the fixed four-by-two grid. A box or label
// without a new place stays where it was; with no channel checked nothing moves.
struct GraphLayout {
    struct Box {
        int left, top, width;
        friend bool operator==(const Box&, const Box&) = default;
    };
    struct Place {
        int left, top;
        friend bool operator==(const Place&, const Place&) = default;
    };
    GraphGeometry geometry;
    std::array<bool, kGraphChannels> shown{};
    std::array<std::optional<Box>, kGraphChannels> box;
    std::array<std::optional<Place>, kGraphChannels> label;
};
GraphLayout layoutGraphs(uint8_t graphMask, const GraphGeometry& current);

// The fixed grid: paint box and label of channel j.
GraphLayout::Box gridBox(int channel);
GraphLayout::Place gridLabel(int channel);

} // namespace vx
