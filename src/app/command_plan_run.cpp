// `veltrix3 plan run`: a test plan's steps run one after the other without a window, each kept
// in the test archive as a step of the plan run.
#include "app/commands.h"
#include "app/headless.h"
#include "app/headless_session.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/plan/plan_run.h"
#include "engine/results/file_menu.h"
#include "engine/results/run_archiving.h"
#include "platform/paths.h"
#include "store/test_plan.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace vx {

namespace {

// A step's results file in --results-dir: "step 02 Y.RF".
std::string stepFileName(int step, const std::string& orientation) {
    // Runs a test plan headless. The plan file is read once and parsed, a HeadlessSweep starts the
    // station, and runTestPlan drives the steps through ConsolePlanHost. Before each step the host
    // may ask at the terminal, and after each step it saves that step's results file when
    // --results-dir is given. With --resume, the archive is searched by the SHA-256 of the plan
    // text for an unfinished run, and that run's id is passed as resumeId. Afterwards the program
    // is closed, each step's status is printed, and the exit code is chosen: a failed save first,
    // then the verdict.
    char number[16];
    // %02d pads to two digits, so step 2 gives "step 02"; snprintf never writes past the 16 bytes.
    std::snprintf(number, sizeof number, "step %02d", step);
    std::string name = number;
    // An empty orientation gives just "step 02.RF", the same form as the probe name
    // runPlanHeadless checks for step 1.
    if (!orientation.empty()) name += " ";
    // Control characters, DEL and the characters in the list become underscores, e.g. orientation
    // "X/Y" at step 3 gives "step 03 X_Y.RF"; bytes are read unsigned, so bytes above 0x7f pass
    // through unchanged.
    for (unsigned char c : orientation)
        name += c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c) ? '_' : char(c);
    return name + ".RF";
}

// Console side of a plan run: beforeStep prints the step on stderr and may read an answer from
// stdin, stepEnded writes the step's results file, and unsaved reports whether any such write
// failed.
class ConsolePlanHost : public PlanRunHost {
public:
    ConsolePlanHost(const CommandLine& cl, Station& st, const CommandContext& context)
        : cl_(cl), st_(st), err_(context.err), in_(stdin) {}

    StepAnswer beforeStep(int step, int steps, const PlanStep& planStep) override {
        // A stop signal seen before the prompt ends the plan without printing the step.
        if (HeadlessSweep::stopSignalled()) return StepAnswer::StopPlan;
        std::fprintf(err_, "[Step] %d of %d: %s\n", step, steps,
                     planStep.orientation.empty() ? "(no orientation)"
                                                  : planStep.orientation.c_str());
        if (!planStep.instruction.empty())
            std::fprintf(err_, "[Instruction] %s\n", planStep.instruction.c_str());
        std::fflush(err_);
        // Someone at a terminal turns the EUT; a positioner or a dry run goes on at once.
        if (cl_.noWait || !::isatty(::fileno(in_))) return StepAnswer::Continue;
        std::fprintf(err_,
                     "Press Enter to run step %d, s and Enter to skip it, q and Enter to "
                     "stop the plan: ",
                     step);
        std::fflush(err_);
        char line[256];
        // End of input or a read error stops the plan rather than running the step.
        if (!std::fgets(line, sizeof line, in_)) return StepAnswer::StopPlan;
        // A signal that arrives while waiting at the prompt wins over whatever was typed.
        if (HeadlessSweep::stopSignalled()) return StepAnswer::StopPlan;
        // Only the first character counts: "skip" skips and "quit" stops, while an empty line or
        // anything else runs the step.
        if (line[0] == 's' || line[0] == 'S') return StepAnswer::Skip;
        if (line[0] == 'q' || line[0] == 'Q') return StepAnswer::StopPlan;
        return StepAnswer::Continue;
    }

    void stepRunning(int, int) override {}

    void stepEnded(int step, int, const PlanStepRecord& record) override {
        // Without --results-dir no file is written and unsaved stays false.
        if (cl_.resultsDir.empty()) return;
        const std::string path = joinPath(cl_.resultsDir, stepFileName(step, record.orientation));
        // A failed write is remembered, not returned, so the plan goes on with its next steps;
        // runPlanHeadless turns it into PlanNotWritten.
        if (!saveResultsFile(st_.results, path)) {
            unsaved_ = true;
            std::fprintf(err_, "veltrix3 plan run: results file not written: %s%s\n", path.c_str(),
                         whereThePointsAre(st_, "--results FILE.RF").c_str());
        } else {
            std::fprintf(err_, "[Results] step %d: %s\n", step, path.c_str());
        }
        std::fflush(err_);
    }

