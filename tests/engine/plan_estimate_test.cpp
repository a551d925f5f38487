/*
 * Tests the test-plan time estimate and the figures it rests on. estimatePlan is checked against
 * the estimate the setup window gives for the same file. The checks cover relative setup paths,
 * level overrides, the minimum dwell, and steps that cannot be timed, which are reported and left
 * out of the total. Setup texts are built from golden.STP, read into a TestSetup, changed and
 * written back in a chosen mode. They are then either saved into a fresh per-test folder or
 * embedded inline in a step. The file also checks learning the installation's timing from past
 * runs, the duration text and the plan's modulation names.
 */
#include "engine/plan/plan_estimate.h"
#include "engine/results/file_menu.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_panels.h"
#include "setup_fixture.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx {
namespace {

namespace fs = std::filesystem;

// VELTRIX_TEST_DATA is the test data folder given to the build.
std::string goldenPath() {
    return std::string(VELTRIX_TEST_DATA) + "/golden.STP";
}

std::string fileText(const std::string& path) {
    // Read in binary, so line endings arrive unchanged.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A setup file's text: the golden setup changed by change, in the mode given.
template <class Change> std::string setupText(TestMode mode, Change change) {
    LineReader in(fileText(goldenPath()));
    TestSetup setup;
    TestMode goldenMode = TestMode::Standard;
    // goldenMode only receives the mode read from the file. The mode written out is the one the
    // caller passes.
    EXPECT_TRUE(readSetupBlock(in, setup, goldenMode));
    change(setup);
    TextWriter out;
    writeSetupBlock(out, setup, mode);
    return out.text();
}

PlanStep inlineStep(const std::string& block) {
    PlanStep step;
    step.inlineSetup = block;
    // Inline steps all use orientation X.
    step.orientation = "X";
    return step;
}

class PlanEstimateTest : public SetupFixture {
protected:
    fs::path dir;
    void SetUp() override {
        // Cleared first, in case an earlier run left files behind.
        dir = fs::path(::testing::TempDir()) / "plan_estimate_test";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The window's estimate of a setup file, loaded as File, Open, Setup Only loads it.
    int windowEstimate(const std::string& path) {
        // Loading must succeed, or the estimate read next would belong to whatever setup was
        // loaded before.
        EXPECT_TRUE(openSetupOnly(st.results, path));
        return st.setup.values().estimatedTime;
    }
    std::string saved(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // Written in binary, so the file holds exactly the text given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(PlanEstimateTest, AStepTakesWhatTheWindowEstimatesForItsSetup) {
    const std::string custom = saved("custom.STP", setupText(TestMode::Custom, [](TestSetup&) {}));
    for (const std::string& path : {goldenPath(), custom}) {
        TestPlan plan = generateTestPlan(path, {"X", "Y", "Z"}, {}, "");
        const PlanEstimate estimate =
            estimatePlan(plan, "/elsewhere/plan.VPL", kWindowSecondsPerPointBeyondDwell);
        const int window = windowEstimate(path);
        ASSERT_GT(window, 0);
        ASSERT_EQ(estimate.steps.size(), 3u);
        for (const StepEstimate& step : estimate.steps) {
            EXPECT_EQ(step.problem, "");
            EXPECT_FALSE(step.untilStopped);
            EXPECT_DOUBLE_EQ(step.seconds, window) << path;
        }
        // With no problems, the total is the sum of the three equal steps and the estimate is
        // complete.
        EXPECT_DOUBLE_EQ(estimate.totalSeconds, 3.0 * window);
        EXPECT_TRUE(estimate.complete);
    }
    // golden.STP: 80 to 1000 MHz in 1 % steps, 3 V/m; its custom rows run 80 to 150.5 MHz.
    const TestPlan both = generateTestPlan(goldenPath(), {"X"}, {}, "");
    const PlanEstimate golden = estimatePlan(both, "", 10);
    // The point count follows the setup's start, finish and 1 % step.
    EXPECT_EQ(golden.steps[0].points, sweepPointCount(80, 1000, 1));
    EXPECT_EQ(golden.steps[0].level, 3.0f);
}

TEST_F(PlanEstimateTest, TheInstallationsOwnFigureAndTheStepsOverridesCount) {
    // The setup file beside the plan, named relative to it.
    saved("scan.STP", setupText(TestMode::Standard, [](TestSetup& s) {
              s.startFrequency = 100;
              s.finishFrequency = 200;
              s.step = 10; // nine points
              s.dwell = 5;
          }));
    // The relative name is resolved against the plan file's folder, and 7.5 overrides the setup's
    // level.
    TestPlan plan = generateTestPlan("scan.STP", {"X"}, {7.5f}, "");
    const PlanEstimate estimate = estimatePlan(plan, (dir / "plan.VPL").string(), 6.7);
    ASSERT_EQ(estimate.steps.size(), 1u);
    EXPECT_EQ(estimate.steps[0].points, 9);
    // 9 × (5 + 6.7) = 105.3 seconds for the points, plus the run's start time.
    EXPECT_NEAR(estimate.steps[0].seconds, 9 * (5 + 6.7) + kRunStartSeconds, 1e-9);
    EXPECT_EQ(estimate.steps[0].level, 7.5f);
}

TEST_F(PlanEstimateTest, AShortDwellCountsAsTheRunRaisesIt) {
    const std::string block = setupText(TestMode::Standard, [](TestSetup& s) {
        s.startFrequency = 100;
        s.finishFrequency = 200;
        s.step = 10;
        s.dwell = 1;
    });
    const PlanEstimate estimate = estimatePlan(TestPlan{"", "", "", {inlineStep(block)}}, "", 10);
    // 9 × (3 + 10) + 15 = 132 seconds: a dwell of 1 is counted as 3.
    EXPECT_DOUBLE_EQ(estimate.steps[0].seconds, 9 * (3 + 10) + 15)
        << "a dwell under 3 s is run as 3 s";
}

TEST_F(PlanEstimateTest, StepsThatCannotBeTimedAreToldAndLeftOutOfTheTotal) {
    const std::string single = setupText(TestMode::SingleFrequency, [](TestSetup&) {});
    const std::string noRows = setupText(TestMode::Custom, [](TestSetup& s) {
        for (auto& row : s.customPoints) row = {};
    });
    const std::string noDwell = setupText(TestMode::Standard, [](TestSetup& s) { s.dwell = 0; });
    PlanStep missing;
    missing.setupFile = "missing.STP";
    missing.orientation = "Y";
    // The five steps are single frequency, a missing file, an empty custom table, a zero dwell,
    // and the unchanged golden text.
    const TestPlan plan{"",
                        "",
                        "",
                        {inlineStep(single), missing, inlineStep(noRows), inlineStep(noDwell),
                         inlineStep(fileText(goldenPath()))}};
    const PlanEstimate estimate = estimatePlan(plan, (dir / "plan.VPL").string(), 10);
    ASSERT_EQ(estimate.steps.size(), 5u);
    // A single-frequency step runs until stopped, so it has no duration but is not a problem
    // either.
    EXPECT_TRUE(estimate.steps[0].untilStopped);
    EXPECT_EQ(estimate.steps[0].problem, "");
    EXPECT_EQ(estimate.steps[0].seconds, 0);
    // The missing file is looked for beside the plan, and the open error is passed on.
    EXPECT_EQ(estimate.steps[1].problem, "Cannot open file \"" + (dir / "missing.STP").string() +
                                             "\": No such file or directory");
    EXPECT_EQ(estimate.steps[2].problem, "its custom table has no frequency");
    EXPECT_EQ(estimate.steps[3].problem, "its dwell time of 0 s is refused when the run starts");
    EXPECT_EQ(estimate.steps[4].problem, "");
    EXPECT_FALSE(estimate.complete);
    // Only the golden step is counted, and the estimate is marked incomplete.
    EXPECT_DOUBLE_EQ(estimate.totalSeconds, estimate.steps[4].seconds);
}

TEST(InstallationTimingTest, IsLearnedFromRunsOfDifferentLengthsAndAnOddRunIsLeftOut) {
    // 15 s to start and 6.7 s a point beyond a 3 s dwell; then one run of 9 points that took
    // 43 minutes (a question left open) must not change what is learned.
    const auto run = [](uint32_t points, double seconds) { return RunTiming{points, 3, seconds}; };
    // Each run takes 15 s plus 9.7 s a point, where 9.7 is the 3 s dwell plus 6.7. The odd run's
    // 2597 s is far from the 15 + 9 × 9.7 = 102.3 s the others predict.
    std::vector<RunTiming> runs = {run(6, 15 + 6 * 9.7), run(20, 15 + 20 * 9.7),
                                   run(255, 15 + 255 * 9.7)};
    for (bool withOddRun : {false, true}) {
        SCOPED_TRACE(withOddRun);
        if (withOddRun) runs.push_back(run(9, 2597));
        const InstallationTiming timing = learnInstallationTiming(runs);
        // Three runs are measured whether or not the odd run is included.
        EXPECT_EQ(timing.runsMeasured, 3);
        EXPECT_NEAR(timing.secondsPerPointBeyondDwell, 6.7, 0.01);
        EXPECT_NEAR(timing.startSeconds, 15, 0.1);
    }
}

TEST(PlanDuration, HoursMinutesAndSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"},       {3723, "1:02:03"},    {59.5, "0:01:00"},
                 {0.5, "0:00:00"},     {36000, "10:00:00"},  {-4, "0:00:00"},
                 {359999, "99:59:59"}, {360000, "100:00:00"}};
    // The seconds are rounded to whole numbers and a negative value shows as zero. The hours are
    // not limited to two digits.
    for (const auto& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

TEST(PlanModulation, ThePlansNamesAreTheSetupPanelsItems) {
    // Every modulation index has to match the setup panel's item at that index.
    for (uint8_t i = 0; i < kModulationCount; ++i)
        EXPECT_EQ(modulationName(Modulation(i)), kModulationItems[i]);
}

} // namespace
} // namespace vx
