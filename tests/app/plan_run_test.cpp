// A test plan run on the virtual installation in simulated time: each step shown before it runs,
// run as RUN runs a setup and kept in the test archive linked to the plan run's record; the
// verdict and the EUT failure bands summed over the steps; a plan stopped at a step and resumed
// there; and the operator's Skip and Stop plan.
#include "../engine/run_fixture.h"
#include "archive/file_archive.h"
#include "engine/plan/plan_run.h"
#include "engine/results/run_archiving.h"
#include "engine/results/run_journal.h"
#include "engine/run/run_sequencer.h"
#include "plan_fixture.h"
#include "platform/formats.h"
#include "store/setup_block.h"
#include "store/text_file.h"
#include "view/plan_report.h"
#include "window_fixture.h"

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

// Builds a three-step plan with one step per orientation, X, Y and Z. Each step carries the same
// nine-point inline sweep text from nineStepSweepSetup. Only Y is given levelOfY, so with
// std::nullopt no step sets a level. With 10 the Y run is archived at 10 V/m while X and Z stay at
// the setup's 3.
TestPlan threeOrientations(std::optional<float> levelOfY) {
    TestPlan plan;
    plan.title = "Radio X";
    plan.eut = "Radio X, serial 17";
    plan.criterion = "A: no loss of function";
    for (const char* o : {"X", "Y", "Z"}) {
        PlanStep step;
        step.inlineSetup = nineStepSweepSetup();
        step.orientation = o;
        step.instruction = orientationInstruction(o);
        // Wrapping o in std::string compares the characters; comparing the const char* with "Y"
        // directly would compare pointers.
        if (std::string(o) == "Y") step.level = levelOfY;
        plan.steps.push_back(step);
    }
    return plan;
}

// Host double for a plan run. Each callback is logged as one text line in seen, so a test can
// compare the whole order of events. A test picks each step's answer, and acts when a step starts,
// through the two std::function members, which default to Continue and to doing nothing.
struct ScriptedHost : PlanRunHost {
    std::function<StepAnswer(int)> answer = [](int) { return StepAnswer::Continue; };
    std::function<void(int)> running = [](int) {};
    std::vector<std::string> seen; // what happened, in order

    StepAnswer beforeStep(int step, int steps, const PlanStep& planStep) override {
        seen.push_back("instruction " + std::to_string(step) + "/" + std::to_string(steps) + " " +
                       planStep.instruction);
        // The step number arrives 1-based, so the tests key Skip and StopPlan on step == 1, 2 or
        // 3.
        return answer(step);
    }
    void stepRunning(int step, int steps) override {
        seen.push_back("running " + std::to_string(step) + "/" + std::to_string(steps));
        // Tests use running to schedule a simulated STOP click, so the click is timed from the
        // moment the step is logged as running.
        running(step);
    }
    void stepEnded(int step, int, const PlanStepRecord& record) override {
        seen.push_back("ended " + std::to_string(step) + " " + record.status);
    }
};

