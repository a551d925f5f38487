#pragma once

#include "analogue/analogue_store.h"
#include "analogue/canvas.h"
#include "analogue/graph_geometry.h"
#include "store/settings.h"

#include <array>

namespace vx {

// The frequencies of the graphs' ticks; the first five are labelled.
inline constexpr std::array<float, 9> kGraphTicks = {50,   100,  200,  500, 1000,
                                                     1500, 2000, 2500, 3000};

// Channel j's graph on a fresh picture of the geometry's width and kGraphHeight: frame, grid,
// ticks, scale and frequency labels, limit lines, and the trace of the channel's readings
// against channel 0's frequencies over the store's frequency window.
void drawGraph(AnalogueCanvas& c, const AnalogueStore& store, int channel,
               const GraphGeometry& geometry, const Colours& colours);

} // namespace vx
