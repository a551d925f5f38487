#pragma once

#include "link/front_panel.h"
#include "link/synth_commands.h"

#include <cstdint>

// The synthesiser unit's answers as the instruments keep them, the status poll and the lamps the
// answers light.
namespace vx {

struct Instruments;

// Asks for one status answer and reads it; a missing answer costs a further wait, not a retry.
void statusPoll(Instruments& in);
// Every 5 s once enabled: polls while no test is going and the test window is closed.
void statusTimerTick(Instruments& in, bool testGoing);
// Decodes one complete packet from the unit (last is the index of its end byte) and keeps what it
// says: level reply, status bits, a busy answer, the hardware version. The answer is returned for
// the run to act on.
SynthAnswer takeSynthAnswer(Instruments& in, const uint8_t* p, int last);
// A busy answer came since the last call: the last drive command was not obeyed.
bool takeBusyAnswer(Instruments& in);
// With a synthesiser unit: asks for its hardware version and reads the answer, which shows in the
// Details grid and the About window.
void requestSynthVersion(Instruments& in);

// The EUT OK / fault lamps, and the PA lamp, from the last readings.
void showEutLamps(Instruments& in, bool fault);
void showPaLamp(Instruments& in, bool fault);

// Only a fresh status answer may now show the unit settled (bit 4 set, bit 5 clear).
void expectFreshStatus(Instruments& in);
// The settled bit 5 of the last answer is forgotten.
void forgetSettled(Instruments& in);

} // namespace vx
