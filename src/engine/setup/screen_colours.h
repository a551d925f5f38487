#pragma once

#include <cstdint>

// The colours of the main display, as the screen settings window changes them.
namespace vx {

struct Colours;
struct Setup;

// The colours with a button of their own; the screen colour changes only with the defaults.
enum class ScreenColour { Grid, Border, Achieved, PreScan, EutOk, EutFail, SetPoint };

uint32_t& colourValue(Colours& colours, ScreenColour which);
uint32_t colourValue(const Colours& colours, ScreenColour which);

// The colour dialog preset to the colour; a confirmed choice is kept. The plot is drawn again
// either way.
void chooseScreenColour(Setup& setup, ScreenColour which);
// "Revert to Default Colours ?"; on Yes the display colours go back to their defaults. The
// set-point colour and the printed report's grid and text colours stay as they are.
void revertToDefaultColours(Setup& setup);

} // namespace vx
