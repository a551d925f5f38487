#pragma once

#include "platform/result.h"
#include "store/test_archive.h"
#include "store/test_plan.h"

#include <string>
#include <vector>

// A test plan run: its steps one after the other, each loaded and run as RUN runs a setup, and
// kept in the test archive linked to the plan run's own record. Before each step the operator is
// shown its instruction and answers Continue, Skip or Stop plan. A step that does not complete
// (stopped, a fault, invalid conditions) stops the plan there: the plan run stays open, and is
// resumed later at its first step not completed.
namespace vx {

class Station;

enum class StepAnswer { Continue, Skip, StopPlan };

// Whoever runs the plan: the window, or a console.
class PlanRunHost {
public:
    virtual ~PlanRunHost() = default;
    // Step (from 1) of steps is next: its instruction shown, the operator's answer returned.
    virtual StepAnswer beforeStep(int step, int steps, const PlanStep& planStep) = 0;
    // Step is about to run, its setup loaded.
    virtual void stepRunning(int step, int steps) = 0;
    // Step has ended, with this status ("completed", "not completed"); its results are still the
    // station's.
    virtual void stepEnded(int step, int steps, const PlanStepRecord& record) = 0;
};

struct PlanRunRequest {
    TestPlan plan;
    std::string planFile; // where the plan was read from: it places the steps' setup files
    std::string planText; // the plan file's bytes, kept in the archive and matched on resume
    // Resume this plan run (its record's id) rather than begin a new one.
    int64_t resumeId = 0;
    // The step to begin with; 0 for the first (a resumed run: its first step not completed).
    int fromStep = 0;
};

// How a plan run came out.
struct PlanRunOutcome {
    ArchiveRecord record; // the plan run's record as last written, its steps with it
    // Every step after the last one run has a final status: the plan run is closed.
    bool ended = false;
    std::string stopReason; // why the plan stopped before its end; empty when it ended
};

// The runs of a plan run: each step's run (a record with id 0 for a step without one), and the
// earlier attempts at its steps (stopped, then run again), which count for its verdict.
struct PlanRunRuns {
    std::vector<ArchiveRecord> stepRuns;
    std::vector<ArchiveRecord> earlierRuns;
};
Result<PlanRunRuns> planRunRuns(TestArchive& archive, const ArchiveRecord& planRun);

// The first step (from 1) of a plan run's record that has not completed; 0 when every one has.
int firstStepNotCompleted(const ArchiveRecord& planRun);

// Runs the plan. Fails, with nothing run, when the archive cannot record the plan run, the resumed
// run is not of this plan, or the start step does not exist; a step's own trouble stops the plan
// and is the outcome's stopReason.
Result<PlanRunOutcome> runTestPlan(Station& st, const PlanRunRequest& request, PlanRunHost& host);

} // namespace vx
