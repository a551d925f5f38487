// The setup panels' controls and their plain state: typing goes into the state at once, so showing
// the state again never takes back what the operator is typing.
#include "app/main_window.h"

#include <utility>
#include <vector>

namespace vx {

namespace {

void showValue(QLineEdit* e, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (e->text() != q) e->setText(q);
}

void showValue(QLabel* l, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (l->text() != q) l->setText(q);
}

void showValue(QComboBox* c, int index) {
    if (index >= 0 && index < c->count() && c->currentIndex() != index) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index);
    }
}

void showValue(QCheckBox* c, bool checked) {
    if (c->isChecked() != checked) {
        const QSignalBlocker block(c);
        c->setChecked(checked);
    }
}

} // namespace

std::vector<std::pair<QLineEdit*, std::string SetupPanels::*>> MainWindow::setupEdits() const {
    return {{Edit2, &SetupPanels::Edit2},       {Edit4, &SetupPanels::Edit4},
            {Stepedit, &SetupPanels::Stepedit}, {Edit5, &SetupPanels::Edit5},
            {Edit7, &SetupPanels::Edit7},       {Edit14, &SetupPanels::Edit14},
            {Edit22, &SetupPanels::Edit22},     {Edit6, &SetupPanels::Edit6},
            {Edit15, &SetupPanels::Edit15},     {Edit16, &SetupPanels::Edit16},
            {Edit1, &SetupPanels::Edit1},       {Edit3, &SetupPanels::Edit3},
            {Edit17, &SetupPanels::Edit17},     {Edit18, &SetupPanels::Edit18},
            {Edit19, &SetupPanels::Edit19},     {Edit20, &SetupPanels::Edit20}};
}

void MainWindow::connectSetupMirror() {
    for (auto [edit, member] : setupEdits()) {
        connect(edit, &QLineEdit::textEdited, this, [this, member = member](const QString& text) {
            st_.setup.panels.*member = text.toStdString();
        });
    }
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int row = item->row(), col = item->column();
        if (row >= 1 && row <= 30 && col >= 0 && col <= 1)
            st_.setup.panels.StringGrid1[size_t(col)][size_t(row)] = item->text().toStdString();
    });
}

void MainWindow::refreshSetupPanels() {
    const SetupPanels& p = st_.setup.panels;
    for (auto [edit, member] : setupEdits()) showValue(edit, p.*member);

    setuppanel->setVisible(p.setuppanelVisible);
    Custompanel->setVisible(p.CustompanelVisible);
    SFPanel->setVisible(p.SFPanelVisible);
    Reportpanel->setVisible(p.ReportpanelVisible);
    showValue(Label16, p.Label16);
    showValue(Label28, p.Label28);
    showValue(Label61, p.Label61);
    showValue(Label46, p.Label46);
    showValue(Edit21, p.Edit21.empty() ? std::string(kModulationItems[0]) : p.Edit21);

    showValue(ComboBox1, p.ComboBox1);
    showValue(ComboBox2, p.ComboBox2);
    EUTprompt->setItemIndex(p.EUTprompt);
    EUTstatus->setItemIndex(p.EUTstatus);
    RadioGroup1->setItemIndex(p.RadioGroup1);
    RadioGroup1->setEnabled(p.RadioGroup1Enabled);
    RadioGroup2->setItemIndex(p.RadioGroup2);

    showValue(CheckBox1, p.CheckBox1);
    showValue(CheckBox2, p.CheckBox2);
    CheckBox1->setEnabled(p.CheckBox1Enabled);
    CheckBox2->setEnabled(p.CheckBox2Enabled);
    Edit17->setEnabled(p.Edit17Enabled);
    Edit18->setEnabled(p.Edit18Enabled);
    Edit19->setEnabled(p.Edit19Enabled);
    Edit20->setEnabled(p.Edit20Enabled);
    Edit15->setEnabled(p.Edit15Enabled);
    Edit16->setEnabled(p.Edit16Enabled);
    for (QToolButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) b->setEnabled(p.BitBtnEnabled);
    Button9->setVisible(p.Button9Visible);

    const QSignalBlocker block(StringGrid1);
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 31; ++row) {
            const QString q = QString::fromStdString(p.StringGrid1[size_t(col)][size_t(row)]);
            QTableWidgetItem* item = StringGrid1->item(row, col);
            if (item->text() != q) item->setText(q);
        }
}

} // namespace vx
