/*
 * Reads and changes the display colours held in the setup's settings. colourOf maps each button's
 * colour to its field for both const and non-const access. A chosen or reverted colour is stored,
 * and then the plot and the controls are drawn again.
 */
#include "engine/setup/screen_colours.h"

#include "engine/setup/setup.h"
#include "engine/setup/setup_writes.h"

namespace vx {

namespace {

void showColours(Setup& setup) {
    setup.view().plotChanged();
    setup.view().controlsChanged();
}

} // namespace

namespace {

// One switch for the colour a button names, read or written.
template <class C> auto& colourOf(C& colours, ScreenColour which) {
    // SetPoint breaks out to the final return, which also answers any value outside the listed
    // enumerators.
    switch (which) {
    case ScreenColour::Grid:
        return colours.grid;
    case ScreenColour::Border:
        return colours.border;
    case ScreenColour::Achieved:
        return colours.achieve;
    case ScreenColour::PreScan:
        return colours.preScan;
    case ScreenColour::EutOk:
        return colours.eutOk;
    case ScreenColour::EutFail:
        return colours.eutFail;
    case ScreenColour::SetPoint:
        break;
    }
    return colours.setpoint;
}

} // namespace

uint32_t colourValue(const Colours& colours, ScreenColour which) {
    return colourOf(colours, which);
}

// Returns a reference into colours, so a caller writes the field itself; chooseScreenColour stores
// the dialog's choice this way.
uint32_t& colourValue(Colours& colours, ScreenColour which) {
    return colourOf(colours, which);
}

void chooseScreenColour(Setup& setup, ScreenColour which) {
    uint32_t& colour = colourValue(own(setup).settings.colours, which);
    if (const auto chosen = setup.sv.op.chooseColour(colour)) colour = *chosen;
    showColours(setup);
}

void revertToDefaultColours(Setup& setup) {
    if (!setup.sv.op.ask(MessageKind::Confirmation, "Revert to Default Colours ?")) return;
    Colours& c = own(setup).settings.colours;
    c.screen = 0xFFFFFF;  // white
    c.border = 0xFFFF00;  // aqua
    c.grid = 0x000000;    // black
    c.eutOk = 0x00FFFF;   // yellow
    c.eutFail = 0x0000FF; // red
    c.achieve = 0xFF0000; // blue
    c.preScan = 0x008000; // green
    showColours(setup);
}

} // namespace vx
