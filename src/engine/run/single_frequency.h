#pragma once

#include <cstdint>

// Single-frequency control: the arrow buttons that step the frequency and the level while the
// field is on, the two edit exits of the panel and the strip chart's once-a-second sample.
namespace vx {

struct Run;

// Mouse down on an arrow button: steps at once, then every 5 delay units until the mouse up.
void holdFrequencyUp(Run& run);   // frequency up
void holdFrequencyDown(Run& run); // frequency down
void holdLevelUp(Run& run);       // level up
void holdLevelDown(Run& run);     // level down
// Mouse up on any arrow button: ends the repeat; a held point is re-levelled at the new values.
void releaseArrow(Run& run);

void singleFrequencyEdited(Run& run);
void singleLevelEdited(Run& run);

// One sample of the strip chart.
void sampleSingleFrequencyChart(Run& run);

// Connects singleplottimer.
void attachSingleFrequency(Run& run);

} // namespace vx
