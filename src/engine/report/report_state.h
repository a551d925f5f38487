#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vx {

// The single-frequency chart shows this many samples; then the oldest quarter scrolls away.
constexpr uint32_t kChartPoints = 600;
constexpr uint32_t kChartScroll = 150;
// The samples the chart's five time labels stand under.
constexpr std::array<uint32_t, 5> kChartLabelSamples = {1, 150, 300, 450, 590};

// Where the plot's pen was left; the plot rules read these across calls, and the first point of
// every curve resets them.
struct PlotCursors {
    int previousX = 32, currentX = 32;
    int previousY = 254, currentY = 254;
    int preScanPreviousY = 254;
    uint32_t eutMarkerColour = 0xFFFF00; // colour of the EUT strip of the next segment
    bool pendingFault = false;           // a fault waits for a segment that advances in x
};

// The report panel's values beside the results: what the plot shows and the Display menu's check
// mark.
struct ReportState {
    bool showPreScan = false;       // "Plot Pre-Scan"; cleared at the start of every run
    bool showFieldWarnings = false; // Display, "Show &Field Warning Messages" check mark
    // Time labels 1..6 of the single-frequency chart ("h:nn:ss"), at [0..5]; labels 1..5 are drawn.
    std::array<std::string, 6> singleTimeLabels{};
    PlotCursors cursors;
    // "Veltrix3 Software Error 1" was shown for the present field range; it is shown again only
    // after a valid field range has been mapped, so a paint cannot raise a box per point.
    bool fieldRangeErrorShown = false;
};

} // namespace vx
