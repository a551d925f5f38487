#pragma once

#include "platform/result.h"
#include "store/test_archive.h"
#include "store/test_plan.h"

#include <string>
#include <vector>

// How long a plan takes: each step's setup (with its overrides) estimated as the window estimates
// one scan, points × (dwell + the time a point takes beyond its dwell) + the run's start, summed.
namespace vx {

// The window's figure for the time a point takes beyond its dwell (levelling, the units' writes).
constexpr double kWindowSecondsPerPointBeyondDwell = 10;
// The run's start before the first point, as the window counts it.
constexpr double kRunStartSeconds = 15;
// How many of the latest completed runs the timing is learned from.
constexpr int kTimingRunsLearned = 20;

// How long runs take on this installation: the run's start before its first point, and the time a
// point takes beyond its dwell. The window's figures until the archive has runs to learn from.
struct InstallationTiming {
    double startSeconds = kRunStartSeconds;
    double secondsPerPointBeyondDwell = kWindowSecondsPerPointBeyondDwell;
    int runsMeasured = 0; // 0: the window's figures
};

// The installation's timing from its completed runs (RunTiming, newest first). The start and the
// time a point takes are fitted by least squares over runs of different lengths; runs all of one
// length give the time a point takes with the window's start.
InstallationTiming learnInstallationTiming(const std::vector<RunTiming>& runs);
// The timing learned from the archive's latest completed runs made on an installation of the
// newest one's kind (virtual or real); the window's figures when it has none or cannot be read.
InstallationTiming installationTiming(TestArchive* archive);

struct StepEstimate {
    int points = 0; // 0 for a step that cannot be read or runs until stopped
    // The field the step applies, V/m: a sweep's set point or the single frequency's level, the
    // step's level override included; 0 for a custom table without one (each row has its own).
    float level = 0;
    double seconds = 0;        // the step's duration
    bool untilStopped = false; // a single frequency without auto increase runs until stopped
    std::string problem;       // why the step's setup could not be read; empty when it was
};

struct PlanEstimate {
    std::vector<StepEstimate> steps; // one per plan step, in order
    double totalSeconds = 0;         // the steps that can be estimated
    bool complete = true;            // false when a step runs until stopped or cannot be read
};

// planFile places the steps' setup files; secondsPerPointBeyondDwell is the installation's own
// figure when the archive knows it, else kWindowSecondsPerPointBeyondDwell.
PlanEstimate estimatePlan(const TestPlan& plan, const std::string& planFile,
                          double secondsPerPointBeyondDwell);
PlanEstimate estimatePlan(const TestPlan& plan, const std::string& planFile,
                          const InstallationTiming& timing);

// "1:02:03" (hours:minutes:seconds).
std::string durationText(double seconds);

} // namespace vx
