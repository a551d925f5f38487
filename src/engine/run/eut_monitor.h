#pragma once

// What a run makes of the EUT input: the decision to stop, the status lamps and the EUT prompt
// output.
namespace vx {

class Station;

// A latched EUT fault ends the run with "Halt" or "Stop on EUT Fault".
bool eutFaultEndsRun(const Station& st);
// Lamps and the EUT prompt output (line 12) by the run state; after every pass and at the end.
void updateLampsAndPrompt(Station& st);
// eutpulse: the prompt pulse is over.
void endEutPulse(Station& st);

} // namespace vx
