/*
 * Shows one test plan as an editable form and step table, and builds a TestPlan back from them,
 * along with a dialog that generates steps from one setup, a set of orientations and a set of
 * levels. showPlan fills the widgets through insertRow and setRowTexts while filling_ is set, so
 * filling does not count as editing; plan() reads each row back through rowTexts and checks it.
 * Every real change goes through edited(), which compares plan() with savedPlan_ for the modified
 * mark, refreshes the duration estimate and enables the buttons through reflectChoice. runActive_
 * locks the editing while a run goes, and planRun_ holds the last plan run, whose statuses fill
 * the Status column until the rows change. Saving keeps setup paths relative to the plan file when
 * they lie beside or below it.
 */
#include "view/test_plan_window.h"

#include "engine/results/file_menu.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

// Converts between std::string and QString through fromStdString and toStdString, which use UTF-8.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

// Every text read back into a plan is trimmed, so " 10 " and "10" give equal plans and neither
// counts as a change against savedPlan_.
std::string trimmed(const QString& text) {
    return s(text.trimmed());
}

// Index 0 of each modulation box means the setup's own modulation. kInlineSetup is the text the
// Setup cell shows while the step's setup text is held in the cell's Qt::UserRole.
constexpr const char* kOwnModulation = "Setup's own";
constexpr const char* kInlineSetup = "(in the plan)";

// pathMustExist limits the choice to setup files that are already there.
FileDialogSpec setupFileDialog() {
    FileDialogSpec d;
    d.title = "Step Setup";
    d.filterName = "Setup Files";
    d.filterPattern = "*.STP";
    d.defaultExtension = "STP";
    d.pathMustExist = true;
    d.hideReadOnly = true;
    return d;
}

// Shared by Open and Save As. Open adds pathMustExist and Save As adds overwritePrompt, so neither
// is set here.
FileDialogSpec planFileDialog(const char* title) {
    FileDialogSpec d;
    d.title = title;
    d.filterName = "Test Plans";
    d.filterPattern = "*.VPL";
    d.defaultExtension = "VPL";
    d.hideReadOnly = true;
    return d;
}

// Comma-separated texts, each trimmed, empty ones left out.
std::vector<std::string> listOf(const QString& text) {
    // Example: " 3, ,10 " gives {"3", "10"}. An empty text gives one empty part, which is skipped,
    // so the result is empty. The callers read an empty result as "the setup's own level".
    std::vector<std::string> items;
    for (const QString& part : text.split(',')) {
        const std::string item = trimmed(part);
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Editable, so a name outside the presets can be typed. NoInsert keeps typed names out of the
// list. Index -1 leaves the box blank until setRowTexts sets its edit text.
QComboBox* orientationBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const char* preset : kOrientationPresets) box->addItem(preset);
    box->setCurrentIndex(-1);
    return box;
}

// Entries are kOwnModulation followed by each modulation in enum order, so a box index i > 0 means
// Modulation(i - 1). rowTexts, plan() and showPlan rely on this offset of one.
QComboBox* modulationChoiceBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(kOwnModulation);
    for (uint8_t m = 0; m < kModulationCount; ++m) box->addItem(q(modulationName(Modulation(m))));
    return box;
}

} // namespace

// The generator's dialog.

PlanGeneratorDialog::PlanGeneratorDialog(Station& station, QWidget* parent)
    : QDialog(parent), st_(station) {
    // Browse is not auto-default, so Enter in the setup edit presses OK instead of Browse.
    setWindowTitle("Generate Steps");
    setupFileEdit = new QLineEdit(this);
    browseButton = new QPushButton("&Browse...", this);
    browseButton->setAutoDefault(false);
    auto* setupRow = new QHBoxLayout;
    setupRow->addWidget(setupFileEdit, 1);
    setupRow->addWidget(browseButton);

    auto* orientations = new QGroupBox("Orientations, in this order", this);
    auto* grid = new QGridLayout(orientations);
    int at = 0;
    // Places each preset in the grid. Worked indices: at 0..2 go to row 0, columns 0..2; at 3 goes
    // to row 1, column 0; at 5 to row 1, column 2; at 6 to row 2, column 0. The "Others" row is
    // fixed at grid row 3.
    for (const char* preset : kOrientationPresets) {
        auto* box = new QCheckBox(preset, orientations);
        box->setObjectName(QString("GeneratorOrientation") + preset);
        // X, Y and Z on the first row, the faces beneath.
        grid->addWidget(box, at < 3 ? 0 : 1 + (at - 3) / 3, at < 3 ? at : (at - 3) % 3);
        orientationBoxes.push_back(box);
        ++at;
    }
    otherOrientationsEdit = new QLineEdit(orientations);
    otherOrientationsEdit->setPlaceholderText("others, separated by commas");
    grid->addWidget(new QLabel("Others:", orientations), 3, 0);
    grid->addWidget(otherOrientationsEdit, 3, 1, 1, 2);
    levelsEdit = new QLineEdit(this);
    levelsEdit->setPlaceholderText("the setup's own; or levels in V/m, such as 3, 10");
    problemLabel = new QLabel(this);
    problemLabel->setWordWrap(true);
    // Stays empty until accept() finds a problem with the choice.
    problemLabel->setStyleSheet("color: #b00000");

    auto* form = new QFormLayout;
    auto* setupLabel = new QLabel("&Setup file:", this);
    setupLabel->setBuddy(setupFileEdit);
    setupFileEdit->setAccessibleName("Setup file");
    form->addRow(setupLabel, setupRow);
    form->addRow(orientations);
    form->addRow("&Levels (V/m):", levelsEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);

    bindObjectNames({
        {this, "PlanGeneratorDialog"},
        {setupFileEdit, "GeneratorSetupFile"},
        {browseButton, "GeneratorBrowseButton"},
        {otherOrientationsEdit, "GeneratorOtherOrientations"},
        {levelsEdit, "GeneratorLevels"},
        {problemLabel, "GeneratorProblem"},
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &PlanGeneratorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlanGeneratorDialog::reject);
    // A cancelled dialog returns no path, and the edit keeps its text.
    connect(browseButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<std::string> path = st_.sv.op.openFileName(setupFileDialog()))
            setupFileEdit->setText(q(*path));
    });
}

