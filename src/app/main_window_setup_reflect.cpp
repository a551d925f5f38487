// The setup panels' controls and their plain state: typing goes into the state at once, so showing
// the state again never takes back what the operator is typing.
#include "app/main_window.h"
#include "engine/setup/setup_actions.h"

#include <utility>
#include <vector>

namespace vx {

namespace {

// Sets the text only when it differs, because QLineEdit::setText moves the cursor to the end and
// clears undo, which would disturb an operator mid-typing. setText never emits textEdited, so this
// needs no signal blocker.
void showValue(QLineEdit* e, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (e->text() != q) e->setText(q);
}

void showValue(QLabel* l, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (l->text() != q) l->setText(q);
}

// An index outside 0..count()-1 leaves the box as it is: with 3 items, index 3 or -1 is ignored.
// Signals are blocked so that showing the state is not taken as the operator's choice.
void showValue(QComboBox* c, int index) {
    if (index >= 0 && index < c->count() && c->currentIndex() != index) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index);
    }
}

// Blocked like the combo box, so that its toggled handlers see only the operator's clicks, never a
// refresh.
void showValue(QCheckBox* c, bool checked) {
    if (c->isChecked() != checked) {
        const QSignalBlocker block(c);
        c->setChecked(checked);
    }
}

} // namespace

// Pairs each line edit with the SetupPanels field it shows. connectSetupMirror and
// refreshSetupPanels both walk this one list, so a pair added here is both mirrored on typing and
// shown on refresh.
std::vector<std::pair<QLineEdit*, std::string SetupPanels::*>> MainWindow::setupEdits() const {
    return {{startFrequencyEdit, &SetupPanels::startFrequencyText},
            {finishFrequencyEdit, &SetupPanels::finishFrequencyText},
            {stepEdit, &SetupPanels::stepText},
            {fieldEdit, &SetupPanels::fieldText},
            {dwellEdit, &SetupPanels::dwellText},
            {plusToleranceEdit, &SetupPanels::plusToleranceText},
            {minusToleranceEdit, &SetupPanels::minusToleranceText},
            {estimatedTimeEdit, &SetupPanels::estimatedTimeText},
            {singleFrequencyEdit, &SetupPanels::singleFrequencyText},
            {singleLevelEdit, &SetupPanels::singleLevelText},
            {frequencyStepEdit, &SetupPanels::frequencyStepText},
            {levelStepEdit, &SetupPanels::levelStepText},
            {autoStartLevelEdit, &SetupPanels::autoStartLevelText},
            {autoEndLevelEdit, &SetupPanels::autoEndLevelText},
            {autoLevelStepEdit, &SetupPanels::autoLevelStepText},
            {autoDwellEdit, &SetupPanels::autoDwellText}};
}

void MainWindow::connectSetupMirror() {
    for (auto [edit, member] : setupEdits()) {
        // textEdited fires only on the operator's own edits, so each keystroke goes straight into
        // st_.setup. The init-capture copies the member pointer into the lambda, since the
        // structured binding itself is not captured.
        connect(edit, &QLineEdit::textEdited, this, [this, member = member](const QString& text) {
            typePanelText(st_.setup, member, text.toStdString());
        });
    }
    // itemChanged also fires when code sets an item's text, which is why refreshSetupPanels blocks
    // the grid's signals while it writes.
    connect(customGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int row = item->row(), col = item->column();
        // Only rows 1 to 30 of columns 0 and 1 are typed into the state; row 0 and any other cell
        // are ignored. Note that typeCustomCell takes the column before the row.
        if (row >= 1 && row <= 30 && col >= 0 && col <= 1)
            typeCustomCell(st_.setup, col, row, item->text().toStdString());
    });
}

// Pushes the whole panel state into the controls. Each showValue and the grid loop skip values
// that already match, so calling this often leaves the operator's typing and cursor alone.
void MainWindow::refreshSetupPanels() {
    const SetupPanels& p = st_.setup.panels();
    for (auto [edit, member] : setupEdits()) showValue(edit, p.*member);

    setupPanel->setVisible(p.setupPanelVisible);
    customPanel->setVisible(p.customPanelVisible);
    singlePanel->setVisible(p.singlePanelVisible);
    reportPanel->setVisible(p.reportPanelVisible);
    showValue(setupPanelTitle, p.panelTitle);
    showValue(modulationCaptionLabel, p.modulationCaption);
    showValue(singleModulationCaptionLabel, p.singleModulationCaption);
    showValue(modeLabel, p.modeCaption);
    // An empty monitor modulation text shows the first entry of kModulationItems instead of a
    // blank edit.
    showValue(monitorModulationEdit, p.monitorModulationText.empty()
                                         ? std::string(kModulationItems[0])
                                         : p.monitorModulationText);

    showValue(modulationBox, p.modulationIndex);
    showValue(singleModulationBox, p.singleModulationIndex);
    // An index with no button behind it, such as -1, clears the group's selection, as
    // RadioGroup::setItemIndex does.
    eutPromptGroup->setItemIndex(p.eutPromptIndex);
    eutStatusGroup->setItemIndex(p.eutStatusIndex);
    testTypeGroup->setItemIndex(p.testTypeIndex);
    testTypeGroup->setEnabled(p.testTypeEnabled);
    plotRangeGroup->setItemIndex(p.plotRangeIndex);

    showValue(stopOnEutFaultBox, p.stopOnEutFault);
    showValue(autoIncreaseBox, p.useAutoIncrease);
    stopOnEutFaultBox->setEnabled(p.stopOnEutFaultEnabled);
    autoIncreaseBox->setEnabled(p.useAutoIncreaseEnabled);
    autoStartLevelEdit->setEnabled(p.autoStartLevelEnabled);
    autoEndLevelEdit->setEnabled(p.autoEndLevelEnabled);
    autoLevelStepEdit->setEnabled(p.autoLevelStepEnabled);
    autoDwellEdit->setEnabled(p.autoDwellEnabled);
    singleFrequencyEdit->setEnabled(p.singleFrequencyEnabled);
    singleLevelEdit->setEnabled(p.singleLevelEnabled);
    for (QToolButton* b : {frequencyUpButton, frequencyDownButton, levelUpButton, levelDownButton})
        b->setEnabled(p.arrowButtonsEnabled);
    plotPreScanButton->setVisible(p.plotPreScanVisible);

    // Blocks itemChanged until the function returns, so these writes do not travel back into
    // typeCustomCell.
    const QSignalBlocker block(customGrid);
    // Covers 2 columns by 31 rows, including row 0, which typing never stores. Each of these cells
    // must already hold an item, because item is used without a check.
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 31; ++row) {
            const QString q = QString::fromStdString(p.customGridCells[size_t(col)][size_t(row)]);
            QTableWidgetItem* item = customGrid->item(row, col);
            if (item->text() != q) item->setText(q);
        }
}

} // namespace vx
