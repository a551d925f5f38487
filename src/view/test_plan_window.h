#pragma once

#include "engine/plan/plan_estimate.h"
#include "platform/result.h"
#include "store/test_archive.h"
#include "store/test_plan.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>
#include <string>
#include <vector>

namespace vx {

class Station;

// What the generator makes steps from: one setup × the orientations × the levels.
struct PlanGeneratorChoice {
    std::string setupFile;
    std::vector<std::string> orientations;
    std::string levels; // "3, 10"; empty: the setup's own level
};

// The generator's dialog: the setup file, the preset orientations to tick and others to type,
// and the levels.
class PlanGeneratorDialog : public QDialog {
    Q_OBJECT
public:
    PlanGeneratorDialog(Station& station, QWidget* parent = nullptr);

    // The choice as the controls hold it; fails saying what is missing or wrong.
    Result<PlanGeneratorChoice> choice() const;
    void accept() override;

    QLineEdit* setupFileEdit;
    QPushButton* browseButton;
    std::vector<QCheckBox*> orientationBoxes; // one per preset, in the presets' order
    QLineEdit *otherOrientationsEdit, *levelsEdit;
    QLabel* problemLabel;

private:
    Station& st_;
};

// The Test Plan window (File, "Test Plan..."): the plan's title, EUT and performance criterion,
// and its steps in a table (orientation, setup, level, modulation, instruction) with the
// estimated duration of each; steps are added, removed, moved and generated; plans are saved to
// and opened from plan files. Run Plan, Print Report and Report PDF are the main window's: it runs
// the plan and prints. Modeless; its controls wait while a run goes. Closed, it keeps its plan
// for the next time it is shown; the program asks about changes not saved when it ends.
class TestPlanWindow : public QDialog {
    Q_OBJECT
public:
    enum Column {
        OrientationColumn,
        SetupColumn,
        LevelColumn,
        ModulationColumn,
        InstructionColumn,
        EstimateColumn,
        StatusColumn,
        Columns
    };

    explicit TestPlanWindow(Station& station, QWidget* parent = nullptr);

    // The plan as the controls hold it; fails naming the step and what cannot be taken.
    Result<TestPlan> plan() const;
    // Shows a plan as its file's, unchanged: the step statuses of an earlier plan run go.
    void showPlan(const TestPlan& plan, const std::string& planFile);
    const std::string& planFile() const { return planFile_; }
    // The controls hold something other than the plan as last opened or saved.
    bool modified() const;

    // The File buttons. Each returns false when the operator cancelled or it failed (and was told
    // why).
    bool newPlan();
    bool choosePlanFile();
    bool openPlanFile(const std::string& path);
    bool savePlan(); // into its file; an untitled plan asks for one
    bool savePlanAs();
    // Changes not saved are offered to be saved first; false when the operator cancels.
    bool mayLeavePlan();

    // The step buttons: on the chosen row, or after it.
    void addStep();
    void removeStep();
    void moveStep(int by);
    void chooseStepSetup();
    // Generate...: the generator's dialog, then its steps in place of the table's.
    void generateSteps();
    // The steps for a choice, in place of the table's (the operator is asked before steps are
    // replaced); false when refused or cancelled.
    bool generateSteps(const PlanGeneratorChoice& choice);

    // The installation's timing the estimates use (the main window learns it from the archive).
    void setInstallationTiming(const InstallationTiming& timing);
    const PlanEstimate& estimate() const { return estimate_; }

    // The plan run made or resumed here last: its steps' statuses are shown, and the reports are
    // made from it.
    void showPlanRun(const ArchiveRecord& planRun);
    void showStepStatus(int step, const std::string& status);
    const std::optional<ArchiveRecord>& planRun() const { return planRun_; }

    // While a run goes the plan cannot be changed or run, nor its report printed.
    void reflectRunState(bool runActive);

    QLineEdit *planTitleEdit, *eutEdit, *criterionEdit;
    QTableWidget* stepTable;
    QLabel *planFileLabel, *estimateLabel, *statusLabel;
    QPushButton *addButton, *removeButton, *upButton, *downButton, *setupButton, *generateButton;
    QPushButton *newButton, *openButton, *saveButton, *saveAsButton;
    QPushButton *runPlanButton, *printReportButton, *reportPdfButton, *closeButton;

private:
    // A row's texts as typed, whether or not they can be taken yet.
    struct RowTexts {
        std::string orientation, setupFile, inlineSetup, level, instruction;
        int modulation = 0; // 0: the setup's own; then the Modulation values + 1
    };
    void buildControls();
    RowTexts rowTexts(int row) const;
    void setRowTexts(int row, const RowTexts& texts);
    void insertRow(int row, const RowTexts& texts);
    void chooseRow(int row);
    // Anything edited: the caption's marker, the estimates and the buttons follow.
    void edited();
    void refreshEstimate();
    void reflectChoice();
    void clearStatuses();
    // A setup path as the plan keeps it: relative to the plan file's folder when it lies in it.
    std::string keptSetupPath(const std::string& path) const;
    bool writePlan(const std::string& path);

    Station& st_;
    std::string planFile_;
    TestPlan savedPlan_;
    InstallationTiming timing_;
    PlanEstimate estimate_;
    std::optional<ArchiveRecord> planRun_;
    bool filling_ = false; // the controls are being filled: not an edit
    bool runActive_ = false;
};

} // namespace vx
