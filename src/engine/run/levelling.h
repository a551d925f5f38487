#pragma once

#include "store/test_setup.h"

#include <cstdint>
#include <string>

// The program's side of field levelling: the target field of a frequency, the level, hold and
// dwell commands, band crossings and reading back the field reached.
namespace vx {

struct Run;

// The run's position moves to f MHz; the setup's single frequency follows it.
void moveSweepTo(Run& run, float f);
// A single-frequency run takes the frequency and level the setup holds, which the operator may
// have changed while the point was held.
void takeSinglePoint(Run& run);
// The breakpoints the target field follows, from the setup as validated: a standard sweep's
// field from start to finish, or a custom sweep's rows.
void takeBreakpoints(Run& run);

// Target field (V/m) at x MHz from the sweep's breakpoints, interpolated in log frequency; 0 when
// no target applies. Shows it in the Target box.
double targetLevel(Run& run, float x);
// The same for the setup as it stands rather than the sweep under way: the printed report's target
// column, for the results the setup belongs to. Also shown in the Target box.
double setupTargetLevel(Run& run, float x);
// The same on a list of 30 entries, for callers that have only the list.
double targetLevelIn(const FrequencyLevel* list, int entries, float x);

// Setpoint and probe target for the target at the current frequency, when 0 < target < 100 V/m;
// otherwise both keep their previous values.
void takeTarget(Run& run);

// Puts the unit on f MHz by the setup's cell and sweep; false when the frequency was refused.
bool tuneTo(Run& run, double f);

// Optionally sets the frequency, works out the target and sends one level or hold command.
void applyPoint(Run& run, bool first, bool setFrequencyToo);

// The next frequency after snapping (unless snap is false: a sweep's end point, already on its
// side of 1000 MHz); switches the output off and waits 18 ticks for each upward crossing of
// 1000 MHz or of the band split.
float bandCrossingGuard(Run& run, float f, bool snap = true);

// What one level request brought back.
struct LevelReading {
    bool arrived = false; // a level reply came within the retries
    bool driven = false;  // it carried a drive value above 0
    double field = 0;     // V/m, from its probe count
};
// Asks for the level reply (with retries). A reply's probe count is converted and the field
// stored at the current result number; a reply that never came stores nothing.
LevelReading readLevel(Run& run);

// The AM line at its "on" level for the modulation, then the dwell command.
void sendDwellCommand(Run& run);

// "82" / "80" with the probe target; "81" with a stored drive value.
void sendLevelCommand(Run& run, bool first);
void sendHoldCommand(Run& run, uint16_t drive, uint8_t range);

// The level request, in its AM form while the modulation is "1 KHz AM".
std::string levelRequestPacket(const Run& run);

} // namespace vx
