/*
 * Runs a test plan step by step and records it in the test archive as a "plan" record whose step
 * records link to each step's own run. A new plan run is begun in the archive. A resumed one is
 * read back, checked against the plan text's hash and its step count, and continues from the first
 * step not completed. For each step the host chooses whether to run, skip or stop. The step's
 * setup, with the plan's overrides, is loaded as File, Open, Setup Only would load it, a title is
 * set, and the run is started. The plan's sums are recomputed and written after every status
 * change.
 */
#include "engine/plan/plan_run.h"

#include "engine/results/file_menu.h"
#include "engine/results/run_archiving.h"
#include "engine/run/run_sequencer.h"
#include "engine/run_progress.h"
#include "engine/station.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <algorithm>

namespace vx {

namespace {

// The step's record as first written: an inline setup is named "inline", and a missing level or
// modulation is stored as 0 or an empty name.
PlanStepRecord stepRecord(const PlanStep& step, int number) {
    PlanStepRecord r;
    r.step = number;
    r.orientation = step.orientation;
    r.setup = step.setupFile.empty() ? "inline" : step.setupFile;
    r.levelVm = step.level ? double(*step.level) : 0;
    r.modulation = step.modulation ? modulationName(*step.modulation) : "";
    return r;
}

// The plan run's sums from its steps' runs: the range they cover and their points; and from every
// attempt at its steps (a step stopped and run again failed the EUT all the same), the EUT
// failures, their bands and the verdict.
void sumUp(ArchiveRecord& plan, const std::vector<ArchiveRecord>& stepRuns,
           const std::vector<ArchiveRecord>& earlierRuns) {
    // Every sum is reset first, because sumUp runs again over all the runs after each step.
    plan.points = plan.eutFailures = 0;
    plan.eutFailureBands.clear();
    plan.startMhz = plan.finishMhz = 0;
    // EUT failures are counted over the current step runs and the earlier attempts together, so a
    // failure seen in an attempt that was later rerun still counts.
    std::vector<ArchiveRecord> everyRun = stepRuns;
    everyRun.insert(everyRun.end(), earlierRuns.begin(), earlierRuns.end());
    for (const ArchiveRecord& run : everyRun) {
        plan.eutFailures += run.eutFailures;
        plan.eutFailureBands.insert(plan.eutFailureBands.end(), run.eutFailureBands.begin(),
                                    run.eutFailureBands.end());
    }
    // The range and points come from the current step runs only. A run with no points is left out
    // of the range. Example: steps covering 100–200 MHz and 80–150 MHz give a plan range of 80–200
    // MHz.
    bool first = true;
    for (const ArchiveRecord& run : stepRuns) {
        plan.points += run.points;
        if (run.points == 0) continue;
        plan.startMhz = first ? run.startMhz : std::min(plan.startMhz, run.startMhz);
        plan.finishMhz = first ? run.finishMhz : std::max(plan.finishMhz, run.finishMhz);
        first = false;
    }
    // Bands are sorted by start and then by end frequency, so their order does not depend on which
    // run reported them.
    std::sort(plan.eutFailureBands.begin(), plan.eutFailureBands.end(),
              [](const FrequencyBand& a, const FrequencyBand& b) {
                  return a.fromMhz != b.fromMhz ? a.fromMhz < b.fromMhz : a.toMhz < b.toMhz;
              });
    plan.verdict = planVerdict(plan.planSteps, everyRun);
}

// The step's setup, with the plan's overrides, loaded as File, Open, Setup Only loads a file.
bool loadStepSetup(Station& st, const PlanStep& step, const std::string& planFile, int number) {
    LineReader file;
    std::string source;
    if (step.setupFile.empty()) {
        file = LineReader(step.inlineSetup);
        source = planFile + ", step " + std::to_string(number);
    } else {
        source = stepSetupPath(step, planFile);
        if (Result<> opened = file.open(source); !opened) {
            st.sv.op.message(MessageKind::Error, opened.reason());
            return false;
        }
    }
    // The block is read into a copy of the station's current values and mode. The station receives
    // them only through openSetupOnly.
    TestSetup values = st.setup.values();
    TestMode mode = st.setup.mode();
    if (Result<> read = readSetupBlock(file, values, mode); !read) {
        // Loaded as it stands, so the operator is told what is wrong with it as for any file.
        LineReader again = step.setupFile.empty() ? LineReader(step.inlineSetup) : LineReader();
        // A file is opened again for this second reading. If that open fails, the step fails
        // without a message of its own.
        if (!step.setupFile.empty() && !again.open(source)) return false;
        return openSetupOnly(st.results, again, source);
    }
    applyStepOverrides(step, values);
    // The overridden values are written out as a setup block and read back, so they reach the
    // station through the same loading path as a file.
    TextWriter out;
    writeSetupBlock(out, values, mode);
    LineReader overridden(out.text());
    return openSetupOnly(st.results, overridden, source);
}

std::string stepTitle(const TestPlan& plan, const PlanStep& step, int number) {
    std::string title = plan.title.empty() ? "Test plan" : plan.title;
    title += " - step " + std::to_string(number);
    if (!step.orientation.empty()) title += " " + step.orientation;
    // When testTitleProblem refuses the built title, a plain numbered title such as "Test plan
    // step 3" is used instead.
    return testTitleProblem(title).empty() ? title : "Test plan step " + std::to_string(number);
}

// What the step's run came to, from its record or, when it was not recorded, from the results.
ArchiveRecord stepRun(Station& st, TestArchive& archive, int64_t recordId) {
    // A zero id means the step's run was not archived. In that case, or when the record is not
    // found, only points, failures and bands are filled, from the station's current results table.
    if (recordId != 0) {
        const Result<std::optional<ArchiveRecord>> kept = archive.recordById(recordId);
        if (kept && kept.value()) return *kept.value();
    }
    ArchiveRecord r;
    const ResultsSummary summary = summariseResults(st.results.table());
    r.points = summary.points;
    r.eutFailures = summary.eutFailures;
    r.eutFailureBands = summary.eutFailureBands;
    return r;
}

// The plan run's runs that no step links to any more: the earlier attempts at its steps.
Result<std::vector<ArchiveRecord>> earlierRunsOf(TestArchive& archive,
                                                 const ArchiveRecord& planRun) {
    // A run of the plan counts as earlier when no step's recordId equals its id, for example the
    // first attempt at a step that was later rerun.
    const Result<std::vector<ArchiveRecord>> every = archive.runsOfPlan(planRun.id);
    if (!every) return Failure{every.reason()};
    std::vector<ArchiveRecord> earlier;
    for (const ArchiveRecord& run : every.value())
        if (std::none_of(planRun.planSteps.begin(), planRun.planSteps.end(),
                         [&run](const PlanStepRecord& step) { return step.recordId == run.id; }))
            earlier.push_back(run);
    return earlier;
}

} // namespace

// Gives one entry per step, in step order, with an empty record where a step has no run or its
// record is gone. Any failed archive read fails the whole result.
Result<PlanRunRuns> planRunRuns(TestArchive& archive, const ArchiveRecord& planRun) {
    PlanRunRuns runs;
    for (const PlanStepRecord& step : planRun.planSteps) {
        ArchiveRecord run;
        if (step.recordId != 0) {
            const Result<std::optional<ArchiveRecord>> kept = archive.recordById(step.recordId);
            if (!kept) return Failure{kept.reason()};
            if (kept.value()) run = *kept.value();
        }
        runs.stepRuns.push_back(run);
    }
    Result<std::vector<ArchiveRecord>> earlier = earlierRunsOf(archive, planRun);
    if (!earlier) return Failure{earlier.reason()};
    runs.earlierRuns = std::move(earlier.value());
    return runs;
}

// Skipped steps count as not completed here, since only the status "completed" passes.
int firstStepNotCompleted(const ArchiveRecord& planRun) {
    for (const PlanStepRecord& step : planRun.planSteps)
        if (step.status != "completed") return step.step;
    return 0;
}

Result<PlanRunOutcome> runTestPlan(Station& st, const PlanRunRequest& request, PlanRunHost& host) {
    TestArchive* archive = runArchive(st.results);
    if (!archive) return Failure{"A test plan needs the test archive, and there is none"};
    const TestPlan& plan = request.plan;
    const int steps = int(plan.steps.size());
    if (steps == 0) return Failure{"The test plan has no step"};
    // Each step starts its own run, so a plan is refused while a run or its loop is active.
    if (st.run.running() || st.run.values().loopActive)
        return Failure{"A test plan cannot start during a run"};

    PlanRunOutcome outcome;
    ArchiveRecord& record = outcome.record;
    std::vector<ArchiveRecord> stepRuns;
    int from = request.fromStep;
    // A resumed record must be a plan run made from the same plan text, compared by its SHA-256
    // hash, and must have as many steps as the plan has now.
    if (request.resumeId != 0) {
        const Result<std::optional<ArchiveRecord>> kept = archive->recordById(request.resumeId);
        if (!kept) return Failure{kept.reason()};
        if (!kept.value() || kept.value()->kind != "plan")
            return Failure{"No plan run has the record " + std::to_string(request.resumeId)};
        record = *kept.value();
        if (record.setupSha256 != archive->sha256(request.planText))
            return Failure{"The plan run " + std::to_string(record.id) +
                           " was made with another version of this plan file"};
        if (int(record.planSteps.size()) != steps)
            return Failure{"The plan run " + std::to_string(record.id) +
                           " does not have the plan's steps"};
        for (const PlanStepRecord& step : record.planSteps) {
            // A step the program was stopped in did not complete.
            if (step.status == "running")
                record.planSteps[size_t(step.step - 1)].status = "not completed";
            // Each step's run is read back so that a resumed plan's sums include the steps done
            // before. A step without a run gets an empty record.
            stepRuns.push_back(step.recordId != 0 ? stepRun(st, *archive, step.recordId)
                                                  : ArchiveRecord{});
        }
        // Without a requested step, the resume starts at the first step not completed. A plan run
        // whose steps have all completed is refused.
        if (from == 0) from = firstStepNotCompleted(record);
        if (from == 0)
            return Failure{"Every step of the plan run " + std::to_string(record.id) +
                           " has completed"};
        // The end time is cleared so that the record reads as unfinished until this pass ends it.
        record.ended.clear();
    } else {
        record.kind = "plan";
        record.started = utcIsoText(st.sv.time.nowDateTime());
        record.title = plan.title;
        record.eut = plan.eut;
        record.criterion = plan.criterion;
        record.planFile = request.planFile;
        record.mode = "Test plan";
        record.endCode = kEndCodeNone;
        record.source = "run";
        describeInstallation(st.results, record);
        // A new plan run records every step, and its step runs start empty, so sumUp always sees
        // one entry per step.
        for (int n = 1; n <= steps; ++n)
            record.planSteps.push_back(stepRecord(plan.steps[size_t(n - 1)], n));
        stepRuns.assign(size_t(steps), ArchiveRecord{});
        if (from == 0) from = 1;
    }
    // Example: with 4 steps, a requested step 5 is refused with "The plan has no step 5; it has
    // 4".
    if (from < 1 || from > steps)
        return Failure{"The plan has no step " + std::to_string(from) + "; it has " +
                       std::to_string(steps)};
    if (request.resumeId == 0) {
        // Steps before the first one asked for are not run in this plan run.
        Result<ArchiveRecord> begun = archive->beginPlan(record, request.planText);
        if (!begun) return Failure{"The plan run cannot be recorded: " + begun.reason()};
        // The record the archive returns is kept. Its id is what the step runs are marked with and
        // what later updates and earlier-run lookups use.
        record = begun.value();
    }

    // The attempts at its steps that are no longer the steps' runs, from the archive.
    auto earlierRuns = [&] {
        // A failed read of earlier runs does not stop the plan; the sums are then made without
        // them.
        Result<std::vector<ArchiveRecord>> earlier = earlierRunsOf(*archive, record);
        return earlier ? std::move(earlier.value()) : std::vector<ArchiveRecord>{};
    };
    // Recomputes the sums and updates the plan record. A failed write is only logged, and the plan
    // goes on.
    auto write = [&] {
        sumUp(record, stepRuns, earlierRuns());
        if (Result<> written = archive->updatePlan(record); !written)
            st.sv.diag.append("Test archive: the plan run " + std::to_string(record.id) +
                              " cannot be written: " + written.reason());
    };
    for (int n = from; n <= steps; ++n) {
        PlanStepRecord& stepRec = record.planSteps[size_t(n - 1)];
        // Steps already completed in a resumed plan run are passed over, even when the requested
        // step points at one of them.
        if (stepRec.status == "completed") continue;
        const PlanStep& step = plan.steps[size_t(n - 1)];
        const StepAnswer answer = host.beforeStep(n, steps, step);
        if (answer == StepAnswer::StopPlan) {
            outcome.stopReason = "The plan was stopped before step " + std::to_string(n);
            break;
        }
        if (answer == StepAnswer::Skip) {
            stepRec.status = "skipped";
            write();
            continue;
        }
        // A setup that cannot be loaded marks the step not completed and stops the plan.
        if (!loadStepSetup(st, step, request.planFile, n)) {
            stepRec.status = "not completed";
            write();
            outcome.stopReason = "The setup of step " + std::to_string(n) + " cannot be loaded";
            break;
        }
        // A refused title stops the plan but leaves the step's status and the archive record
        // unchanged.
        if (!setTestTitle(st.results, stepTitle(plan, step, n))) {
            outcome.stopReason = "The title of step " + std::to_string(n) + " was refused";
            break;
        }
        // The step is written as running before its run starts. If the program is stopped during
        // the step, the status stays "running", which a resume turns into "not completed".
        stepRec.status = "running";
        write();
        // The mark is set only around startOrStopRun and is cleared right after it, so only this
        // step's run carries the plan's id and step.
        markRunsAsPlanStep(st.results, {record.id, n, step.orientation});
        // A changed archived-record id after the run identifies the step's run. An unchanged id
        // stores 0, meaning no run was archived.
        const int64_t recordBefore = st.results.files().resultsArchivedRecord;
        host.stepRunning(n, steps);
        startOrStopRun(st.run);
        markRunsAsPlanStep(st.results, {});
        const int64_t recordAfter = st.results.files().resultsArchivedRecord;
        stepRec.recordId = recordAfter != recordBefore ? recordAfter : 0;
        const std::string& refusal = st.run.values().startRefusal;
        // The step completes only when the start was not refused, the run ended with
        // RunEndCode::Ended, and it is no longer running.
        bool completed =
            refusal.empty() && st.run.values().endCode == RunEndCode::Ended && !st.run.running();
        stepRuns[size_t(n - 1)] =
            refusal.empty() ? stepRun(st, *archive, stepRec.recordId) : ArchiveRecord{};
        // A sweep that ended with frequencies passed over (the set point not reached, and the
        // operator chose to go on) has not exposed the EUT over its range.
        std::string shortOfPoints;
        // Only standard sweeps are checked for their points. Example: 95 measured of 100 expected
        // turns a completed step into a not completed one.
        if (completed && isStandard(st.setup.mode())) {
            const int expected = RunProgress::expectedPoints(st.setup);
            const uint32_t measured = stepRuns[size_t(n - 1)].points;
            if (measured < uint32_t(expected)) {
                completed = false;
                shortOfPoints = "it measured " + std::to_string(measured) + " of its " +
                                std::to_string(expected) + " points";
            }
        }
        stepRec.status = completed ? "completed" : "not completed";
        write();
        host.stepEnded(n, steps, stepRec);
        if (!completed) {
            // The shortfall in points is reported first, then the run's end message, and a start
            // refusal takes the end message's place.
            outcome.stopReason = "Step " + std::to_string(n) + " did not complete: " +
                                 (!shortOfPoints.empty() ? shortOfPoints
                                  : refusal.empty()      ? st.run.values().endMessage
                                                         : refusal);
            // Trailing spaces of the chosen message are trimmed from the reason.
            while (!outcome.stopReason.empty() && outcome.stopReason.back() == ' ')
                outcome.stopReason.pop_back();
            break;
        }
    }
    // The plan has ended only when no step left a stop reason, and only then are the end time and
    // end code 0 written.
    outcome.ended = outcome.stopReason.empty();
    if (outcome.ended) {
        record.ended = utcIsoText(st.sv.time.nowDateTime());
        record.endCode = 0;
    }
    // Unlike the writes after each step, a failure of this last write is returned as the result.
    sumUp(record, stepRuns, earlierRuns());
    record.endMessage =
        outcome.ended ? "The plan has ended: " + record.verdict : outcome.stopReason;
    if (Result<> written = archive->updatePlan(record); !written)
        return Failure{"The plan run " + std::to_string(record.id) +
                       " cannot be written to the test archive: " + written.reason()};
    return outcome;
}

} // namespace vx
