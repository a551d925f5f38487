#pragma once

// Modulation timing of the single-frequency hold.
namespace vx {

class Station;

// modtimer: the modulation has settled, the strip chart may start.
void modulationSettled(Station& st);
// ComboBox2 changed: the held point is re-done in the new modulation.
void singleModulationChanged(Station& st);

} // namespace vx
