// File, "Test Plan...": the plan window, Run Plan with each step's instruction before it and the
// step shown in the status bar, the plan run's report, and the start-up offer of a plan the
// program stopped in.
#include "app/main_window.h"

#include "engine/plan/plan_estimate.h"
#include "engine/plan/plan_run.h"
#include "engine/results/file_menu.h"
#include "engine/results/run_archiving.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"
#include "view/plan_report.h"
#include "view/test_plan_window.h"

#include <QFileInfo>

namespace vx {

namespace {

// Only exactly one takes the singular: 1 gives "1 step", while 0 gives "0 steps" and 3 gives "3
// steps".
std::string stepsText(size_t n) {
    return std::to_string(n) + (n == 1 ? " step" : " steps");
}

// What the step runs, as the instruction's box tells it beneath the instruction.
std::string stepDetail(const PlanStep& step) {
    // An empty setupFile means the step's setup is held in the plan itself; level and modulation
    // are added only when the step sets them, giving, for example, "Setup: a.stp; level 10 V/m".
    std::string detail =
        "Setup: " + (step.setupFile.empty() ? std::string("written in the plan") : step.setupFile);
    if (step.level)
        detail += "; level " + QString::number(double(*step.level)).toStdString() + " V/m";
    if (step.modulation) detail += "; modulation " + modulationName(*step.modulation);
    // The sentence names the three buttons in the order beforeStep offers them, so the indices 0,
    // 1 and 2 it maps back match this text.
    return detail +
           ".\nContinue runs the step; Skip passes it by (it is reported as skipped); Stop plan "
           "ends the plan here, to be resumed at this step.";
}

// The window's side of a plan run: the instruction's box, and the step in the status bar.
class WindowPlanHost : public PlanRunHost {
public:
    // Holds references to the station, the status-bar label and the plan window, so it must not
    // outlive them; runPlan keeps it on its stack only for the length of runTestPlan.
    WindowPlanHost(Station& st, QLabel& stepStatus, TestPlanWindow& planWindow,
                   std::function<void()> refresh)
        : st_(st), stepStatus_(stepStatus), planWindow_(planWindow), refresh_(std::move(refresh)) {}

    // Called back before each step: the status bar and the plan window's row show the step as
    // next, then the operator's answer decides whether the step runs, is skipped or ends the plan.
    StepAnswer beforeStep(int step, int steps, const PlanStep& planStep) override {
        showStep(step, steps);
        planWindow_.showStepStatus(step, "next");
        std::string text = "Plan step " + std::to_string(step) + " of " + std::to_string(steps);
        if (!planStep.orientation.empty()) text += ", " + planStep.orientation;
        text += ":\n\n" + (planStep.instruction.empty() ? std::string("Ready to run the step.")
                                                        : planStep.instruction);
        // Read before answered: a stray Enter (the last step's end was just told) must not set the
        // next orientation going before the EUT has been turned.
        const int answer = st_.sv.op.choose(MessageKind::Confirmation, text, stepDetail(planStep),
                                            {"&Continue", "&Skip", "Stop &plan"}, false);
        // The "next" mark is cleared whatever the answer; stepRunning or stepEnded sets the row's
        // following status.
        planWindow_.showStepStatus(step, "");
        // Index 0 is Continue and 1 is Skip; any other index stops the plan.
        return answer == 0   ? StepAnswer::Continue
               : answer == 1 ? StepAnswer::Skip
                             : StepAnswer::StopPlan;
    }
    void stepRunning(int step, int steps) override {
        showStep(step, steps);
        planWindow_.showStepStatus(step, "running");
    }
    // The record's status text is shown in the row as it stands, and the refresh lets the main
    // window show what the step left in the results.
    void stepEnded(int step, int, const PlanStepRecord& record) override {
        planWindow_.showStepStatus(step, record.status);
        refresh_();
    }

private:
    // The label is only made visible here; runPlan hides it again once runTestPlan returns.
    void showStep(int step, int steps) {
        stepStatus_.setText("Plan step " + QString::number(step) + " of " + QString::number(steps));
        stepStatus_.setVisible(true);
        refresh_();
    }

