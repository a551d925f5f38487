#pragma once

#include <cstdint>

// The program's side of the Orvid unit, which routes the RF output to the power amplifiers.
namespace vx {

class Station;

// One complete packet from the Orvid unit; last is the index of its end byte.
void handleProbeAnswer(Station& st, const uint8_t* p, int last);
// With an Orvid unit: asks for its hardware version and reads the answer, which shows in the
// Details grid and the About window.
void requestOrvidVersion(Station& st);
// Version, amplifiers disconnected, then mode and routing: run when the search finds the unit.
void orvidStartupExchange(Station& st);

} // namespace vx
