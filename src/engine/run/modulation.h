#pragma once

// Modulation timing of the single-frequency hold.
namespace vx {

struct Run;

// modtimer: the modulation has settled, the strip chart may start.
void modulationSettled(Run& run);
// Single-frequency modulation (singleModulationIndex) chosen: the held point is re-done in the new
// modulation.
void chooseSingleModulation(Run& run, int index);

} // namespace vx
