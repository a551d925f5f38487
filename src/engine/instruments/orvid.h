#pragma once

#include <cstdint>

// The program's side of the Orvid unit, which routes the RF output to the power amplifiers.
namespace vx {

struct Instruments;

// One complete packet from the Orvid unit; last is the index of its end byte. A unit switched to
// manual while a test goes on (testGoing) is also told to the operator.
void handleOrvidAnswer(Instruments& in, const uint8_t* p, int last, bool testGoing);
// With an Orvid unit: asks for its hardware version and reads the answer, which shows in the
// Details grid and the About window.
void requestOrvidVersion(Instruments& in);
// Version, amplifiers disconnected, then mode and routing: run when the search finds the unit.
void orvidStartupExchange(Instruments& in);

} // namespace vx
