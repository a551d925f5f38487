#pragma once

// What a run makes of the EUT input: the decision to stop, the status lamps and the EUT prompt
// output.
namespace vx {

struct Run;

// A latched EUT fault ends the run with "Halt" or "Stop on EUT Fault".
bool eutFaultEndsRun(const Run& run);
// Lamps and the EUT prompt output (line 12) by the run state; after every pass and at the end.
void updateLampsAndPrompt(Run& run);
// eutpulse: the prompt pulse is over.
void endEutPulse(Run& run);

} // namespace vx
