#pragma once

#include "analogue/analogue_store.h"
#include "analogue/archive_view.h"
#include "analogue/canvas.h"
#include "store/settings.h"

namespace vx {

// The archive picture's frame on a canvas of kArchiveWidth x kArchiveHeight: border, plot area,
// grid rows, frequency grid and labels, Y labels for the view.
void drawArchiveFrame(AnalogueCanvas& c, const AnalogueStore& store, const ArchiveView& view,
                      const Colours& colours);
// One channel over the frame: its name, its readings against channel 0's frequencies, and its
// limit lines, in black.
void drawArchiveTrace(AnalogueCanvas& c, const AnalogueStore& store, const ArchiveView& view,
                      int channel, const Colours& colours);

} // namespace vx
