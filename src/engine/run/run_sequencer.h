#pragma once

#include "engine/run/run_state.h"

#include <cstdint>

// The run sequencer: RUN and STOP, the run loop with its states, the end of a run, DWELL /
// RELEASE, the hidden engineering buttons and the run button enabling.
namespace vx {

class Station;

// RUN / STOP: starts a run when idle and returns when it has ended; during a run it asks the
// running loop to stop.
void startOrStopRun(Station& st);
// DWELL / RELEASE.
void toggleDwellHold(Station& st);
// Hidden engineering buttons: "Start run", "Inc Phase", "end run".
void engineeringStartRun(Station& st);
void engineeringNextPhase(Station& st);
void engineeringEndRun(Station& st);

// The loop of a RUN or PRE-SCAN click: prepares the run and performs passes until End has run.
void runLoop(Station& st);
// One pass of the loop; the moment (time seam ms) the next pass has something to do.
int64_t runPass(Station& st);

// The End state: switches off, writes an acquired pre-scan, runs endOfRun and returns to Idle.
void endState(Station& st);

// The run ends at the next pass, with the end code already recorded.
void requestStop(Station& st);
// Switches off, restores the controls and tells the operator how the run ended. Once per run.
void endOfRun(Station& st, RunEndCode code);
// The message and whether it is a warning, for an end code.
const char* endOfRunMessage(RunEndCode code, bool& warning);

// A run is active: the loop is running or a state other than Idle is set.
bool runActive(const Station& st);
// Enabled states of the run and mode controls after a change of run, acquisition, mode or unit.
void updateRunButtons(Station& st);

// Connects eutpulse and modtimer, and the setup area's hooks, to the run.
void attachRunTimers(Station& st);

// The longest a pass waits before looking at the flags again, so STOP and DWELL act promptly.
constexpr int64_t kRunPassMaxWaitMs = 100;

} // namespace vx
