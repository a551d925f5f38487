// The setup panels' handlers: each hands the control's action to the core and shows the state
// again. The typed texts are already in Station::setupPanels (main_window_setup_reflect.cpp).
#include "app/main_window.h"
#include "engine/run/modulation.h"
#include "engine/run/run_controls.h"
#include "engine/run/single_frequency.h"
#include "engine/setup/setup_actions.h"
#include "engine/station.h"

#include <QFocusEvent>
#include <QTimer>

#include <functional>
#include <map>
#include <tuple>
#include <utility>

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

    // Sends the focus to a control of the window by the program's choice: the edit it leaves
    // is not left by the operator, so its exit does not run (it would validate and tell again
    // what was just told).
    void moveFocusQuietly(QWidget* to) {
        running_ = true;
        to->setFocus(Qt::OtherFocusReason);
        running_ = false;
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

void MainWindow::setupCellToCorrect() {
    // After the handler that validated, and after any change of focus that started it, so that
    // the focus stays where it is sent.
    QTimer::singleShot(0, this, [this] {
        const SetupPanels& p = st_.setup.panels();
        auto* exits = static_cast<EditExitWatch*>(editExits_.get());
        if (!exits || p.customGridWrongRow < 1 || !customGrid->isVisible() ||
            !customGrid->isEnabled())
            return;
        customGrid->setCurrentCell(p.customGridWrongRow, p.customGridWrongColumn);
        exits->moveFocusQuietly(customGrid);
    });
}

void MainWindow::connectSetupHandlers() {
    // Every handler has one shape: the control's action on its component, then the state shown.
    const auto show = [this] { refreshFromState(); };
    auto watch = std::make_unique<EditExitWatch>();
    const std::pair<QLineEdit*, void (*)(Setup&)> setupExits[] = {
        {startFrequencyEdit, setupEditExit},
        {finishFrequencyEdit, setupEditExit},
        {stepEdit, setupEditExit},
        {fieldEdit, setupEditExit},
        {plusToleranceEdit, toleranceEditExit},
        {minusToleranceEdit, toleranceEditExit},
        {dwellEdit, dwellEdited}};
    for (auto [edit, op] : setupExits)
        watch->watch(edit, [this, op, show] {
            op(st_.setup);
            show();
        });
    const std::pair<QLineEdit*, void (*)(Run&)> singleExits[] = {
        {singleFrequencyEdit, singleFrequencyEdited}, {singleLevelEdit, singleLevelEdited}};
    for (auto [edit, op] : singleExits)
        watch->watch(edit, [this, op, show] {
            op(st_.run);
            show();
        });
    editExits_ = std::move(watch);

    // activated: the operator's choice only, not the window showing the stored index.
    connect(modulationBox, &QComboBox::activated, this, [this, show](int i) {
        chooseModulation(st_.setup, i);
        show();
    });
    connect(singleModulationBox, &QComboBox::activated, this, [this, show](int i) {
        chooseSingleModulation(st_.run, i);
        show();
    });
    const std::pair<RadioGroup*, void (*)(Setup&, int)> setupGroups[] = {
        {testTypeGroup, chooseTestType},
        {plotRangeGroup, choosePlotRange},
        {eutPromptGroup, chooseEutPrompt}};
    for (auto [group, op] : setupGroups)
        connect(group, &RadioGroup::clicked, this, [this, op, show](int i) {
            op(st_.setup, i);
            show();
        });
    connect(eutStatusGroup, &RadioGroup::clicked, this, [this, show](int i) {
        chooseEutStatus(st_.run, i);
        show();
    });
    // "Stop on EUT Fault" is read by the run; it only has to be kept.
    connect(stopOnEutFaultBox, &QCheckBox::clicked, this, [this, show](bool on) {
        setStopOnEutFault(st_.setup, on);
        show();
    });
    connect(autoIncreaseBox, &QCheckBox::clicked, this, [this, show](bool on) {
        setAutoIncrease(st_.setup, on);
        show();
    });

    // Mode buttons and their menu entries.
    const std::tuple<QPushButton*, QAction*, void (*)(Run&)> modes[] = {
        {standardScanButton, standardModeAction, showStandardScan},
        {customScanButton, customScanAction, showCustomScan},
        {singlePointButton, singleFrequencyModeAction, showSingleFrequency}};
    for (auto [button, entry, op] : modes) {
        const auto act = [this, op, show] {
            op(st_.run);
            show();
        };
        connect(button, &QPushButton::clicked, this, act);
        connect(entry, &QAction::triggered, this, act);
    }
    const std::pair<QAction*, void (*)(Setup&)> presets[] = {
        {domesticCommercialAction, applyDomesticCommercialPreset},
        {industrialAction, applyIndustrialPreset}};
    for (auto [entry, op] : presets)
        connect(entry, &QAction::triggered, this, [this, op, show] {
            op(st_.setup);
            show();
        });
    // Configure menu's PA types: "&KX Series" 1, "&Tolva10" 2, "&PA Other" 0.
    const std::pair<QAction*, int> paTypes[] = {
        {kxSeriesAction, 1}, {tolvaAmplifierAction, 2}, {otherAmplifierAction, 0}};
    for (auto [entry, type] : paTypes)
        connect(entry, &QAction::triggered, this, [this, type, show] {
            setPaType(st_.setup, type);
            show();
        });
}

} // namespace vx
