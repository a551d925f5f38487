#pragma once

// A start without the units, for commands that only read and print files.
namespace vx {

struct Lifecycle;

// What the start-up sequence does besides the units: the settings read (the recovery values when
// that fails, as at start-up), the cell characteristics loaded, the clock set. No adapter is
// searched and nothing is sent.
void startWithoutUnits(Lifecycle& life);

} // namespace vx
