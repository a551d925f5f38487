#pragma once

#include <cstdint>

// What a run makes of the synthesiser unit's answers: the EUT input during a dwell, the PA
// status, the range check, and a set point the unit cannot reach.
namespace vx {

struct Run;

// One complete packet from the unit (last is the index of its end byte): the instruments keep
// what it says, then the run acts on it.
void handleSynthAnswer(Run& run, const uint8_t* p, int last);
// End of the unit's start-up: lamps refreshed and the RF output off.
void synthStartupDone(Run& run);

// A run is doing something a fault must stop: Start to Dwell.
bool runInProgress(const Run& run);
// "Veltrix3 Cannot Reach Set Point. Abandon Test ?": Yes stops the run, No goes on with the next
// point.
void askAbandonSetPoint(Run& run);

} // namespace vx
