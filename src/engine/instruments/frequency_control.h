#pragma once

#include "link/synth_commands.h"

#include <cstdint>

// The commands that put the synthesiser unit on a frequency, set its drive and route its output
// to the power amplifiers.
namespace vx {

class Station;

// Programs the unit for f MHz (KX200 family or KX300 by the identified model); crossing 1000 MHz
// also switches the amplifier. False when the frequency was refused and nothing was sent.
bool setFrequency(Station& st, double f);
// The identified synthesiser can be tuned to f (the cell file's range is checked apart).
bool synthesiserCovers(const Station& st, double f);

// One drive command in the identified model's layout. The target goes out as 0 while a link fault
// stands, so the unit never levels blind.
void sendDriveCommand(Station& st, const DriveCommand& command);
// The last drive command again, after the unit answered it busy; counted in busyResends.
void resendDriveCommand(Station& st);
// The hold command with every argument 0.
void sendOutputOff(Station& st);

// 1 amplifiers disconnected, 2 amplifier 1, 3 amplifier 2: through the Orvid unit, or by asking
// the operator when there is none.
void selectAmplifier(Station& st, int n);

// The AM select line at its level for AM on or off, by the model.
void applyAmState(Station& st, bool am);
// The AM select line in its no-AM state: clear on the KX200 family, set on the KX300.
void applyNoAmState(Station& st);

// Waits n ticks of 55 ms letting events run.
void waitTicks(Station& st, uint32_t n);

} // namespace vx