// Checks the fields in a fixed order (setup file, then orientations, then levels) and returns the
// first failure. Ticked presets come first in preset order, then typed orientations in the order
// typed. Levels are kept as text and only validated: "3, x" fails with parsePlanLevel's reason for
// "x", while an empty text passes.
Result<PlanGeneratorChoice> PlanGeneratorDialog::choice() const {
    PlanGeneratorChoice c;
    c.setupFile = trimmed(setupFileEdit->text());
    if (c.setupFile.empty()) return Failure{"Choose the setup file the steps run."};
    for (QCheckBox* box : orientationBoxes)
        if (box->isChecked()) c.orientations.push_back(s(box->text()));
    for (std::string& other : listOf(otherOrientationsEdit->text()))
        c.orientations.push_back(std::move(other));
    if (c.orientations.empty()) return Failure{"Tick or type at least one orientation."};
    c.levels = trimmed(levelsEdit->text());
    for (const std::string& level : listOf(q(c.levels)))
        if (Result<float> l = parsePlanLevel(level); !l) return Failure{l.reason()};
    return c;
}

// On failure the dialog stays open and shows the reason. On success the label is cleared and the
// dialog closes.
void PlanGeneratorDialog::accept() {
    // Told in the dialog, so the operator can put it right without starting again.
    const Result<PlanGeneratorChoice> c = choice();
    problemLabel->setText(c ? QString() : q(c.reason()));
    if (c) QDialog::accept();
}

// The window.

TestPlanWindow::TestPlanWindow(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    // A top-level window with its own minimise and maximise buttons, not a plain dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    buildControls();
    resize(980, 560);
    // Starting from an empty plan with no file sets savedPlan_ to that empty plan, so the new
    // window is unmodified and titled Untitled.
    showPlan(TestPlan{}, "");
}

