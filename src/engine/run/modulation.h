#pragma once

// Modulation timing of the single-frequency hold.
namespace vx {

struct Run;

// modtimer: the modulation has settled, the strip chart may start.
void modulationSettled(Run& run);
// ComboBox2 changed: the held point is re-done in the new modulation.
void singleModulationChanged(Run& run);

} // namespace vx
