// The setup panels' handlers: each hands the control's action to the core and shows the state
// again. The typed texts are already in Station::setupPanels (tscreen_setup_reflect.cpp).
#include "app/tscreen.h"
#include "engine/run/modulation.h"
#include "engine/run/run_controls.h"
#include "engine/setup/setup_actions.h"
#include "engine/station.h"

#include <QFocusEvent>

#include <functional>
#include <map>

namespace vx {

namespace {

// Calls an edit's exit handler once each time the operator moves the focus out of it to another
// control of the window. The focus going to a message box, another window or a menu is no exit:
// a box shown by a validation would otherwise validate again, once per box. Nor is a panel being
// hidden under the focus, which happens while the window shows a new mode.
class EditExitWatch : public QObject {
public:
    void watch(QLineEdit* edit, std::function<void()> exit) {
        exits_[edit] = std::move(exit);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut || running_) return false;
        const auto it = exits_.find(watched);
        if (it == exits_.end()) return false;
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false;
        default:
            break;
        }
        if (!static_cast<QWidget*>(watched)->isVisible()) return false;
        running_ = true;
        it->second();
        running_ = false;
        return false;
    }

private:
    std::map<QObject*, std::function<void()>> exits_;
    bool running_ = false;
};

} // namespace

void TScreen::connectSetupHandlers() {
    auto watch = std::make_unique<EditExitWatch>();
    watch->watch(Edit2, [this] { Edit2Exit(); });
    watch->watch(Edit4, [this] { Edit4Exit(); });
    watch->watch(Stepedit, [this] { StepeditExit(); });
    watch->watch(Edit5, [this] { Edit5Exit(); });
    watch->watch(Edit14, [this] { Edit14Exit(); });
    watch->watch(Edit22, [this] { Edit22Exit(); });
    watch->watch(Edit7, [this] { Edit7Exit(); });
    watch->watch(Edit15, [this] { Edit15Exit(); });
    watch->watch(Edit16, [this] { Edit16Exit(); });
    editExits_ = std::move(watch);

    // activated: the operator's choice only, not the window showing the stored index.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { ComboBox1Change(i); });
    connect(ComboBox2, &QComboBox::activated, this, [this](int i) { ComboBox2Change(i); });
    connect(RadioGroup1, &RadioGroup::clicked, this, [this](int i) { RadioGroup1Click(i); });
    connect(RadioGroup2, &RadioGroup::clicked, this, [this](int i) { RadioGroup2Click(i); });
    connect(EUTstatus, &RadioGroup::clicked, this, [this](int i) { EUTstatusClick(i); });
    connect(EUTprompt, &RadioGroup::clicked, this, [this](int i) { EUTpromptClick(i); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) { CheckBox1Click(on); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this](bool on) { CheckBox2Click(on); });

    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(StandardMode1, &QAction::triggered, this, [this] { Button6Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(CustomScan1, &QAction::triggered, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(SingleFrequencyMode1, &QAction::triggered, this, [this] { Button4Click(); });
    connect(DomesticCommercial1, &QAction::triggered, this, [this] { DomesticCommercial1Click(); });
    connect(Industrial1, &QAction::triggered, this, [this] { Industrial1Click(); });
    connect(KXSeries1, &QAction::triggered, this, [this] { KXSeries1Click(); });
    connect(Tolva101, &QAction::triggered, this, [this] { Tolva101Click(); });
    connect(PAOther1, &QAction::triggered, this, [this] { PAOther1Click(); });
}

void TScreen::Edit2Exit() {
    vx::setupEditExit(st_.setup);
    refreshFromState();
}

void TScreen::Edit4Exit() {
    vx::setupEditExit(st_.setup);
    refreshFromState();
}

void TScreen::StepeditExit() {
    vx::setupEditExit(st_.setup);
    refreshFromState();
}

void TScreen::Edit5Exit() {
    vx::setupEditExit(st_.setup);
    refreshFromState();
}

void TScreen::Edit14Exit() {
    vx::toleranceEditExit(st_.setup);
    refreshFromState();
}

void TScreen::Edit22Exit() {
    vx::toleranceEditExit(st_.setup);
    refreshFromState();
}

void TScreen::Edit7Exit() {
    vx::dwellEdited(st_.setup);
    refreshFromState();
}

void TScreen::ComboBox1Change(int index) {
    vx::chooseModulation(st_.setup, index);
    refreshFromState();
}

void TScreen::ComboBox2Change(int index) {
    vx::chooseSingleModulation(st_.run, index);
    refreshFromState();
}

void TScreen::RadioGroup1Click(int index) {
    vx::chooseTestType(st_.setup, index);
    refreshFromState();
}

void TScreen::RadioGroup2Click(int index) {
    vx::choosePlotRange(st_.setup, index);
    refreshFromState();
}

void TScreen::EUTstatusClick(int index) {
    vx::chooseEutStatus(st_.run, index);
    refreshFromState();
}

void TScreen::EUTpromptClick(int index) {
    vx::chooseEutPrompt(st_.setup, index);
    refreshFromState();
}

void TScreen::CheckBox1Click(bool checked) {
    // "Stop on EUT Fault" is read by the run; it only has to be kept.
    st_.setup.panels.CheckBox1 = checked;
    refreshFromState();
}

void TScreen::CheckBox2Click(bool checked) {
    vx::setAutoIncrease(st_.setup, checked);
    refreshFromState();
}

void TScreen::Button6Click() {
    vx::showStandardScan(st_.run);
    refreshFromState();
}

void TScreen::Button3Click() {
    vx::showCustomScan(st_.run);
    refreshFromState();
}

void TScreen::Button4Click() {
    vx::showSingleFrequency(st_.run);
    refreshFromState();
}

void TScreen::DomesticCommercial1Click() {
    vx::applyDomesticCommercialPreset(st_.setup);
    refreshFromState();
}

void TScreen::Industrial1Click() {
    vx::applyIndustrialPreset(st_.setup);
    refreshFromState();
}

void TScreen::KXSeries1Click() {
    vx::setPaType(st_.setup, 1);
    refreshFromState();
}

void TScreen::Tolva101Click() {
    vx::setPaType(st_.setup, 2);
    refreshFromState();
}

void TScreen::PAOther1Click() {
    vx::setPaType(st_.setup, 0);
    refreshFromState();
}

} // namespace vx
