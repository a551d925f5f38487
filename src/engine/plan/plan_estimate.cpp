#include "engine/plan/plan_estimate.h"

#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

// The step's setup as a run of it would hold it: the file's (or the inline) block over the setup
// a program starts with, then the step's overrides.
Result<TestSetup> stepSetup(const PlanStep& step, const std::string& planFile, TestMode& mode) {
    LineReader in;
    std::string where = "the inline setup";
    if (step.setupFile.empty()) {
        in = LineReader(step.inlineSetup);
    } else {
        const std::string path = stepSetupPath(step, planFile);
        where = "\"" + path + "\"";
        if (Result<> opened = in.open(path); !opened) return Failure{opened.reason()};
    }
    TestSetup setup;
    if (Result<> read = readSetupBlock(in, setup, mode); !read)
        return failure("Cannot read " + where + ": " + read.reason());
    applyStepOverrides(step, setup);
    return setup;
}

StepEstimate estimateStep(const PlanStep& step, const std::string& planFile,
                          double secondsPerPointBeyondDwell) {
    StepEstimate estimate;
    TestMode mode = TestMode::Standard;
    const Result<TestSetup> loaded = stepSetup(step, planFile, mode);
    if (!loaded) {
        estimate.problem = loaded.reason();
        return estimate;
    }
    const TestSetup& s = loaded.value();
    estimate.level = isSingleFrequency(mode) ? s.singleLevel
                     : isCustom(mode)        ? step.level.value_or(0)
                                             : s.field;
    if (isSingleFrequency(mode)) {
        // Its auto increase is not kept in a setup file, so the point is held until STOP.
        estimate.untilStopped = true;
        return estimate;
    }
    if (s.dwell == 0) {
        estimate.problem = "its dwell time of 0 s is refused when the run starts";
        return estimate;
    }
    float start = s.startFrequency;
    float finish = s.finishFrequency;
    if (isCustom(mode)) {
        if (!(s.customStartFrequency > 0 && s.customEndFrequency > 0)) {
            estimate.problem = "its custom table has no frequency";
            return estimate;
        }
        start = s.customStartFrequency;
        finish = s.customEndFrequency;
    }
    estimate.points = sweepPointCount(start, finish, s.step);
    // The run's dwell validation raises a shorter dwell to the minimum before the first point.
    const double dwell = std::max<uint32_t>(s.dwell, kMinimumDwellSeconds);
    estimate.seconds = estimate.points * (dwell + secondsPerPointBeyondDwell) + kRunStartSeconds;
    return estimate;
}

} // namespace

PlanEstimate estimatePlan(const TestPlan& plan, const std::string& planFile,
                          double secondsPerPointBeyondDwell) {
    PlanEstimate estimate;
    for (const PlanStep& step : plan.steps) {
        StepEstimate one = estimateStep(step, planFile, secondsPerPointBeyondDwell);
        estimate.totalSeconds += one.seconds;
        if (one.untilStopped || !one.problem.empty()) estimate.complete = false;
        estimate.steps.push_back(std::move(one));
    }
    return estimate;
}

std::string durationText(double seconds) {
    const long long whole = seconds > 0 ? (long long)fmt::roundEven(seconds) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

} // namespace vx