    Station& st_;
    QLabel& stepStatus_;
    TestPlanWindow& planWindow_;
    std::function<void()> refresh_;
};

} // namespace

// Created once, on first use, and parented to the main window; the three buttons are connected
// only at creation, so each click runs its handler once.
TestPlanWindow* MainWindow::testPlanWindow() {
    if (!testPlanWindow_) {
        testPlanWindow_ = new TestPlanWindow(st_, this);
        connect(testPlanWindow_->runPlanButton, &QPushButton::clicked, this, [this] { runPlan(); });
        connect(testPlanWindow_->printReportButton, &QPushButton::clicked, this,
                [this] { printPlanRunReport(); });
        connect(testPlanWindow_->reportPdfButton, &QPushButton::clicked, this,
                [this] { savePlanRunReportPdf(); });
    }
    return testPlanWindow_;
}

void MainWindow::showTestPlan() {
    TestPlanWindow* w = testPlanWindow();
    // The estimates follow what the archive has learned of this installation since.
    w->setInstallationTiming(installationTiming(runArchive(st_.results)));
    // A plan being run or a single run going on both count as busy for the plan window's buttons.
    w->reflectRunState(planRunning_ || runActive(st_.run));
    w->show();
    w->raise();
    w->activateWindow();
}

// Runs the plan shown in the plan window from its file, synchronously: each check below that fails
// returns before anything is written, and the whole plan then runs inside runTestPlan before this
// returns.
void MainWindow::runPlan() {
    TestPlanWindow* w = testPlanWindow();
    // planRunning_ makes a second click during a plan run return here, since the run's refreshes
    // keep the event loop turning.
    if (planRunning_ || runActive(st_.run)) return;
    Operator& op = st_.sv.op;
    TestArchive* archive = runArchive(st_.results);
    if (!archive) {
        op.message(MessageKind::Error,
                   "A test plan is run only with the test archive, which keeps each step's run; "
                   "this program keeps no archive.");
        return;
    }
    // The archive keeps the plan file that ran: the plan shown must be that file.
    if (w->planFile().empty() || w->modified()) {
        if (!op.ask(MessageKind::Confirmation,
                    w->planFile().empty()
                        ? "The test plan is run from its file. Save it now?"
                        : "The test plan has changes that are not saved. Save them and run it?"))
            return;
        // A refused or failed save leaves the plan unrun.
        if (!w->savePlan()) return;
    }
    const std::string planFile = w->planFile();
    // The plan is read from the file again, not taken from the window, so the request carries
    // exactly the text the archive will keep; a read failure becomes a Failure with the same
    // reason, so one message covers both.
    const Result<std::string> text = readPlanFile(planFile);
    const Result<TestPlan> plan =
        text ? parseTestPlan(text.value()) : Result<TestPlan>(Failure{text.reason()});
    if (!plan) {
        op.message(MessageKind::Error,
                   "The test plan cannot be run: " + planFile + ": " + plan.reason());
        return;
    }
    // Run as shown: a file changed outside since it was opened is shown again first.
    if (const Result<TestPlan> shown = w->plan(); shown && !(shown.value() == plan.value())) {
        op.message(MessageKind::Warning,
                   "The plan file \"" + planFile +
                       "\" has been changed outside since it was opened here. It is shown now as "
                       "the file holds it: look it over, then Run Plan again.");
        w->openPlanFile(planFile);
        return;
    }
    PlanRunRequest request;
    request.plan = plan.value();
    request.planFile = planFile;
    // The raw text's sha256 is what the unfinished-plan lookup below matches on, so only a stopped
    // run of this very text is offered for resuming.
    request.planText = text.value();

    // The timing is given before the estimate is read below.
    w->setInstallationTiming(installationTiming(archive));
    const PlanEstimate& estimate = w->estimate();
    const size_t steps = request.plan.steps.size();
    // A step whose setup cannot be read is found now, not after the EUT has been turned for it.
    for (size_t i = 0; i < estimate.steps.size(); ++i)
        if (!estimate.steps[i].problem.empty()) {
            op.message(MessageKind::Error, "The test plan cannot be run: step " +
                                               std::to_string(i + 1) + ": " +
                                               estimate.steps[i].problem);
            return;
        }
    std::string question;
    const Result<std::optional<ArchiveRecord>> open =
        archive->unfinishedPlan(archive->sha256(request.planText));
    // A failed lookup is taken as no open plan run, and the plan runs as a new one.
    if (open && open.value()) {
        const ArchiveRecord& earlier = *open.value();
        // A result of 0 or less offers nothing, and the plan goes on to the usual confirmation as
        // a new run.
        const int from = firstStepNotCompleted(earlier);
        if (from > 0) {
            // Go on where the plan stopped, or begin it again.
            double left = 0;
            // Sums the estimates from step from to the end: with from = 3 of 5 steps of 60 s each,
            // entries 2, 3 and 4 give 180 s.
            for (size_t i = size_t(from - 1); i < estimate.steps.size(); ++i)
                left += estimate.steps[i].seconds;
            const int answer = op.choose(
                MessageKind::Confirmation,
                "The plan run " + std::to_string(earlier.id) + " of this plan stopped at step " +
                    std::to_string(from) + " of " + std::to_string(steps) + ".",
                "Resume it at step " + std::to_string(from) + " (about " + durationText(left) +
                    " left), or run the whole plan again as a new plan run?",
                {"&Resume", "Run &again", "Cancel"});
            // Cancel is 2 and Resume is 0; any other answer is taken as Run again.
            if (answer == 2) return;
            if (answer == 0) {
                request.resumeId = earlier.id;
            } else {
                // Run again: the earlier plan run is over, as far as it went.
                ArchiveRecord over = earlier;
                // The end time is the current time in UTC as ISO text; a failed write only goes to
                // diagnostics, and the new plan run goes ahead.
                over.ended = utcIsoText(st_.sv.time.nowDateTime());
                over.endMessage = "Not resumed: the plan was run again";
                if (Result<> written = archive->updatePlan(over); !written)
                    st_.sv.diag.append("Test archive: the plan run " + std::to_string(over.id) +
                                       " cannot be written: " + written.reason());
            }
        }
    }
    // Only a new plan run is asked about here, since a resume has already been confirmed; an
    // incomplete estimate is given as "at least" its total.
    if (request.resumeId == 0 &&
        !op.ask(
            MessageKind::Confirmation,
            "Run the test plan \"" + (request.plan.title.empty() ? planFile : request.plan.title) +
                "\": " + stepsText(steps) + ", about " + (estimate.complete ? "" : "at least ") +
                durationText(estimate.totalSeconds) + "?"))
        return;

    // Set before the run, so that every refresh during the run keeps the plan window's buttons off
    // and runPlan refuses a second start.
    planRunning_ = true;
    w->reflectRunState(true);
    // The run is watched in the main window.
    raise();
    activateWindow();
    WindowPlanHost host(st_, *planStepStatus, *w, [this] { refreshFromState(); });
    // The host lives only for this call; runTestPlan calls it back before, at the start of and
    // after each step.
    const Result<PlanRunOutcome> outcome = runTestPlan(st_, request, host);
    // Cleared before the plan window is updated, so its buttons then depend only on whether a
    // single run is still active.
    planRunning_ = false;
    planStepStatus->setVisible(false);
    w->reflectRunState(runActive(st_.run));
    updateRunButtons(st_.run);
    refreshFromState();
    // The program was ended during a step: the plan run stays open to be resumed, and nothing
    // more is shown.
    if (closing_) return;
    if (!outcome) {
        op.message(MessageKind::Error, "The test plan cannot be run: " + outcome.reason());
        return;
    }
    const ArchiveRecord& record = outcome.value().record;
    w->showPlanRun(record);
    // The runs just kept teach the estimates.
    w->setInstallationTiming(installationTiming(archive));
    // Any verdict other than "pass" or "fail" shows as INCOMPLETE.
    const std::string verdict = record.verdict == "pass"   ? "PASS"
                                : record.verdict == "fail" ? "FAIL"
                                                           : "INCOMPLETE";
    w->statusLabel->setText(
        QString::fromStdString("Plan run " + std::to_string(record.id) + ": " + verdict +
                               (outcome.value().ended ? "" : ". " + outcome.value().stopReason)));
    // Only a passing plan is told as information; a failing or incomplete one is a warning.
    if (outcome.value().ended)
        op.message(record.verdict == "pass" ? MessageKind::Information : MessageKind::Warning,
                   "The test plan has ended. Plan run " + std::to_string(record.id) + ", verdict " +
                       verdict + ".");
    else {
        std::string reason = outcome.value().stopReason;
        // A period is added so that the reason and the following sentence join: "Stopped by the
        // operator" becomes "Stopped by the operator. Run Plan resumes …", while an empty reason
        // stays empty.
        if (!reason.empty() && reason.back() != '.') reason += '.';
        op.message(MessageKind::Warning, reason + " Run Plan resumes the plan run " +
                                             std::to_string(record.id) +
                                             " at its first step not completed.");
    }
    // Its verdict, its resume and its report are the plan window's.
    w->raise();
    w->activateWindow();
}

// Fills plan and runs for a report of the plan run shown in the plan window and returns true only
// when both were read; with no plan window, no plan run shown, no archive or an active run it
// returns false without a message.
bool MainWindow::planRunReport(ArchiveRecord& plan, PlanRunRuns& runs) {
    TestArchive* archive = runArchive(st_.results);
    if (!testPlanWindow_ || !testPlanWindow_->planRun() || !archive) return false;
    Operator& op = st_.sv.op;
    if (runActive(st_.run)) return false;
    // Each step's plot page is drawn from its results, loaded as File, Open loads them.
    if (st_.results.files().resultsUnsaved) {
        op.message(MessageKind::Warning,
                   "The results in memory are not saved. Save them, or clear them, before the "
                   "plan's report loads each step's results in their place.");
        return false;
    }
    // Read again by id, so the report follows the archive's record rather than the copy the window
    // shows.
    const Result<std::optional<ArchiveRecord>> kept =
        archive->recordById(testPlanWindow_->planRun()->id);
    if (!kept || !kept.value()) {
        // A failed lookup gives its reason; a lookup that finds nothing is told as absent.
        op.message(MessageKind::Error, "The plan run cannot be read from the test archive: " +
                                           (kept ? std::string("it is not there") : kept.reason()));
        return false;
    }
    plan = *kept.value();
    const Result<PlanRunRuns> read = planRunRuns(*archive, plan);
    if (!read) {
        op.message(MessageKind::Error,
                   "The plan run's steps cannot be read from the test archive: " + read.reason());
        return false;
    }
    runs = read.value();
    return true;
}

void MainWindow::printPlanRunReport() {
    // Refuses a second print while one is being made.
    if (printing_) return;
    ArchiveRecord plan;
    PlanRunRuns runs;
    if (!planRunReport(plan, runs)) return;
    PrintDialogs& dialogs = printDialogs();
    Printer* printer = dialogs.printDialog(kPlanReportDocument, this);
    if (!printer) return;
    // The choice is remembered as soon as the dialog gives a printer, before the pages are drawn,
    // so it holds even if nothing prints.
    rememberPrinterChoice(dialogs);
    printing_ = true;
    // A page count of 0 or less is told as not printed.
    const int pages = printPlanReport(st_, plan, runs.stepRuns, *printer, runs.earlierRuns);
    printing_ = false;
    if (pages > 0) {
        showPrintJobNotice(*printer);
        // Told where the operator asked for it; a job its queue holds is told too.
        const QString held = printer->heldNotice();
        testPlanWindow_->statusLabel->setText("Report of plan run " + QString::number(plan.id) +
                                              " printed, " + QString::number(pages) + " pages." +
                                              (held.isEmpty() ? QString() : " " + held));
    } else {
        testPlanWindow_->statusLabel->setText("The report of plan run " + QString::number(plan.id) +
                                              " was not printed.");
    }
    // The report loads each step's results in place of those in memory, so the window is shown
    // again afterwards.
    updateRunButtons(st_.run);
    refreshFromState();
}

void MainWindow::savePlanRunReportPdf() {
    ArchiveRecord plan;
    PlanRunRuns runs;
    if (!planRunReport(plan, runs)) return;
    // A cancelled file dialog gives no path and nothing is written.
    const std::optional<std::string> path = choosePdfFile("Save Plan Report");
    if (!path) return;
    // The archive's files are evidence: never written over by a report.
    if (inTestArchive(st_.results, *path)) {
        st_.sv.op.message(MessageKind::Error,
                          "The report is not written into the test archive: \"" + *path + "\".");
        return;
    }
    // The PDF is always laid out on A4 pages.
    const Result<int> pages = writePlanReportPdf(st_, plan, runs.stepRuns, *path,
                                                 QPageSize(QPageSize::A4), runs.earlierRuns);
    updateRunButtons(st_.run);
    refreshFromState();
    if (!pages)
        st_.sv.op.message(MessageKind::Error,
                          "The plan report cannot be written: " + pages.reason());
    else
        testPlanWindow_->statusLabel->setText(
            QString::fromStdString("Report of plan run " + std::to_string(plan.id) + " saved in " +
                                   *path + " (" + std::to_string(pages.value()) + " pages)"));
}

// At start-up, finds the stopped plan run whose step was still marked running, records it as
// interrupted and offers to open its plan; returns true only when the plan is then shown.
bool MainWindow::offerInterruptedPlan() {
    TestArchive* archive = runArchive(st_.results);
    if (!archive) return false;
    const Result<std::optional<ArchiveRecord>> open = archive->unfinishedPlan("");
    if (!open || !open.value()) return false;
    ArchiveRecord plan = *open.value();
    int step = 0;
    int64_t recovered = 0;
    // Each running step is set to "not completed"; if several were running, the last one's step
    // and recovered record are kept.
    for (PlanStepRecord& s : plan.planSteps)
        if (s.status == "running") {
            step = s.step;
            recovered = s.recordId;
            // Asked once: the plan run is resumed from its file like any plan stopped there.
            s.status = "not completed";
        }
    // With no step left running, nothing is written or asked.
    if (step == 0) return false;
    plan.endMessage = "Interrupted: the program stopped during step " + std::to_string(step);
    // Written before the question, so a declined offer is not made again at the next start; a
    // failed write only goes to diagnostics.
    if (Result<> written = archive->updatePlan(plan); !written)
        st_.sv.diag.append("Test archive: the plan run " + std::to_string(plan.id) +
                           " cannot be written: " + written.reason());
    const std::string name = plan.title.empty() ? plan.planFile : plan.title;
    std::string text = "The program stopped during step " + std::to_string(step) +
                       " of the test plan \"" + name + "\" (plan run " + std::to_string(plan.id) +
                       ").";
    // A recordId of 0 means no points were recovered for the step, and that sentence is left out.
    if (recovered)
        text += " The step's points were recovered into archive record " +
                std::to_string(recovered) + ".";
    text += " Open the plan to resume it at step " + std::to_string(step) + "?";
    if (!st_.sv.op.ask(MessageKind::Confirmation, text)) return false;
    return openArchivedPlanRun(plan);
}

// Shows an archived plan run with its plan file, but only when that file still matches the hash
// kept with the run; false means nothing new is shown.
bool MainWindow::openArchivedPlanRun(const ArchiveRecord& planRun) {
    TestArchive* archive = runArchive(st_.results);
    if (!archive || planRun.kind != "plan") return false;
    TestPlanWindow* w = testPlanWindow();
    // The plan window may keep an edited plan it is not allowed to leave, and then nothing is
    // opened.
    if (!w->mayLeavePlan()) return false;
    // Shown, resumed and reported only with the plan file as it ran.
    const Result<std::string> bytes = readPlanFile(planRun.planFile);
    // A missing file and a changed file get the same warning, which names the copy the archive
    // keeps.
    if (!bytes || archive->sha256(bytes.value()) != planRun.setupSha256) {
        st_.sv.op.message(MessageKind::Warning,
                          "The plan file \"" + planRun.planFile +
                              "\" is gone or has changed since the plan run " +
                              std::to_string(planRun.id) +
                              ", which is shown only with the plan as it ran. The archive keeps "
                              "that plan as \"" +
                              planRun.setupFile + "\".");
        return false;
    }
    if (!w->openPlanFile(planRun.planFile)) return false;
    // The plan run is shown only after its file has opened, and showTestPlan then brings the plan
    // window to the front.
    w->showPlanRun(planRun);
    showTestPlan();
    return true;
}

} // namespace vx