// Each test gets its own folder under the gtest temp dir, named by test name and process id. That
// folder is both the station's apps data path and the FileArchive root. keepRunsIn then hands
// finished runs to that archive.
class PlanRun : public ::testing::Test {
protected:
    // appFirst_ is declared before bench and the other members, and members are built in
    // declaration order, so qtApp() runs before any of them is constructed.
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    fs::path folder =
        fs::path(::testing::TempDir()) /
        ("plan_run_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    vx::test::RunBench bench;
    std::unique_ptr<FileArchive> archive;
    ScriptedHost host;

    // By default the EUT faults in the 140 to 160 MHz band; the first test shows it failing there
    // at 10 V/m but not at 3. Subclasses pass other scenarios.
    explicit PlanRun(const std::string& scenario = "eut.fault=band:140-160@5") : bench(scenario) {
        // remove_all first clears anything left by an earlier test with the same name and pid.
        fs::remove_all(folder);
        fs::create_directories(folder);
        own(bench.st().setup).settings.appsDataPath = folder.string();
        archive = std::make_unique<FileArchive>(folder.string());
        keepRunsIn(bench.st().results, archive.get());
    }
    // archive is destroyed before its folder is deleted.
    ~PlanRun() override {
        archive.reset();
        fs::remove_all(folder);
    }

    // planFile is a .VPL path in the test folder; the first test checks that extension on the kept
    // copy. planText is the plan's text, which the resume test hashes with sha256 to find the open
    // plan run.
    PlanRunRequest request(const TestPlan& plan) {
        PlanRunRequest r;
        r.plan = plan;
        r.planFile = (folder / "radio.VPL").string();
        r.planText = testPlanText(plan);
        return r;
    }

    // A failed lookup or a missing record is a non-fatal failure. An empty ArchiveRecord is
    // returned instead, so later expectations fail rather than crash.
    ArchiveRecord record(int64_t id) {
        const auto found = archive->recordById(id);
        EXPECT_TRUE(found && found.value()) << "record " << id;
        return found && found.value() ? *found.value() : ArchiveRecord{};
    }
};

TEST_F(PlanRun, EachStepIsShownRunAndKeptAndAFailureInOneOrientationFailsThePlan) {
    // Only the Y orientation is exposed at 10 V/m, where the EUT fails from 140 to 160 MHz.
    const Result<PlanRunOutcome> outcome =
        runTestPlan(bench.st(), request(threeOrientations(10.0f)), host);
    ASSERT_TRUE(outcome) << outcome.reason();
    EXPECT_TRUE(outcome.value().ended);

    const std::vector<std::string> expected = {
        "instruction 1/3 " + orientationInstruction("X"), "running 1/3", "ended 1 completed",
        "instruction 2/3 " + orientationInstruction("Y"), "running 2/3", "ended 2 completed",
        "instruction 3/3 " + orientationInstruction("Z"), "running 3/3", "ended 3 completed"};
    // For every step the order is instruction, then running, then ended, all before the next
    // step's instruction is shown.
    EXPECT_EQ(host.seen, expected);

    const ArchiveRecord plan = record(outcome.value().record.id);
    EXPECT_EQ(plan.kind, "plan");
    EXPECT_EQ(plan.verdict, "fail");
    EXPECT_FALSE(plan.ended.empty());
    EXPECT_EQ(plan.eut, "Radio X, serial 17");
    EXPECT_EQ(plan.criterion, "A: no loss of function");
    // 27 is 3 steps of 9 points each.
    EXPECT_EQ(plan.points, 27u);
    EXPECT_GT(plan.eutFailures, 0u);
    ASSERT_FALSE(plan.eutFailureBands.empty());
    // Every summed failure band lies inside the scenario's 140 to 160 MHz fault.
    for (const FrequencyBand& band : plan.eutFailureBands) {
        EXPECT_GE(band.fromMhz, 140.0f);
        EXPECT_LE(band.toMhz, 160.0f);
    }
    // The plan file is kept, and verify covers it.
    EXPECT_EQ(fs::path(plan.setupFile).extension(), ".VPL");
    // verify returns a list of problems, so an empty list means nothing was found wrong, and the
    // .VPL file is covered by it.
    EXPECT_TRUE(archive->verify(plan).empty());

    ASSERT_EQ(plan.planSteps.size(), 3u);
    for (const PlanStepRecord& step : plan.planSteps) {
        SCOPED_TRACE(step.step);
        EXPECT_EQ(step.status, "completed");
        const ArchiveRecord run = record(step.recordId);
        EXPECT_EQ(run.planId, plan.id);
        EXPECT_EQ(run.planStep, step.step);
        EXPECT_EQ(run.orientation, step.orientation);
        EXPECT_EQ(run.points, 9u);
        // Only step 2 (Y) was given 10 V/m; the others run at 3 V/m. Only step 2 sees failures,
        // since this scenario does not fail the EUT at 3 V/m.
        EXPECT_EQ(run.levelVm, step.step == 2 ? 10.0 : 3.0);
        EXPECT_EQ(run.eutFailures > 0, step.step == 2);
    }
}

TEST_F(PlanRun, APlanStoppedAtStepTwoIsResumedThereAndEndsWithOneVerdict) {
    // STOP clicked 20 s into step 2.
    host.running = [this](int step) {
        // The STOP is scheduled on the simulated clock, 20000 ms after step 2 starts running, so
        // step 2 ends partway through.
        if (step == 2)
            bench.at(bench.time.nowMs() + 20000, [this] { startOrStopRun(bench.st().run); });
    };
    const PlanRunRequest first = request(threeOrientations(std::nullopt));
    const Result<PlanRunOutcome> stopped = runTestPlan(bench.st(), first, host);
    ASSERT_TRUE(stopped) << stopped.reason();
    EXPECT_FALSE(stopped.value().ended);
    EXPECT_NE(stopped.value().stopReason.find("Step 2 did not complete"), std::string::npos)
        << stopped.value().stopReason;
    ArchiveRecord plan = record(stopped.value().record.id);
    EXPECT_TRUE(plan.ended.empty());
    EXPECT_EQ(plan.verdict, "incomplete");
    ASSERT_EQ(plan.planSteps.size(), 3u);
    EXPECT_EQ(plan.planSteps[0].status, "completed");
    EXPECT_EQ(plan.planSteps[1].status, "not completed");
    EXPECT_EQ(plan.planSteps[2].status, "not run");
    // firstStepNotCompleted gives the 1-based step, here 2, where a resume begins.
    EXPECT_EQ(firstStepNotCompleted(plan), 2);
    const int64_t stoppedRun = plan.planSteps[1].recordId;
    EXPECT_NE(stoppedRun, 0);

    // The open plan run is found by its plan file.
    const auto open = archive->unfinishedPlan(archive->sha256(first.planText));
    ASSERT_TRUE(open && open.value());
    EXPECT_EQ(open.value()->id, plan.id);

    host.seen.clear();
    host.running = [](int) {};
    PlanRunRequest again = first;
    // resumeId names the existing plan record. The host's first event must be step 2's
    // instruction, which shows step 1 is not run again.
    again.resumeId = plan.id;
    const Result<PlanRunOutcome> resumed = runTestPlan(bench.st(), again, host);
    ASSERT_TRUE(resumed) << resumed.reason();
    EXPECT_TRUE(resumed.value().ended);
    EXPECT_EQ(host.seen.front(), "instruction 2/3 " + orientationInstruction("Y"));
    plan = record(plan.id);
    EXPECT_EQ(plan.verdict, "pass");
    EXPECT_FALSE(plan.ended.empty());
    for (const PlanStepRecord& step : plan.planSteps) EXPECT_EQ(step.status, "completed");
    // The resumed step 2 gets a new run record; the stopped attempt's record is not reused as the
    // step's run.
    EXPECT_NE(plan.planSteps[1].recordId, stoppedRun);
    // The total is still 27, so the stopped attempt's points are not added to it.
    EXPECT_EQ(plan.points, 27u);

    // A plan file changed since is not resumed as the old one.
    PlanRunRequest changed = again;
    // The request still names the same resumeId, but its text differs from the text the plan run
    // began with. runTestPlan returns an error Result instead of running.
    changed.planText += "# changed\n";
    const Result<PlanRunOutcome> refused = runTestPlan(bench.st(), changed, host);
    EXPECT_FALSE(refused);
}

// The EUT fails for a while during the first attempt at step 2, which is stopped; run again, the
// step passes. The failure seen stays the plan's: its verdict is fail, and the report names it.
class PlanRunFailingOnce : public PlanRun {
protected:
    // Only the scenario differs from PlanRun's.
    PlanRunFailingOnce() : PlanRun("eut.fault=at:20-40") {}
};

TEST_F(PlanRunFailingOnce, AFailureInAStepStoppedThenRunAgainStillFailsThePlan) {
    // Step 1 is skipped, so step 2 is the first step that runs, and it meets the fault in its
    // first attempt.
    host.answer = [](int step) { return step == 1 ? StepAnswer::Skip : StepAnswer::Continue; };
    host.running = [this](int step) {
        if (step == 2)
            bench.at(bench.time.nowMs() + 60000, [this] { startOrStopRun(bench.st().run); });
    };
    const PlanRunRequest first = request(threeOrientations(std::nullopt));
    const Result<PlanRunOutcome> stopped = runTestPlan(bench.st(), first, host);
    ASSERT_TRUE(stopped) << stopped.reason();
    ASSERT_FALSE(stopped.value().ended);
    // planSteps[1] is step 2, and its recordId is the stopped attempt's run.
    const int64_t failedAttempt = stopped.value().record.planSteps[1].recordId;
    ASSERT_GT(record(failedAttempt).eutFailures, 0u);

    host.answer = [](int) { return StepAnswer::Continue; };
    host.running = [](int) {};
    PlanRunRequest again = first;
    again.resumeId = stopped.value().record.id;
    const Result<PlanRunOutcome> resumed = runTestPlan(bench.st(), again, host);
    ASSERT_TRUE(resumed) << resumed.reason();
    const ArchiveRecord plan = record(again.resumeId);
    ASSERT_NE(plan.planSteps[1].recordId, failedAttempt);
    EXPECT_EQ(record(plan.planSteps[1].recordId).eutFailures, 0u);
    // The verdict is fail even though the rerun saw no failures, because a failure in an earlier
    // attempt stays the plan's.
    EXPECT_EQ(plan.verdict, "fail");
    // The rerun adds no failures, so the plan's count equals the stopped attempt's.
    EXPECT_EQ(plan.eutFailures, record(failedAttempt).eutFailures);

    // planRunRuns gives each step's current run plus the earlier, replaced attempts; here there is
    // exactly one, the stopped attempt.
    const Result<PlanRunRuns> runs = planRunRuns(*archive, plan);
    ASSERT_TRUE(runs) << runs.reason();
    ASSERT_EQ(runs.value().earlierRuns.size(), 1u);
    EXPECT_EQ(runs.value().earlierRuns[0].id, failedAttempt);
    const std::string verdict =
        planVerdictText(plan, runs.value().stepRuns, runs.value().earlierRuns);
    // rfind(text, 0) == 0 is a starts-with test.
    EXPECT_EQ(verdict.rfind("FAIL: EUT failure in step 2 (", 0), 0u) << verdict;
    EXPECT_NE(verdict.find("in its earlier run, record " + std::to_string(failedAttempt)),
              std::string::npos)
        << verdict;
}

// The field cannot be reached from 150 MHz on, and the operator goes on past each such point: the
// sweep ends without those frequencies, which the plan does not take for a completed step.
class PlanRunShortOfField : public PlanRun {
protected:
    // Only the scenario differs from PlanRun's.
    PlanRunShortOfField() : PlanRun("amp1.maxfield=2.5") {}
};

TEST_F(PlanRunShortOfField, AStepThatPassedFrequenciesOverIsNotCompleted) {
    // Forty false answers exceed the 27 points of all three steps, so every question about an
    // unreachable field goes on past that point, leaving it unmeasured.
    for (int i = 0; i < 40; ++i) bench.op.queueAnswer(false);
    const Result<PlanRunOutcome> outcome =
        runTestPlan(bench.st(), request(threeOrientations(std::nullopt)), host);
    ASSERT_TRUE(outcome) << outcome.reason();
    const ArchiveRecord plan = record(outcome.value().record.id);
    const ArchiveRecord step1 = record(plan.planSteps[0].recordId);
    // On failure this prints the operator texts, to show which questions were asked.
    ASSERT_LT(step1.points, 9u) << ::testing::PrintToString(bench.op.texts());
    EXPECT_EQ(plan.planSteps[0].status, "not completed");
    EXPECT_EQ(plan.verdict, "incomplete");
    // The reason carries the measured count; for example, 5 measured reads "it measured 5 of its 9
    // points".
    EXPECT_EQ(outcome.value().stopReason, "Step 1 did not complete: it measured " +
                                              std::to_string(step1.points) + " of its 9 points");
}

TEST_F(PlanRun, SkippedStepsAreNeverPassedAndStopPlanLeavesTheRestNotRun) {
    host.answer = [](int step) {
        return step == 1   ? StepAnswer::Skip
               : step == 2 ? StepAnswer::Continue
                           : StepAnswer::StopPlan;
    };
    const Result<PlanRunOutcome> outcome =
        runTestPlan(bench.st(), request(threeOrientations(std::nullopt)), host);
    ASSERT_TRUE(outcome) << outcome.reason();
    EXPECT_FALSE(outcome.value().ended);
    const ArchiveRecord plan = record(outcome.value().record.id);
    EXPECT_EQ(plan.planSteps[0].status, "skipped");
    // A skipped step has no run, so its recordId stays 0.
    EXPECT_EQ(plan.planSteps[0].recordId, 0);
    EXPECT_EQ(plan.planSteps[1].status, "completed");
    EXPECT_EQ(plan.planSteps[2].status, "not run");
    EXPECT_EQ(plan.verdict, "incomplete");
    // Only step 2 ran, so the plan total is its 9 points.
    EXPECT_EQ(plan.points, 9u);
}

// The program stopped during step 2: at the next start the journal's points are kept as that
// step's run, and the plan run names it; the step stays "running" until the plan is offered back.
TEST_F(PlanRun, ARunRecoveredFromAPlanStepsJournalIsLinkedToThatStep) {
    // Journals are turned on so offerInterruptedRun has one to look for.
    keepRunJournals(bench.st().results);
    // A plan record begun directly in the archive, shaped as a program stopped during step 2
    // leaves it: step 1 completed, step 2 running, step 3 not run, and no end code.
    ArchiveRecord plan;
    plan.kind = "plan";
    plan.started = "2026-03-04T10:00:00Z";
    plan.title = "Radio X";
    plan.endCode = kEndCodeNone;
    plan.source = "run";
    plan.planSteps = {{1, "X", "inline", 0, "", "completed", 0},
                      {2, "Y", "inline", 0, "", "running", 0},
                      {3, "Z", "inline", 0, "", "not run", 0}};
    // beginPlan stores the record with its plan text and returns it carrying its id.
    const Result<ArchiveRecord> begun = archive->beginPlan(plan, "plan text");
    ASSERT_TRUE(begun) << begun.reason();
    {
        RunJournalHead head;
        head.startTime = fmt::makeDateTime(2026, 3, 4, 10, 20, 30);
        head.title = "Radio X - step 2 Y";
        head.setup = bench.st().setup.values();
        RunJournalWriter writer;
        // The journal is written as kRunJournalName in the fixture's apps data folder, holding
        // three points, as a run cut off after point 3.
        ASSERT_TRUE(writer.create((folder / kRunJournalName).string(), head));
        for (uint32_t n = 1; n <= 3; ++n) {
            ResultRecord point;
            point.frequency = 100.f + float(n);
            point.level = 3;
            ASSERT_TRUE(writer.appendResult(n, point));
        }
        writer.close();
    }
    // One true answer accepts the offer to keep the interrupted run.
    bench.op.queueAnswer(true);
    offerInterruptedRun(bench.st().results);

    const ArchiveRecord after = record(begun.value().id);
    ASSERT_EQ(after.planSteps.size(), 3u);
    // Step 2's status stays "running" even though its recordId now names the recovered run.
    EXPECT_EQ(after.planSteps[1].status, "running");
    const ArchiveRecord run = record(after.planSteps[1].recordId);
    EXPECT_EQ(run.source, "recovered");
    EXPECT_EQ(run.points, 3u);
    EXPECT_EQ(run.planId, after.id);
    EXPECT_EQ(run.planStep, 2);
    EXPECT_EQ(run.orientation, "Y");
}

} // namespace
} // namespace vx::testing
