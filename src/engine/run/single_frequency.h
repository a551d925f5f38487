#pragma once

#include <cstdint>

// Single-frequency control: the arrow buttons that step the frequency and the level while the
// field is on, the two edit exits of the panel and the strip chart's once-a-second sample.
namespace vx {

class Station;

// Mouse down on an arrow button: steps at once, then every 5 delay units until the mouse up.
void holdFrequencyUp(Station& st);   // frequency up
void holdFrequencyDown(Station& st); // frequency down
void holdLevelUp(Station& st);       // level up
void holdLevelDown(Station& st);     // level down
// Mouse up on any arrow button: ends the repeat; a held point is re-levelled at the new values.
void releaseArrow(Station& st);

void singleFrequencyEdited(Station& st);
void singleLevelEdited(Station& st);

// One sample of the strip chart.
void sampleSingleFrequencyChart(Station& st);

// Connects singleplottimer.
void attachSingleFrequency(Station& st);

// The chart shows this many samples; then the oldest quarter scrolls away.
constexpr uint32_t kChartPoints = 600;
constexpr uint32_t kChartScroll = 150;

} // namespace vx
