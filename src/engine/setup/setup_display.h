#pragma once

namespace vx {

class Station;

// Writes every stored setup value back into its control, then the estimated time.
void displaySetup(Station& st);
// Estimated run time in seconds, stored and shown in Edit6 as hh:mm:ss.
void estimatedTime(Station& st);
// Monitor's mode caption from the test mode.
void updateModeCaption(Station& st);
// Modulation captions, the Monitor's modulation text and both combo boxes from the modulation.
void updateModulationCaption(Station& st);

// Points of a sweep from start to finish in step-percent steps, at most 1001.
int sweepPointCount(float start, float finish, float step);

} // namespace vx
