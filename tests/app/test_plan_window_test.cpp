// The Test Plan window as an operator uses it, on the virtual installation in simulated time with
// a real archive in a temporary folder: steps generated, edited, saved and opened; Run Plan with
// each step's instruction shown before the step and the step in the status bar; a plan stopped
// at a step and resumed there; the report of the plan run; and the plan a killed program offers
// back at start-up.
#include "../engine/run_fixture.h"
#include "archive/file_archive.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/plan/plan_run.h"
#include "engine/results/run_archiving.h"
#include "plan_fixture.h"
#include "store/setup_block.h"
#include "store/text_file.h"
#include "view/test_archive_window.h"
#include "view/test_plan_window.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFile>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

class PlanWindow : public ::testing::Test {
protected:
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    fs::path folder =
        fs::path(::testing::TempDir()) /
        ("plan_window_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    vx::test::RunBench bench{"eut.fault=band:140-160@5"};
    std::unique_ptr<FileArchive> archive;
    std::unique_ptr<MainWindow> screen;
    TestPlanWindow* w = nullptr;
    std::string setupFile;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder / "plans");
        own(bench.st().setup).settings.appsDataPath = folder.string();
        archive = std::make_unique<FileArchive>((folder / "data").string());
        keepRunsIn(bench.st().results, archive.get());
        setupFile = (folder / "plans" / "sweep.STP").string();
        std::ofstream(setupFile, std::ios::binary) << nineStepSweepSetup();
        screen = std::make_unique<MainWindow>(bench.st());
        // The bench has identified the units itself; no start-up sequence in the middle of a run.
        own(bench.st().lifecycle).startupTimer->setEnabled(false);
        screen->setArchive(archive.get());
        screen->show();
        screen->showTestPlan();
        w = screen->testPlanWindow();
    }
    void TearDown() override {
        screen.reset();
        archive.reset();
        fs::remove_all(folder);
    }

    // The window's plan made by the generator from the sweep in X, Y and Z, saved as radio.VPL.
    std::string makePlan(const char* levels = "") {
        EXPECT_TRUE(w->generateSteps({setupFile, {"X", "Y", "Z"}, levels}));
        w->planTitleEdit->setText("Radio X");
        w->eutEdit->setText("Radio X, serial 17");
        const std::string path = (folder / "plans" / "radio.VPL").string();
        bench.op.queueFile(path);
        EXPECT_TRUE(w->savePlan());
        return path;
    }

    ArchiveRecord record(int64_t id) {
        const auto found = archive->recordById(id);
        EXPECT_TRUE(found && found.value()) << "record " << id;
        return found && found.value() ? *found.value() : ArchiveRecord{};
    }

    std::vector<std::string> choicesShown() const {
        std::vector<std::string> texts;
        for (const ShownItem& item : bench.op.shown())
            if (item.type == ShownItem::Type::Choice) texts.push_back(item.text);
        return texts;
    }
};

