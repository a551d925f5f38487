#pragma once

namespace vx {

struct Setup;

// Writes every stored setup value back into its control, then the estimated time.
void displaySetup(Setup& setup);
// Estimated run time in seconds, stored and shown in estimatedTimeText as hh:mm:ss.
void estimatedTime(Setup& setup);
// Monitor's mode caption from the test mode.
void updateModeCaption(Setup& setup);
// Modulation captions, the Monitor's modulation text and both combo boxes from the modulation.
void updateModulationCaption(Setup& setup);

// Points of a sweep from start to finish in step-percent steps, at most 1001.
int sweepPointCount(float start, float finish, float step);

} // namespace vx
