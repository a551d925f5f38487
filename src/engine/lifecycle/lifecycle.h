#pragma once

#include "engine/instruments/instruments.h"
#include "engine/lifecycle/lifecycle_component.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/setup/setup.h"

#include <functional>
#include <string>

// The main window's lifecycle as core operations on the station: program load, the one-shot
// start-up sequence, "Re Connect", the clock, the close query and close, and engineering access.
// The window's handlers call these and then show the station's values.
namespace vx {

constexpr const char* kApplicationTitle = "Halvorn Vuvezeriziv Ltd Veltrix3";
constexpr const char* kEngineeringPassword = "TOLQAN";

// Start values before any window exists; the millisecond clock is taken into use (a message when
// it cannot be).
void programLoad(Lifecycle& life);
// Connects the start-up and clock timers to their handlers.
void attachLifecycleTimers(Lifecycle& life);
// A window that shows what they change runs them instead (empty functions: nothing runs).
void attachLifecycleTimers(Lifecycle& life, std::function<void()> startup,
                           std::function<void()> clock);

void runStartupSequence(Lifecycle& life);
void reconnectUnits(Lifecycle& life); // "Re Connect"
void updateClock(Lifecycle& life);

// True when the window may close. The settings are written before the question in every case.
bool mayCloseProgram(Lifecycle& life);
// Leaves the units safe and closes the adapters, even when a step fails.
void closeProgram(Lifecycle& life);

// Right button on the clock label shows the "Engineering Access" panel.
void engineeringAccessClick(Lifecycle& life, bool rightButton);
// "GO!": hides the panel; the typed text in any case opens the test window. True when it matched.
bool enterEngineeringPassword(Lifecycle& life, const std::string& typed);
bool engineeringPasswordMatches(const std::string& typed);

} // namespace vx
