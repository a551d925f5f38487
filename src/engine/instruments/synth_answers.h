#pragma once

#include <cstdint>

// The synthesiser unit's answers and the status poll.
namespace vx {

class Station;

// Asks for one status answer and reads it; a missing answer costs a further wait, not a retry.
void statusPoll(Station& st);
// Every 5 s once enabled: polls while no run is active and the test window is closed.
void statusTimerTick(Station& st);
// One complete packet from the unit; last is the index of its end byte.
void handleSynthAnswer(Station& st, const uint8_t* p, int last);
// With a synthesiser unit: asks for its hardware version and reads the answer, which shows in the
// Details grid and the About window.
void requestSynthVersion(Station& st);
// End of the unit's start-up: lamps refreshed and the RF output off.
void synthStartupDone(Station& st);

// RunState 1..7: a run is doing something a fault must stop.
bool runInProgress(const Station& st);
// "Veltrix3 Cannot Reach Set Point. Abandon Test ?": Yes stops the run, No goes on with the next
// point.
void askAbandonSetPoint(Station& st);

} // namespace vx
