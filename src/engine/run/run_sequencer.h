#pragma once

#include "engine/instruments/frequency_control.h"
#include "engine/run_state.h"

#include <cstdint>

// The run sequencer: RUN and STOP, the run loop with its states, the end of a run, DWELL /
// RELEASE, the hidden engineering buttons and the run button enabling.
namespace vx {

struct Run;

// RUN / STOP: starts a run when idle and returns when it has ended; during a run it asks the
// running loop to stop.
void startOrStopRun(Run& run);
// What a RUN or PRE-SCAN needs before anything is sent to the units: cell data in memory. When it
// is missing the operator has been told why and the run's startRefusal says it; true then.
bool startRefused(Run& run);
// DWELL / RELEASE.
void toggleDwellHold(Run& run);
// How long a point may take to settle before the operator is asked, in place of the settings'
// value (0 keeps it).
void overrideSettleLimit(Run& run, uint32_t seconds);
// Hidden engineering buttons: "Start run", "Inc Phase", "end run".
void engineeringStartRun(Run& run);
void engineeringNextPhase(Run& run);
void engineeringEndRun(Run& run);

// The loop of a RUN or PRE-SCAN click: prepares the run and performs passes until End has run.
void runLoop(Run& run);
// One pass of the loop; the moment (time seam ms) the next pass has something to do.
int64_t runPass(Run& run);

// The End state: switches off, writes an acquired pre-scan, runs endOfRun and returns to Idle.
void endState(Run& run);
// A pass of the run loop failed with what: the RF output goes off at once and the run goes to its
// end ("again": the last pass failed too, so it ends here without the End state).
void failRunPass(Run& run, const char* what, bool again);

// The one way to stop a run from inside: it ends at its next pass, told with this code.
void stopRun(Run& run, RunEndCode code);
// Switches off, restores the controls and tells the operator how the run ended. Once per run.
void endOfRun(Run& run, RunEndCode code);
// The message and whether it is a warning, for an end code.
const char* endOfRunMessage(RunEndCode code, bool& warning);

// A run is active: the loop is running or a state other than Idle is set.
bool runActive(const Run& run);
// Enabled states of the run and mode controls after a change of run, acquisition, mode or unit.
void updateRunButtons(Run& run);

// Connects eutpulse and modtimer, and the setup area's hooks, to the run.
void attachRunTimers(Run& run);

// The longest a pass waits before looking at the flags again, so STOP and DWELL act promptly.
constexpr int64_t kRunPassMaxWaitMs = 100;

// The amplifier the mode's start frequency needs: amplifier 2 from 1000 MHz (a custom sweep
// starts at its own first point, a single frequency at the typed one).
Amplifier startAmplifier(Run& run);

// After the start-up sequence found the synthesiser unit: the run and mode buttons enabled.
void enableRunButtons(Run& run);
// The window closes: a run still going ends as if stopped, and the run is idle.
void endRunForClose(Run& run);
// At program close: the run's timers stop and the run is idle.
void stopRunTimers(Run& run);

} // namespace vx