TEST_F(PlanWindow, RunPlanShowsEachInstructionBeforeItsStepAndTheStepInTheStatusBar) {
    makePlan();
    // What the operator sees when each instruction is shown, and while each step runs.
    std::vector<std::string> atInstruction, duringStep;
    bench.op.setEcho([&](const ShownItem& item) {
        if (item.type != ShownItem::Type::Choice) return;
        atInstruction.push_back(
            (screen->planStepStatus->isVisible() ? screen->planStepStatus->text() : QString())
                .toStdString() +
            " | points " + std::to_string(bench.results().size()));
        bench.watch([&](Station&) {
            screen->refreshFromState();
            if (!screen->runProgress().following() || screen->runProgress().figures().done < 2)
                return false;
            duringStep.push_back(screen->planStepStatus->text().toStdString() + " | " +
                                 screen->runProgressLabel->wholeText().toStdString());
            return true;
        });
    });
    w->runPlanButton->click();

    // Each step's instruction comes before the step runs: the points are still the last step's.
    EXPECT_EQ(choicesShown(),
              (std::vector<std::string>{"Plan step 1 of 3, X:\n\n" + orientationInstruction("X"),
                                        "Plan step 2 of 3, Y:\n\n" + orientationInstruction("Y"),
                                        "Plan step 3 of 3, Z:\n\n" + orientationInstruction("Z")}));
    EXPECT_EQ(atInstruction, (std::vector<std::string>{"Plan step 1 of 3 | points 0",
                                                       "Plan step 2 of 3 | points 9",
                                                       "Plan step 3 of 3 | points 9"}));
    ASSERT_EQ(duringStep.size(), 3u);
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ(duringStep[size_t(step - 1)].rfind(
                      "Plan step " + std::to_string(step) + " of 3 | Run: point ", 0),
                  0u)
            << duringStep[size_t(step - 1)];
    EXPECT_FALSE(screen->planStepStatus->isVisible());

    // Kept in the archive, and told in the window.
    ASSERT_TRUE(w->planRun().has_value());
    const ArchiveRecord plan = record(w->planRun()->id);
    EXPECT_EQ(plan.verdict, "pass");
    EXPECT_EQ(plan.eut, "Radio X, serial 17");
    for (const PlanStepRecord& step : plan.planSteps) {
        EXPECT_EQ(step.status, "completed");
        EXPECT_EQ(w->stepTable->item(step.step - 1, TestPlanWindow::StatusColumn)->text(),
                  "completed");
        EXPECT_EQ(record(step.recordId).orientation, step.orientation);
    }
    EXPECT_EQ(bench.lastMessage(),
              "The test plan has ended. Plan run " + std::to_string(plan.id) + ", verdict PASS.");

    // The report of the plan run: the summary and a plot page per step.
    const std::string pdf = (folder / "report.pdf").string();
    bench.op.queueFile(pdf);
    w->reportPdfButton->click();
    EXPECT_EQ(w->statusLabel->text().toStdString(),
              "Report of plan run " + std::to_string(plan.id) + " saved in " + pdf + " (4 pages)");
    QFile written(QString::fromStdString(pdf));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
}

TEST_F(PlanWindow, APlanStoppedAtStepTwoIsResumedThereFromTheWindow) {
    makePlan("3, 10");
    ASSERT_EQ(w->stepTable->rowCount(), 6);
    // Continue at step 1, Stop plan at step 2.
    bench.op.queueChoice(0);
    bench.op.queueChoice(2);
    w->runPlanButton->click();
    ASSERT_TRUE(w->planRun().has_value());
    const int64_t id = w->planRun()->id;
    EXPECT_EQ(record(id).verdict, "incomplete");
    EXPECT_EQ(w->stepTable->item(0, TestPlanWindow::StatusColumn)->text(), "completed");
    EXPECT_EQ(bench.lastMessage(), "The plan was stopped before step 2. Run Plan resumes the plan "
                                   "run " +
                                       std::to_string(id) + " at its first step not completed.");

    // Run Plan again offers the plan run back at step 2; the rest run with the first choice.
    bench.op.clear();
    w->runPlanButton->click();
    const std::vector<std::string> choices = choicesShown();
    ASSERT_GE(choices.size(), 2u);
    EXPECT_EQ(choices[0],
              "The plan run " + std::to_string(id) + " of this plan stopped at step 2 of 6.");
    EXPECT_EQ(choices[1].rfind("Plan step 2 of 6, X:", 0), 0u) << choices[1];
    EXPECT_EQ(choices.size(), 6u);
    const ArchiveRecord plan = record(id);
    EXPECT_EQ(plan.verdict, "fail"); // the EUT fails at 10 V/m
    EXPECT_FALSE(plan.ended.empty());
    for (const PlanStepRecord& step : plan.planSteps) EXPECT_EQ(step.status, "completed");
}

TEST_F(PlanWindow, ExitDuringAStepLeavesThePlanRunToResumeAndSaysNoMore) {
    makePlan();
    // EXIT clicked once step 2 has measured a point; its question is answered Yes.
    bench.op.setEcho([&](const ShownItem& item) {
        if (item.type != ShownItem::Type::Choice || item.text.rfind("Plan step 2", 0) != 0) return;
        bench.watch([&](Station&) {
            if (!screen->runProgress().following() || screen->runProgress().figures().done < 1)
                return false;
            screen->exitButton->click();
            return true;
        });
    });
    w->runPlanButton->click();
    bench.op.setEcho(nullptr);
    EXPECT_FALSE(screen->isVisible());
    // Nothing of the program stays open without its units.
    EXPECT_FALSE(w->isVisible());
    // The run's own end is told as for RUN; the plan says nothing more as the program ends.
    EXPECT_EQ(bench.lastMessage(), "The Run has been Stopped by User. ");
    EXPECT_EQ(choicesShown().size(), 2u);
    const auto open = archive->unfinishedPlan(archive->sha256(readPlanFile(w->planFile()).value()));
    ASSERT_TRUE(open && open.value());
    EXPECT_EQ(firstStepNotCompleted(*open.value()), 2);
    EXPECT_EQ(open.value()->planSteps[1].status, "not completed");
    EXPECT_NE(open.value()->planSteps[1].recordId, 0);
}

