#pragma once

#include <cstdint>

// Single-frequency control: the arrow buttons that step the frequency and the level while the
// field is on, the two edit exits of the panel and the strip chart's once-a-second sample.
namespace vx {

class Station;

// Mouse down on an arrow button: steps at once, then every 5 delay units until the mouse up.
void BitBtn1MouseDown(Station& st); // frequency up
void BitBtn2MouseDown(Station& st); // frequency down
void BitBtn3MouseDown(Station& st); // level up
void BitBtn4MouseDown(Station& st); // level down
// Mouse up on any arrow button: ends the repeat; a held point is re-levelled at the new values.
void BitBtnMouseUp(Station& st);

void Edit15Exit(Station& st);
void Edit16Exit(Station& st);

// One sample of the strip chart.
void singleplottimerTimer(Station& st);

// Connects singleplottimer.
void attachSingleFrequency(Station& st);

// The chart shows this many samples; then the oldest quarter scrolls away.
constexpr uint32_t kChartPoints = 600;
constexpr uint32_t kChartScroll = 150;

} // namespace vx