    bool unsaved() const { return unsaved_; }

private:
    // Held by reference, so the host must not outlive the command line and station it was built
    // with.
    const CommandLine& cl_;
    Station& st_;
    std::FILE* err_;
    std::FILE* in_;
    bool unsaved_ = false;
};

} // namespace

int runPlanHeadless(const CommandLine& cl, const CommandContext& context) {
    std::FILE* const out = context.out;
    // at(1) throws std::out_of_range when fewer than two arguments are given.
    const std::string& planFile = cl.arguments.at(1);
    // Read once: the text kept in the archive is the plan that runs.
    const Result<std::string> text = readPlanFile(planFile);
    // A read failure is carried into the same Result, so one message covers both an unreadable
    // file and a plan that does not parse.
    const Result<TestPlan> plan =
        text ? parseTestPlan(text.value()) : Result<TestPlan>(Failure{text.reason()});
    if (!plan) {
        std::fprintf(context.err, "veltrix3 plan run: %s: %s\n", planFile.c_str(),
                     plan.reason().c_str());
        return PlanBadArguments;
    }
    HeadlessSweep headless(cl, "plan run", context);
    // This is the name the first step's file gets when its orientation is empty, handed to startUp
    // with the kind "results"; it is empty without --results-dir.
    const std::string probe =
        cl.resultsDir.empty() ? std::string() : joinPath(cl.resultsDir, "step 01.RF");
    if (std::optional<int> status = headless.startUp(probe, "results")) return *status;
    Station& st = headless.station();
    if (std::optional<int> status = headless.watchRuns()) return *status;

    PlanRunRequest request;
    request.plan = plan.value();
    request.planFile = planFile;
    request.planText = text.value();
    request.fromStep = cl.fromStep;
    if (cl.resumePlan) {
        TestArchive* archive = runArchive(st.results);
        // The plan is matched by the SHA-256 of its text, so an edited plan file finds no run to
        // resume.
        const Result<std::optional<ArchiveRecord>> open =
            archive ? archive->unfinishedPlan(archive->sha256(request.planText))
                    : Result<std::optional<ArchiveRecord>>(Failure{"there is no test archive"});
        // A failed lookup and an absence of any open run both close the program before returning
        // PlanBadArguments, with the lookup's own reason when there is one.
        if (!open || !open.value()) {
            closeProgram(st.lifecycle);
            return headless.fail(open ? "no plan run of " + planFile +
                                            " is open to resume (every one has ended, or the "
                                            "plan file has changed since)"
                                      : open.reason(),
                                 PlanBadArguments);
        }
        request.resumeId = open.value()->id;
    }
    ConsolePlanHost host(cl, st, context);
    const Result<PlanRunOutcome> outcome = runTestPlan(st, request, host);
    // The program is closed and the observer detached before any outcome is printed, whether the
    // run succeeded or failed.
    closeProgram(st.lifecycle);
    st.setObserver(nullptr);
    if (!outcome) return headless.fail(outcome.reason(), PlanBadArguments);
    const ArchiveRecord& record = outcome.value().record;
    for (const PlanStepRecord& step : record.planSteps) {
        std::fprintf(out, "Step %d %s: %s", step.step, step.orientation.c_str(),
                     step.status.c_str());
        // A step whose recordId is zero prints no record number.
        if (step.recordId) std::fprintf(out, " (record %lld)", (long long)step.recordId);
        std::fprintf(out, "\n");
    }
    // A run that did not end prints why it stopped, before the verdict line.
    if (!outcome.value().ended) std::fprintf(out, "%s\n", outcome.value().stopReason.c_str());
    std::fprintf(out, "Plan run %lld: verdict %s\n", (long long)record.id, record.verdict.c_str());
    std::fflush(out);
    // Because of this order, a failed save outranks the verdict: a passing plan with an unwritten
    // step file exits PlanNotWritten, and any verdict other than pass or fail gives
    // PlanStepNotCompleted.
    if (host.unsaved()) return PlanNotWritten;
    if (record.verdict == "fail") return PlanVerdictFail;
    if (record.verdict != "pass") return PlanStepNotCompleted;
    return PlanDone;
}

} // namespace vx
