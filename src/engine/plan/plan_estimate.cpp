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
                          const InstallationTiming& timing) {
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
    estimate.seconds =
        estimate.points * (dwell + timing.secondsPerPointBeyondDwell) + timing.startSeconds;
    return estimate;
}

} // namespace

InstallationTiming learnInstallationTiming(const std::vector<RunTiming>& runs) {
    InstallationTiming timing;
    // What each run took beyond its dwells, against its points: start + points × per point.
    std::vector<std::pair<double, double>> samples;
    for (const RunTiming& run : runs) {
        if (run.points == 0 || run.seconds <= 0) continue;
        const double dwell = std::max<uint32_t>(run.dwellS, kMinimumDwellSeconds);
        samples.push_back({double(run.points), run.seconds - run.points * dwell});
    }
    // A run that took far longer a point than the others (a question left open for an hour, the
    // set point given up at most frequencies) says nothing of the installation's pace.
    if (samples.size() >= 3) {
        std::vector<double> paces;
        for (const auto& [points, beyond] : samples) paces.push_back(beyond / points);
        std::nth_element(paces.begin(), paces.begin() + long(paces.size() / 2), paces.end());
        const double median = paces[paces.size() / 2];
        std::erase_if(samples, [median](const std::pair<double, double>& s) {
            return s.second / s.first > 3 * std::max(median, 1.0);
        });
    }
    if (samples.empty()) return timing;
    double meanX = 0, meanY = 0;
    for (const auto& [x, y] : samples) {
        meanX += x / double(samples.size());
        meanY += y / double(samples.size());
    }
    double sxx = 0, sxy = 0;
    for (const auto& [x, y] : samples) {
        sxx += (x - meanX) * (x - meanX);
        sxy += (x - meanX) * (y - meanY);
    }
    double perPoint = 0, start = kRunStartSeconds;
    if (sxx > 0) {
        perPoint = sxy / sxx;
        start = meanY - perPoint * meanX;
    }
    // Runs of one length, or a fit that makes no sense (a start below nothing, or minutes long):
    // the window's start, and the time a point takes from the runs themselves.
    if (sxx <= 0 || start < 0 || start > 600 || perPoint < 0) {
        start = kRunStartSeconds;
        perPoint = (meanY - start) / meanX;
    }
    if (perPoint < 0 || perPoint > 3600) return timing;
    timing.startSeconds = start;
    timing.secondsPerPointBeyondDwell = perPoint;
    timing.runsMeasured = int(samples.size());
    return timing;
}

InstallationTiming installationTiming(TestArchive* archive) {
    if (!archive) return {};
    const Result<std::vector<RunTiming>> runs = archive->recentRunTimings(kTimingRunsLearned);
    return runs ? learnInstallationTiming(runs.value()) : InstallationTiming{};
}

PlanEstimate estimatePlan(const TestPlan& plan, const std::string& planFile,
                          double secondsPerPointBeyondDwell) {
    InstallationTiming timing;
    timing.secondsPerPointBeyondDwell = secondsPerPointBeyondDwell;
    return estimatePlan(plan, planFile, timing);
}

PlanEstimate estimatePlan(const TestPlan& plan, const std::string& planFile,
                          const InstallationTiming& timing) {
    PlanEstimate estimate;
    for (const PlanStep& step : plan.steps) {
        StepEstimate one = estimateStep(step, planFile, timing);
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