void TestPlanWindow::buildControls() {
    planTitleEdit = new QLineEdit(this);
    eutEdit = new QLineEdit(this);
    criterionEdit = new QLineEdit(this);
    eutEdit->setPlaceholderText("the equipment under test: model, serial number, configuration");
    criterionEdit->setPlaceholderText("the performance criterion the verdict is judged by");
    auto* form = new QFormLayout;
    form->addRow("&Title:", planTitleEdit);
    form->addRow("&EUT:", eutEdit);
    form->addRow("&Criterion:", criterionEdit);
    planFileLabel = new QLabel(this);
    planFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow("Plan file:", planFileLabel);

    // The column count comes from Columns. The header labels must follow the column constants'
    // order.
    stepTable = new QTableWidget(0, Columns, this);
    stepTable->setHorizontalHeaderLabels(
        {"Orientation", "Setup", "Level (V/m)", "Modulation", "Instruction", "Estimate", "Status"});
    stepTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stepTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing into the current cell start editing it.
    stepTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    stepTable->setWordWrap(false);
    QHeaderView* header = stepTable->horizontalHeader();
    header->setStretchLastSection(false);
    // Only the Instruction column stretches. The other columns keep the fixed widths set below.
    header->setSectionResizeMode(InstructionColumn, QHeaderView::Stretch);
    const std::pair<int, int> widths[] = {{OrientationColumn, 110}, {SetupColumn, 170},
                                          {LevelColumn, 80},        {ModulationColumn, 120},
                                          {EstimateColumn, 70},     {StatusColumn, 110}};
    for (auto [column, width] : widths) header->resizeSection(column, width);

    // Buttons are not auto-default, so Enter in the table or an edit does not press whichever
    // button last had focus.
    const auto button = [this](const char* caption, const char* tip) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        b->setToolTip(tip);
        return b;
    };
    addButton = button("A&dd", "Add a step after the chosen one");
    removeButton = button("&Remove", "Remove the chosen step");
    upButton = button("&Up", "Move the chosen step up");
    downButton = button("Do&wn", "Move the chosen step down");
    setupButton = button("&Setup...", "Choose the setup file the chosen step runs");
    generateButton =
        button("&Generate...", "Make the steps from one setup, orientations and levels");
    auto* stepButtons = new QVBoxLayout;
    for (QPushButton* b : {addButton, removeButton, upButton, downButton, setupButton})
        stepButtons->addWidget(b);
    stepButtons->addSpacing(12);
    stepButtons->addWidget(generateButton);
    stepButtons->addStretch(1);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(stepTable, 1);
    tableRow->addLayout(stepButtons);

    estimateLabel = new QLabel(this);
    estimateLabel->setWordWrap(true);
    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    newButton = button("&New", "Start a new plan");
    openButton = button("&Open...", "Open a plan file");
    saveButton = button("Sa&ve", "Save the plan into its file");
    saveAsButton = button("Save &As...", "Save the plan into another file");
    runPlanButton = button("Run &Plan", "Run the plan's steps, each as RUN runs it");
    printReportButton = button("Pr&int Report...", "Print the report of the last plan run");
    reportPdfButton = button("Report PD&F...", "Save the report of the last plan run as a PDF");
    closeButton = button("C&lose", "Close the window");
    auto* fileButtons = new QHBoxLayout;
    for (QPushButton* b : {newButton, openButton, saveButton, saveAsButton})
        fileButtons->addWidget(b);
    fileButtons->addSpacing(16);
    for (QPushButton* b : {runPlanButton, printReportButton, reportPdfButton})
        fileButtons->addWidget(b);
    fileButtons->addStretch(1);
    fileButtons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tableRow, 1);
    layout->addWidget(estimateLabel);
    layout->addWidget(statusLabel);
    layout->addLayout(fileButtons);

    // A new window's controls have no names of the system's own: these are descriptive.
    bindObjectNames({
        {this, "TestPlanWindow"},
        {planTitleEdit, "PlanTitle"},
        {eutEdit, "PlanEut"},
        {criterionEdit, "PlanCriterion"},
        {planFileLabel, "PlanFile"},
        {stepTable, "PlanStepTable"},
        {addButton, "PlanAddStepButton"},
        {removeButton, "PlanRemoveStepButton"},
        {upButton, "PlanStepUpButton"},
        {downButton, "PlanStepDownButton"},
        {setupButton, "PlanStepSetupButton"},
        {generateButton, "PlanGenerateButton"},
        {estimateLabel, "PlanEstimate"},
        {statusLabel, "PlanStatus"},
        {newButton, "PlanNewButton"},
        {openButton, "PlanOpenButton"},
        {saveButton, "PlanSaveButton"},
        {saveAsButton, "PlanSaveAsButton"},
        {runPlanButton, "PlanRunButton"},
        {printReportButton, "PlanPrintReportButton"},
        {reportPdfButton, "PlanReportPdfButton"},
        {closeButton, "PlanCloseButton"},
    });

    // All edits go to edited(), which does nothing while filling_ is set.
    for (QLineEdit* edit : {planTitleEdit, eutEdit, criterionEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { edited(); });
    // The inequality check ends the loop: setToolTip changes the item, which emits itemChanged
    // again, and by then the tooltip equals the text. Programmatic changes to the Estimate and
    // Status cells also arrive here, and filling_ keeps them from counting as edits.
    connect(stepTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // A long instruction is elided in its cell and read whole in its tooltip.
        if (item->column() == InstructionColumn && item->toolTip() != item->text())
            item->setToolTip(item->text());
        edited();
    });
    // A change of the chosen row only changes which step buttons are enabled.
    connect(stepTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { reflectChoice(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addStep(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeStep(); });
    connect(upButton, &QPushButton::clicked, this, [this] { moveStep(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveStep(1); });
    connect(setupButton, &QPushButton::clicked, this, [this] { chooseStepSetup(); });
    connect(generateButton, &QPushButton::clicked, this, [this] { generateSteps(); });
    connect(newButton, &QPushButton::clicked, this, [this] { newPlan(); });
    connect(openButton, &QPushButton::clicked, this, [this] { choosePlanFile(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { savePlan(); });
    connect(saveAsButton, &QPushButton::clicked, this, [this] { savePlanAs(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
}

// Rows.

TestPlanWindow::RowTexts TestPlanWindow::rowTexts(int row) const {
    // Reads one row as texts. A missing item or cell widget reads as empty. The orientation is the
    // combo box's edit text. A modulation index of -1 (nothing chosen) is clamped to 0, the
    // setup's own.
    RowTexts t;
    const auto text = [&](int column) {
        const QTableWidgetItem* item = stepTable->item(row, column);
        return item ? trimmed(item->text()) : std::string();
    };
    if (auto* box = qobject_cast<QComboBox*>(stepTable->cellWidget(row, OrientationColumn)))
        t.orientation = trimmed(box->currentText());
    if (const QTableWidgetItem* setup = stepTable->item(row, SetupColumn)) {
        // An inline setup is kept in UserRole. When it is present, setupFile stays empty, so a row
        // carries either an inline setup or a file, not both.
        t.inlineSetup = s(setup->data(Qt::UserRole).toString());
        if (t.inlineSetup.empty()) t.setupFile = trimmed(setup->text());
    }
    t.level = text(LevelColumn);
    if (auto* box = qobject_cast<QComboBox*>(stepTable->cellWidget(row, ModulationColumn)))
        t.modulation = std::max(0, box->currentIndex());
    t.instruction = text(InstructionColumn);
    return t;
}

// Rewrites every cell of an existing row. The two combo boxes must already be there, because their
// casts are not checked for null. filling_ is saved and restored, not cleared, so a call from
// insertRow or another filling method keeps the outer state.
void TestPlanWindow::setRowTexts(int row, const RowTexts& t) {
    const bool wasFilling = filling_;
    filling_ = true;
    auto* orientation = qobject_cast<QComboBox*>(stepTable->cellWidget(row, OrientationColumn));
    orientation->setEditText(q(t.orientation));
    // An inline setup shows the placeholder text and keeps its own text in UserRole.
    auto* setup = new QTableWidgetItem(t.inlineSetup.empty() ? q(t.setupFile) : kInlineSetup);
    setup->setData(Qt::UserRole, q(t.inlineSetup));
    setup->setToolTip(t.inlineSetup.empty() ? q(t.setupFile)
                                            : "The step's setup is written in the plan file");
    // A setup written in the plan is changed only by choosing a file in its place.
    if (!t.inlineSetup.empty()) setup->setFlags(setup->flags() & ~Qt::ItemIsEditable);
    stepTable->setItem(row, SetupColumn, setup);
    stepTable->setItem(row, LevelColumn, new QTableWidgetItem(q(t.level)));
    qobject_cast<QComboBox*>(stepTable->cellWidget(row, ModulationColumn))
        ->setCurrentIndex(t.modulation);
    auto* instruction = new QTableWidgetItem(q(t.instruction));
    instruction->setToolTip(q(t.instruction));
    stepTable->setItem(row, InstructionColumn, instruction);
    // Estimate and Status get fresh, empty items that cannot be edited. Refilling a row therefore
    // erases its status, which is why savePlanAs copies the status back.
    for (int column : {EstimateColumn, StatusColumn}) {
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        stepTable->setItem(row, column, item);
    }
    filling_ = wasFilling;
}

// Creates the cell widgets before setRowTexts, which needs them. Their signals are connected after
// filling, so later changes count as edits.
void TestPlanWindow::insertRow(int row, const RowTexts& texts) {
    const bool wasFilling = filling_;
    filling_ = true;
    stepTable->insertRow(row);
    QComboBox* orientation = orientationBox(stepTable);
    stepTable->setCellWidget(row, OrientationColumn, orientation);
    QComboBox* modulation = modulationChoiceBox(stepTable);
    stepTable->setCellWidget(row, ModulationColumn, modulation);
    setRowTexts(row, texts);
    connect(orientation, &QComboBox::editTextChanged, this, [this] { edited(); });
    connect(modulation, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    filling_ = wasFilling;
}

// Out-of-range rows are ignored. chooseRow(0) on an empty table and chooseRow(-1) after removing
// the last row both do nothing. The current cell is set as well, because the step buttons act on
// currentRow().
void TestPlanWindow::chooseRow(int row) {
    if (row < 0 || row >= stepTable->rowCount()) return;
    stepTable->selectRow(row);
    stepTable->setCurrentCell(row, InstructionColumn);
}

// Example: with row 2 chosen, the new row goes in at 3 and copies row 2's setup, level and
// modulation. With nothing chosen, a blank row is appended.
void TestPlanWindow::addStep() {
    const int chosen = stepTable->currentRow();
    RowTexts texts;
    // A new step runs what the chosen one runs, in the next orientation to be set.
    if (chosen >= 0) {
        texts = rowTexts(chosen);
        texts.orientation.clear();
        texts.instruction.clear();
    }
    const int row = chosen >= 0 ? chosen + 1 : stepTable->rowCount();
    insertRow(row, texts);
    // Row numbers have shifted, so the last run's statuses no longer match the steps.
    clearStatuses();
    chooseRow(row);
    edited();
}

// Example: with five rows, removing row 4 chooses row min(4, 3) = 3. Removing the only row gives
// -1, and no row is chosen.
void TestPlanWindow::removeStep() {
    const int row = stepTable->currentRow();
    if (row < 0) return;
    stepTable->removeRow(row);
    clearStatuses();
    chooseRow(std::min(row, stepTable->rowCount() - 1));
    edited();
}

// Moves a step by swapping the texts of two rows, not the rows' widgets. A move of -1 goes up and
// +1 goes down. A move past either end is ignored.
void TestPlanWindow::moveStep(int by) {
    const int row = stepTable->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= stepTable->rowCount()) return;
    const RowTexts moving = rowTexts(row), other = rowTexts(to);
    setRowTexts(to, moving);
    setRowTexts(row, other);
    clearStatuses();
    chooseRow(to);
    edited();
}

// Choosing a file replaces an inline setup too. The path is stored through keptSetupPath.
void TestPlanWindow::chooseStepSetup() {
    const int row = stepTable->currentRow();
    if (row < 0) return;
    const std::optional<std::string> path = st_.sv.op.openFileName(setupFileDialog());
    if (!path) return;
    RowTexts texts = rowTexts(row);
    texts.setupFile = keptSetupPath(*path);
    texts.inlineSetup.clear();
    setRowTexts(row, texts);
    edited();
}

// Example: for plan /a/p.VPL, setup /a/s/x.STP is kept as "s/x.STP", while /b/x.STP gives
// "../b/x.STP" and is kept absolute. An unsaved plan keeps every setup path absolute. The
// isAbsolutePath test covers the case where relativeFilePath finds no relative path, such as a
// setup on another drive.
std::string TestPlanWindow::keptSetupPath(const std::string& path) const {
    const QFileInfo file(q(path));
    if (planFile_.empty()) return s(file.absoluteFilePath());
    const QDir folder = QFileInfo(q(planFile_)).absoluteDir();
    const QString relative = folder.relativeFilePath(file.absoluteFilePath());
    // Beside the plan or below it, the plan and its setups move together.
    return relative.startsWith("..") || QDir::isAbsolutePath(relative) ? s(file.absoluteFilePath())
                                                                       : s(relative);
}

// The plan.

Result<TestPlan> TestPlanWindow::plan() const {
    // Builds the plan from the widgets. The first row that cannot be taken fails with its 1-based
    // number, such as "Step 3: choose the setup file the step runs". An empty level leaves
    // step.level unset.
    TestPlan p;
    p.title = trimmed(planTitleEdit->text());
    p.eut = trimmed(eutEdit->text());
    p.criterion = trimmed(criterionEdit->text());
    for (int row = 0; row < stepTable->rowCount(); ++row) {
        const RowTexts t = rowTexts(row);
        const std::string where = "Step " + std::to_string(row + 1) + ": ";
        PlanStep step;
        step.orientation = presetOrientation(t.orientation);
        step.setupFile = t.setupFile;
        step.inlineSetup = t.inlineSetup;
        if (step.setupFile.empty() && step.inlineSetup.empty())
            return Failure{where + "choose the setup file the step runs"};
        if (!t.level.empty()) {
            const Result<float> level = parsePlanLevel(t.level);
            if (!level) return Failure{where + level.reason()};
            step.level = level.value();
        }
        // Undoes the combo box's offset of one: index 0 leaves the modulation unset.
        if (t.modulation > 0) step.modulation = Modulation(t.modulation - 1);
        step.instruction = t.instruction;
        p.steps.push_back(std::move(step));
    }
    // A plan without steps yet is being made; saving it says what it lacks.
    if (p.steps.empty()) return p;
    // The whole-plan check runs only once there is at least one step.
    if (Result<> checked = checkTestPlan(p); !checked) return Failure{checked.reason()};
    return p;
}

// Makes the given plan the saved baseline and drops the last run. filling_ stays set while the
// widgets are filled, so edited() runs once at the end for the title, modified mark, estimate and
// buttons.
void TestPlanWindow::showPlan(const TestPlan& plan, const std::string& planFile) {
    filling_ = true;
    planFile_ = planFile;
    savedPlan_ = plan;
    planRun_.reset();
    planTitleEdit->setText(q(plan.title));
    eutEdit->setText(q(plan.eut));
    criterionEdit->setText(q(plan.criterion));
    stepTable->setRowCount(0);
    for (const PlanStep& step : plan.steps) {
        RowTexts t;
        t.orientation = step.orientation;
        t.setupFile = step.setupFile;
        t.inlineSetup = step.inlineSetup;
        // QString::number drops needless decimals, so a level of 10.0 shows as "10".
        if (step.level) t.level = s(QString::number(double(*step.level)));
        t.modulation = step.modulation ? int(*step.modulation) + 1 : 0;
        t.instruction = step.instruction;
        insertRow(stepTable->rowCount(), t);
    }
    filling_ = false;
    planFileLabel->setText(planFile_.empty() ? QString("(not saved)") : q(planFile_));
    statusLabel->clear();
    chooseRow(0);
    edited();
}

// A plan that cannot be taken counts as modified. Otherwise the plan is compared with the last
// saved or opened plan, so typing a change and then undoing it clears the mark.
bool TestPlanWindow::modified() const {
    const Result<TestPlan> p = plan();
    // A value that cannot be taken is a change too: it was typed.
    return !p || !(p.value() == savedPlan_);
}

// Qt replaces the "[*]" placeholder with "*" while the window is modified, for example "Test Plan
// - p.VPL*".
void TestPlanWindow::edited() {
    if (filling_) return;
    const QString name =
        planFile_.empty() ? QString("Untitled") : QFileInfo(q(planFile_)).fileName();
    setWindowTitle("Test Plan - " + name + "[*]");
    setWindowModified(modified());
    refreshEstimate();
    reflectChoice();
}

// The timing feeds estimatePlan and the wording of the estimate label.
void TestPlanWindow::setInstallationTiming(const InstallationTiming& timing) {
    timing_ = timing;
    refreshEstimate();
}

// Covers three cases. If the plan cannot be taken, the estimates are cleared and the reason is
// shown. If the plan has no steps, a hint is shown. Otherwise each step's duration fills its
// Estimate cell.
void TestPlanWindow::refreshEstimate() {
    const Result<TestPlan> p = plan();
    if (!p) {
        estimate_ = {};
        estimateLabel->setText("Estimated duration: not known until the plan can be taken. " +
                               q(p.reason()));
        for (int row = 0; row < stepTable->rowCount(); ++row)
            if (QTableWidgetItem* item = stepTable->item(row, EstimateColumn)) item->setText("");
        return;
    }
    if (p.value().steps.empty()) {
        estimate_ = {};
        estimateLabel->setText("Estimated duration: the plan has no step yet. Add steps, or "
                               "generate them from a setup.");
        return;
    }
    estimate_ = estimatePlan(p.value(), planFile_, timing_);
    // Setting the Estimate cells emits itemChanged. Without filling_, that would call edited() and
    // come back here again.
    const bool wasFilling = filling_;
    filling_ = true;
    std::string notes;
    for (size_t i = 0; i < estimate_.steps.size(); ++i) {
        const StepEstimate& step = estimate_.steps[i];
        QString text = q(durationText(step.seconds));
        // A step with a problem shows "?" and adds a note such as " Step 2: <problem>.". A step
        // that runs until stopped shows that instead of its duration.
        if (!step.problem.empty()) {
            text = "?";
            notes += " Step " + std::to_string(i + 1) + ": " + step.problem + ".";
        } else if (step.untilStopped) {
            text = "until stopped";
            notes += " Step " + std::to_string(i + 1) + " runs until it is stopped.";
        }
        if (QTableWidgetItem* item = stepTable->item(int(i), EstimateColumn)) item->setText(text);
    }
    filling_ = wasFilling;
    const size_t steps = p.value().steps.size();
    // "at least" appears when the estimate is not complete, as when some step's duration is
    // unknown or open-ended.
    QString text = "Estimated duration: " + QString(estimate_.complete ? "" : "at least ") +
                   q(durationText(estimate_.totalSeconds)) + " for " + QString::number(steps) +
                   (steps == 1 ? " step" : " steps");
    // Says where the timing comes from: measured runs when there are any, otherwise the dwell per
    // point plus a fixed number of extra seconds.
    text += timing_.runsMeasured > 0
                ? " (this installation's timing, learned from " +
                      QString::number(timing_.runsMeasured) + " runs)."
                : " (a point takes its dwell and about " +
                      QString::number(timing_.secondsPerPointBeyondDwell) + " s more).";
    estimateLabel->setText(text + q(notes));
}

// While a run is active, everything but Close is disabled. Up needs a chosen row above the first,
// and Down one above the last. Example: with 3 rows and row 2 chosen, Down is disabled. Run needs
// at least one step, and both report buttons need a plan run record.
void TestPlanWindow::reflectChoice() {
    const bool idle = !runActive_;
    const int row = stepTable->currentRow();
    const int rows = stepTable->rowCount();
    for (QWidget* w : {static_cast<QWidget*>(planTitleEdit), static_cast<QWidget*>(eutEdit),
                       static_cast<QWidget*>(criterionEdit), static_cast<QWidget*>(stepTable)})
        w->setEnabled(idle);
    addButton->setEnabled(idle);
    removeButton->setEnabled(idle && row >= 0);
    upButton->setEnabled(idle && row > 0);
    downButton->setEnabled(idle && row >= 0 && row < rows - 1);
    setupButton->setEnabled(idle && row >= 0);
    for (QPushButton* b : {generateButton, newButton, openButton, saveButton, saveAsButton})
        b->setEnabled(idle);
    runPlanButton->setEnabled(idle && rows > 0);
    printReportButton->setEnabled(idle && planRun_.has_value());
    reportPdfButton->setEnabled(idle && planRun_.has_value());
}

// Does nothing when the state has not changed.
void TestPlanWindow::reflectRunState(bool runActive) {
    if (runActive == runActive_) return;
    runActive_ = runActive;
    reflectChoice();
}

void TestPlanWindow::showPlanRun(const ArchiveRecord& planRun) {
    planRun_ = planRun;
    // Plan run steps are numbered from 1. Steps beyond the table's rows are skipped by
    // showStepStatus.
    for (const PlanStepRecord& step : planRun.planSteps) showStepStatus(step.step, step.status);
    reflectChoice();
}

// Step 1 is row 0. An out-of-range step has no item and is ignored. filling_ keeps the status text
// from counting as an edit.
void TestPlanWindow::showStepStatus(int step, const std::string& status) {
    QTableWidgetItem* item = stepTable->item(step - 1, StatusColumn);
    if (!item) return;
    const bool wasFilling = filling_;
    filling_ = true;
    item->setText(q(status));
    filling_ = wasFilling;
}

void TestPlanWindow::clearStatuses() {
    // The rows are no longer the plan run's steps.
    planRun_.reset();
    // Also resets planRun_, so the report buttons are disabled until another plan run is shown.
    for (int row = 0; row < stepTable->rowCount(); ++row) showStepStatus(row + 1, "");
}

// Files.

bool TestPlanWindow::mayLeavePlan() {
    // The answers are 0 Save, 1 Discard and 2 Cancel. Save goes on only if saving succeeds. Any
    // answer other than Save or Discard stops the caller.
    if (!modified()) return true;
    const int answer =
        st_.sv.op.choose(MessageKind::Confirmation, "The test plan has changes that are not saved.",
                         "Save them before going on?", {"&Save", "&Discard", "Cancel"});
    if (answer == 0) return savePlan();
    return answer == 1;
}

bool TestPlanWindow::newPlan() {
    if (!mayLeavePlan()) return false;
    showPlan(TestPlan{}, "");
    return true;
}

bool TestPlanWindow::choosePlanFile() {
    // Asked before the file dialog, so unsaved changes are settled before another plan replaces
    // them.
    if (!mayLeavePlan()) return false;
    FileDialogSpec d = planFileDialog("Open Test Plan");
    d.pathMustExist = true;
    const std::optional<std::string> path = st_.sv.op.openFileName(d);
    return path && openPlanFile(*path);
}

bool TestPlanWindow::openPlanFile(const std::string& path) {
    const Result<TestPlan> read = readTestPlan(path);
    if (!read) {
        st_.sv.op.message(MessageKind::Error, "The test plan cannot be opened: " + read.reason());
        return false;
    }
    // Stored as an absolute path, so relative setup paths resolve from the plan's own folder.
    showPlan(read.value(), s(QFileInfo(q(path)).absoluteFilePath()));
    return true;
}

// Checks in order: the plan can be taken, the path is outside the test archive, and the file has
// not changed on disk. Only then does it write. After a write the written plan becomes the new
// baseline.
bool TestPlanWindow::writePlan(const std::string& path) {
    const Result<TestPlan> p = plan();
    if (!p) {
        st_.sv.op.message(MessageKind::Error, "The test plan cannot be saved: " + p.reason());
        return false;
    }
    // The archive keeps each plan as it ran; a plan opened from there is saved elsewhere.
    if (inTestArchive(st_.results, path)) {
        st_.sv.op.message(MessageKind::Error,
                          "The test plan is not saved into the test archive, which keeps the "
                          "plans as they ran: \"" +
                              path + "\". Save it with Save As... in a folder of your own.");
        return false;
    }
    // Someone else's changes to the file are not written over unasked.
    if (path == planFile_ && QFileInfo::exists(q(path))) {
        // A file that can no longer be read also counts as changed outside. The check applies only
        // to the plan's own file when it exists.
        const Result<TestPlan> onDisk = readTestPlan(path);
        if ((!onDisk || !(onDisk.value() == savedPlan_)) &&
            !st_.sv.op.ask(MessageKind::Confirmation,
                           "The plan file \"" + path +
                               "\" has been changed outside since it was opened here. Write "
                               "over it with the plan shown?"))
            return false;
    }
    if (Result<> written = writeTestPlan(p.value(), path); !written) {
        st_.sv.op.message(MessageKind::Error,
                          "The test plan cannot be saved in \"" + path + "\": " + written.reason());
        return false;
    }
    // Captured before showPlan, which resets planRun_. A plan saved to another file does not keep
    // this run's statuses.
    const std::optional<ArchiveRecord> run = planRun_;
    const bool sameFile = path == planFile_;
    showPlan(p.value(), path);
    // Saved where it was, the plan's last run is still this plan's.
    if (run && sameFile) showPlanRun(*run);
    statusLabel->setText("Saved in " + q(path));
    return true;
}

bool TestPlanWindow::savePlan() {
    // An unsaved plan goes through Save As for a file name.
    return planFile_.empty() ? savePlanAs() : writePlan(planFile_);
}

bool TestPlanWindow::savePlanAs() {
    FileDialogSpec d = planFileDialog("Save Test Plan");
    d.overwritePrompt = true;
    const std::optional<std::string> chosen = st_.sv.op.saveFileName(d);
    if (!chosen) return false;
    // Each setup path is resolved against the old plan location and then kept against the new one.
    // Example: "s/x.STP" under /a/p.VPL becomes /a/s/x.STP. For a new plan at /b/p.VPL, that gives
    // "../a/s/x.STP", so the path is kept absolute.
    const std::string path = s(QFileInfo(q(*chosen)).absoluteFilePath());
    // Setup paths relative to the old place would point elsewhere from the new one.
    const std::string oldPlanFile = planFile_;
    std::vector<std::string> resolved;
    for (int row = 0; row < stepTable->rowCount(); ++row) {
        const RowTexts t = rowTexts(row);
        PlanStep step;
        step.setupFile = t.setupFile;
        const std::string there = stepSetupPath(step, oldPlanFile);
        resolved.push_back(there.empty() ? there : s(QFileInfo(q(there)).absoluteFilePath()));
    }
    const bool wasFilling = filling_;
    filling_ = true;
    planFile_ = path;
    for (int row = 0; row < stepTable->rowCount(); ++row) {
        // Rows whose resolved path is empty are left as they are.
        if (resolved[size_t(row)].empty()) continue;
        RowTexts t = rowTexts(row);
        t.setupFile = keptSetupPath(resolved[size_t(row)]);
        // setRowTexts gives the row an empty Status item, so the shown status is saved and put
        // back.
        const QString status = stepTable->item(row, StatusColumn)->text();
        setRowTexts(row, t);
        stepTable->item(row, StatusColumn)->setText(status);
    }
    filling_ = wasFilling;
    if (writePlan(path)) return true;
    // After a failed write the old file name is restored, and edited() brings the title back to
    // it.
    planFile_ = oldPlanFile;
    edited();
    return false;
}

// The generator.

void TestPlanWindow::generateSteps() {
    PlanGeneratorDialog dialog(st_, this);
    // Pre-fills the dialog with the first step's setup, resolved against the plan file, when the
    // current plan can be taken and has a file-based first step.
    if (const Result<TestPlan> p = plan(); p && !p.value().steps.empty()) {
        const PlanStep& first = p.value().steps.front();
        if (!first.setupFile.empty())
            dialog.setupFileEdit->setText(q(stepSetupPath(first, planFile_)));
    }
    if (dialog.exec() != QDialog::Accepted) return;
    const Result<PlanGeneratorChoice> choice = dialog.choice();
    // accept() closes only on a valid choice, but the result is checked again here before use.
    if (choice) generateSteps(choice.value());
}

// Re-checks levels, orientations and the setup file itself, so it does not rely on the dialog
// having checked the choice. Example: levels "3, 10" give {3, 10}, and an empty text gives no
// levels. Existing steps are replaced only after confirmation.
bool TestPlanWindow::generateSteps(const PlanGeneratorChoice& choice) {
    std::vector<float> levels;
    for (const std::string& text : listOf(q(choice.levels))) {
        const Result<float> level = parsePlanLevel(text);
        if (!level) {
            st_.sv.op.message(MessageKind::Error, level.reason());
            return false;
        }
        levels.push_back(level.value());
    }
    if (choice.orientations.empty()) {
        st_.sv.op.message(MessageKind::Error, "Tick or type at least one orientation.");
        return false;
    }
    const QFileInfo setup(q(choice.setupFile));
    if (!setup.isFile()) {
        st_.sv.op.message(MessageKind::Error,
                          "The setup file \"" + choice.setupFile + "\" does not exist.");
        return false;
    }
    if (stepTable->rowCount() > 0 &&
        !st_.sv.op.ask(MessageKind::Confirmation,
                       "Replace the plan's " + std::to_string(stepTable->rowCount()) +
                           (stepTable->rowCount() == 1 ? " step" : " steps") +
                           " with the generated ones?"))
        return false;
    // The generated steps are copied without a modulation, so each row shows the setup's own.
    const TestPlan generated =
        generateTestPlan(keptSetupPath(choice.setupFile), choice.orientations, levels,
                         trimmed(planTitleEdit->text()));
    const bool wasFilling = filling_;
    filling_ = true;
    stepTable->setRowCount(0);
    for (const PlanStep& step : generated.steps) {
        RowTexts t;
        t.orientation = step.orientation;
        t.setupFile = step.setupFile;
        if (step.level) t.level = s(QString::number(double(*step.level)));
        t.instruction = step.instruction;
        insertRow(stepTable->rowCount(), t);
    }
    // The generated title is used only when the title field is empty.
    if (planTitleEdit->text().trimmed().isEmpty()) planTitleEdit->setText(q(generated.title));
    filling_ = wasFilling;
    // The old run's statuses no longer describe these steps. The new rows already have empty
    // Status cells from insertRow.
    planRun_.reset();
    chooseRow(0);
    edited();
    return true;
}

} // namespace vx
