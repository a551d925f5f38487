#pragma once

#include "link/synth_commands.h"
#include "store/test_setup.h"

#include <cstdint>

// The commands that put the synthesiser unit on a frequency, set its drive and route its output
// to the power amplifiers.
namespace vx {

struct Instruments;

// What the test says about the frequencies it visits: the cell's range and band split, and what
// decides the amplifier above 1000 MHz.
struct FrequencyPlan {
    double maxFrequency = 0; // MHz, the cell's highest
    double bandSplit = 0;    // MHz, the cell's band split
    TestMode mode = TestMode::None;
    double sweepTop = 0; // MHz, the highest frequency the sweep reaches
};

// Programs the unit for f MHz (KX200 family or KX300 by the identified model); crossing 1000 MHz
// also switches the amplifier. False when the frequency was refused and nothing was sent.
bool setFrequency(Instruments& in, double f, const FrequencyPlan& plan);
// The identified synthesiser can be tuned to f (the cell file's range is checked apart).
bool synthesiserCovers(const Instruments& in, double f);

// One drive command in the identified model's layout. The target and the drive go out as 0 while
// a link fault stands, so the unit never levels or holds blind.
void sendDriveCommand(Instruments& in, const DriveCommand& command);
// The last drive command again, after the unit answered it busy; counted in busyResends.
void resendDriveCommand(Instruments& in);
// The hold command with every argument 0.
void sendOutputOff(Instruments& in);

// The amplifier routing: through the Orvid unit, or by asking the operator when there is none.
enum class Amplifier : uint8_t { None = 1, First = 2, Second = 3 };
void selectAmplifier(Instruments& in, Amplifier amplifier);

// The AM select line at its level for AM on or off, by the model.
void applyAmState(Instruments& in, bool am);
// The AM select line in its no-AM state: clear on the KX200 family, set on the KX300.
void applyNoAmState(Instruments& in);

// Before a run: the receive buffer emptied, a link fault and a busy answer of an earlier exchange
// forgotten.
void clearForRun(Instruments& in);

// Waits n ticks of 55 ms letting events run.
void waitTicks(Instruments& in, uint32_t n);

// Program load: the link's start values before any unit has been searched for.
void startValues(Instruments& in);
// The fault panel's "Re Connect" hidden while a search runs.
void hideReconnect(Instruments& in);
// The Details grid forgets the previous search, a row at a time.
void forgetDeviceGrid(Instruments& in);

} // namespace vx