TEST_F(PlanWindow, StepsAreEditedSavedAndOpenedAndABadFileChangesNothing) {
    const std::string path = makePlan("3, 10");
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), "Test Plan - radio.VPL[*]");
    // Kept beside the plan, the setup is named relative to it.
    EXPECT_EQ(w->stepTable->item(0, TestPlanWindow::SetupColumn)->text(), "sweep.STP");
    EXPECT_EQ(w->stepTable->item(1, TestPlanWindow::LevelColumn)->text(), "10");
    EXPECT_TRUE(w->estimateLabel->text().startsWith("Estimated duration: "))
        << w->estimateLabel->text().toStdString();
    EXPECT_TRUE(w->estimateLabel->text().contains(" for 6 steps"))
        << w->estimateLabel->text().toStdString();

    // Move the second step (X at 10 V/m) to the end, remove the first, and add one after the
    // chosen step that runs what it runs.
    w->stepTable->selectRow(1);
    for (int i = 0; i < 4; ++i) w->downButton->click();
    EXPECT_EQ(w->stepTable->currentRow(), 5);
    w->stepTable->selectRow(0);
    w->removeButton->click();
    w->stepTable->selectRow(4);
    w->addButton->click();
    ASSERT_EQ(w->stepTable->rowCount(), 6);
    auto* orientation =
        qobject_cast<QComboBox*>(w->stepTable->cellWidget(5, TestPlanWindow::OrientationColumn));
    ASSERT_NE(orientation, nullptr);
    orientation->setEditText("top");
    w->stepTable->item(5, TestPlanWindow::InstructionColumn)->setText("Lay the EUT on its back");
    EXPECT_TRUE(w->isWindowModified());

    // A level that cannot be taken is named with its step; nothing is written.
    w->stepTable->item(2, TestPlanWindow::LevelColumn)->setText("fast");
    EXPECT_TRUE(w->estimateLabel->text().contains("Step 3: Level must be a number of V/m"))
        << w->estimateLabel->text().toStdString();
    bench.op.clear();
    EXPECT_FALSE(w->savePlan());
    EXPECT_EQ(bench.lastMessage().rfind("The test plan cannot be saved: Step 3: Level", 0), 0u)
        << bench.lastMessage();
    w->stepTable->item(2, TestPlanWindow::LevelColumn)->setText("20");
    ASSERT_TRUE(w->savePlan());

    const Result<TestPlan> saved = readTestPlan(path);
    ASSERT_TRUE(saved) << saved.reason();
    std::vector<std::string> steps;
    for (const PlanStep& step : saved.value().steps)
        steps.push_back(step.orientation + " " +
                        (step.level ? std::to_string(int(*step.level)) : "-"));
    EXPECT_EQ(steps, (std::vector<std::string>{"Y 3", "Y 10", "Z 20", "Z 10", "X 10", "Top 10"}));
    EXPECT_EQ(saved.value().steps.back().instruction, "Lay the EUT on its back");

    // Saved into another folder, the setup is still found.
    fs::create_directories(folder / "elsewhere");
    const std::string moved = (folder / "elsewhere" / "radio 2.VPL").string();
    bench.op.queueFile(moved);
    ASSERT_TRUE(w->savePlanAs());
    const Result<TestPlan> copy = readTestPlan(moved);
    ASSERT_TRUE(copy) << copy.reason();
    EXPECT_EQ(fs::path(stepSetupPath(copy.value().steps[0], moved)), fs::path(setupFile));

    // Never saved into the archive, which keeps the plans as they ran.
    fs::create_directories(folder / "archive");
    bench.op.clear();
    bench.op.queueFile((folder / "archive" / "mine.VPL").string());
    EXPECT_FALSE(w->savePlanAs());
    EXPECT_EQ(bench.lastMessage().rfind("The test plan is not saved into the test archive", 0), 0u)
        << bench.lastMessage();
    EXPECT_EQ(w->planFile(), moved);

    // Changed outside since it was opened: Run Plan shows the file as it now is and runs nothing.
    TestPlan outside = copy.value();
    outside.steps[0].level = 7.0f;
    ASSERT_TRUE(writeTestPlan(outside, moved));
    bench.op.clear();
    w->runPlanButton->click();
    EXPECT_NE(bench.lastMessage().find("has been changed outside since it was opened here"),
              std::string::npos)
        << bench.lastMessage();
    EXPECT_TRUE(choicesShown().empty());
    EXPECT_EQ(w->stepTable->item(0, TestPlanWindow::LevelColumn)->text(), "7");

    // A bad plan file is refused with its line, and the window keeps what it holds.
    const std::string bad = (folder / "bad.VPL").string();
    std::ofstream(bad, std::ios::binary) << kTestPlanFormatLine << "\nTitle: x\nLevel: 3\n";
    bench.op.clear();
    EXPECT_FALSE(w->openPlanFile(bad));
    EXPECT_NE(bench.lastMessage().find("bad.VPL: line 3: "), std::string::npos)
        << bench.lastMessage();
    EXPECT_EQ(w->planFile(), moved);
    EXPECT_EQ(w->stepTable->rowCount(), 6);
}

