#pragma once

#include "analogue/analogue_store.h"

#include <cstdint>

// The archive viewer's axes and what its zoom, pan and defaults buttons and its zoom box do, as
// plain values. The frequency window is the store's, shared with the graph window.
namespace vx {

// The picture and its plot area.
inline constexpr int kArchiveWidth = 1100, kArchiveHeight = 650;
inline constexpr int kArchiveLeft = 50, kArchiveRight = 1050; // x of the plot area's edges
inline constexpr int kArchiveTop = 15, kArchiveBottom = 615;  // y of the plot area's edges

struct ArchiveView {
    float yspan = 20;  // value span of the Y axis at zoom 1
    float yzoom = 1;   // the axis spans yspan * yzoom
    float yoffset = 0; // value at the bottom of the axis
    uint16_t cursorx = 50;
};

// The lowest frequency of the identified synthesiser to a whole MHz: the default start.
float defaultStart(float minFrequency);

// Frequency (MHz) to x on the logarithmic axis from start to end: 50..1050, frequencies below
// the start at 50. An empty or reversed window, or a start that is not above 0, gives 0.
int archiveX(float frequency, float start, float end);
// A value to y: 615 at yoffset, 15 at yoffset + yspan * yzoom, clamped to 15..615.
int archiveY(const ArchiveView& view, float value);
// Grid frequency i (0..10): the window's tenth i to the nearest multiple of 100 MHz.
double gridFrequency(float start, float end, int i);

// What each showing starts with: the Y axis from -10 over 20 * yzoom, the frequency window from
// the synthesiser's lowest frequency to 3000 MHz.
void activateArchive(ArchiveView& view, AnalogueStore& store, float minFrequency);
// "Defaults": zoom 1 as well.
void archiveDefaults(ArchiveView& view, AnalogueStore& store, float minFrequency);

// The buttons' changes.
void zoomOutX(ArchiveView& view, AnalogueStore& store, float minFrequency);
void zoomInX(ArchiveView& view, AnalogueStore& store);
void panLeft(AnalogueStore& store, float minFrequency);
void panRight(AnalogueStore& store);
void zoomInY(ArchiveView& view);
void zoomOutY(ArchiveView& view);
void panDown(ArchiveView& view);
void panUp(ArchiveView& view);

// The zoom box between two corners (window coordinates): the Y axis is set to the grid rows the
// box covers; its horizontal extent changes nothing. A box of 5 pixels or less either way changes
// nothing; false then.
bool boxZoom(ArchiveView& view, int x0, int y0, int x1, int y1);

} // namespace vx