TEST_F(PlanWindow, APlanTheProgramStoppedInIsOfferedBackAtStartUp) {
    const std::string path = makePlan();
    const Result<std::string> text = readPlanFile(path);
    ASSERT_TRUE(text);
    // The program stopped during step 2: its plan run has that step "running".
    ArchiveRecord plan;
    plan.kind = "plan";
    plan.started = "2026-12-14T09:00:00Z";
    plan.title = "Radio X";
    plan.planFile = path;
    for (int n = 1; n <= 3; ++n) {
        PlanStepRecord step;
        step.step = n;
        step.orientation = n == 1 ? "X" : n == 2 ? "Y" : "Z";
        step.status = n == 1 ? "completed" : n == 2 ? "running" : "not run";
        plan.planSteps.push_back(step);
    }
    const Result<ArchiveRecord> begun = archive->beginPlan(plan, text.value());
    ASSERT_TRUE(begun) << begun.reason();
    ASSERT_TRUE(archive->updatePlan(begun.value()));
    w->newPlan();

    bench.op.clear();
    ASSERT_TRUE(screen->offerInterruptedPlan()) << ::testing::PrintToString(bench.op.texts());
    EXPECT_EQ(bench.op.shown().at(0).text,
              "The program stopped during step 2 of the test plan \"Radio X\" (plan run " +
                  std::to_string(begun.value().id) + "). Open the plan to resume it at step 2?");
    EXPECT_EQ(w->planFile(), path);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->stepTable->item(1, TestPlanWindow::StatusColumn)->text(), "not completed");
    // Asked once: the next start-up has nothing to offer, and Run Plan resumes at step 2.
    EXPECT_FALSE(screen->offerInterruptedPlan());
    bench.op.clear();
    w->runPlanButton->click();
    const std::vector<std::string> choices = choicesShown();
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[1].rfind("Plan step 2 of 3, Y:", 0), 0u) << choices[1];
    EXPECT_EQ(record(begun.value().id).verdict, "pass");

    // Open on the plan run in the Test Archive window shows its plan and its steps again.
    w->newPlan();
    screen->showTestArchive();
    TestArchiveWindow* kept = screen->testArchiveWindow();
    for (int row = 0; row < kept->model().rowCount(); ++row)
        if (kept->model().recordAt(row)->kind == "plan") kept->recordTable->selectRow(row);
    ASSERT_NE(kept->chosenRecord(), nullptr);
    kept->openButton->click();
    EXPECT_EQ(w->planFile(), path);
    ASSERT_TRUE(w->planRun().has_value());
    EXPECT_EQ(w->planRun()->id, begun.value().id);
    EXPECT_EQ(w->stepTable->item(2, TestPlanWindow::StatusColumn)->text(), "completed");
    EXPECT_TRUE(w->printReportButton->isEnabled());
}

} // namespace
} // namespace vx::testing
