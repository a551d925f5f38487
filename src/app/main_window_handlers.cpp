// The main window's handlers: each hands the operator's action to the core and shows the result.
#include "app/about_box.h"
#include "app/main_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/results/run_journal.h"
#include "engine/run/run_sequencer.h"
#include "service/cell_characteristics_window.h"
#include "service/details_window.h"
#include "service/diagnostics_window.h"
#include "service/engineering_test_window.h"
#include "service/screen_colours_window.h"
#include "view/test_archive_window.h"
#include "view/test_plan_window.h"

#include <QCloseEvent>

namespace vx {

void MainWindow::connectHandlers() {
    // The lifecycle timers belong to the station; the window runs their handlers so it can show
    // what they changed.
    attachLifecycleTimers(
        st_.lifecycle, [this] { runStartup(); }, [this] { updateClock(); });

    connect(reconnectButton, &QPushButton::clicked, this, [this] { reconnect(); });
    connect(passwordGoButton, &QPushButton::clicked, this, [this] { enterPassword(); });
    connect(passwordEdit, &QLineEdit::returnPressed, this, [this] { enterPassword(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { exitProgram(); });
    connect(exitAction, &QAction::triggered, this, [this] { exitProgram(); });
    connect(aboutAction, &QAction::triggered, this, [this] { showAboutBox(); });
    connect(diagnosticsAction, &QAction::triggered, this, [this] { showDiagnostics(); });
    connect(detailsAction, &QAction::triggered, this, [this] { showDetails(); });
    connect(screenColoursAction, &QAction::triggered, this, [this] { showScreenColours(); });
    connect(cellCharacteristicsAction, &QAction::triggered, this,
            [this] { showCellCharacteristics(); });
}

void MainWindow::runStartup() {
    vx::runStartupSequence(st_.lifecycle);
    refreshFromState();
    // With the settings read the application data folder is known: a run that died there is
    // offered back.
    if (!vx::runActive(st_.run) && vx::offerInterruptedRun(st_.results))
        vx::updateRunButtons(st_.run);
    refreshFromState();
    // A plan the program stopped in goes on from the step whose points were just recovered.
    if (!vx::runActive(st_.run)) offerInterruptedPlan();
}

void MainWindow::updateClock() {
    vx::updateClock(st_.lifecycle);
    refreshFromState();
}

void MainWindow::reconnect() {
    vx::reconnectUnits(st_.lifecycle);
    refreshFromState();
}

void MainWindow::clockLabelClicked(Qt::MouseButton button) {
    vx::engineeringAccessClick(st_.lifecycle, button == Qt::RightButton);
    refreshFromState();
    if (engineeringAccessPanel->isVisible()) passwordEdit->setFocus();
}

void MainWindow::enterPassword() {
    // The panel closes before the test window opens; the box keeps what was typed.
    vx::enterEngineeringPassword(st_.lifecycle, passwordEdit->text().toStdString());
    refreshFromState();
}

void MainWindow::exitProgram() {
    close();
}

void MainWindow::showAboutBox() {
    aboutBox_->exec();
}

void MainWindow::showDiagnostics() {
    diagnosticsWindow_->show();
    diagnosticsWindow_->raise();
    diagnosticsWindow_->refreshFromState();
    refreshFromState();
}

void MainWindow::showDetails() {
    detailsWindow_->exec();
    refreshFromState();
}

void MainWindow::showScreenColours() {
    screenColoursWindow_->exec();
    refreshFromState();
}

void MainWindow::showCellCharacteristics() {
    cellCharacteristicsWindow_->exec();
    refreshFromState();
}

bool MainWindow::mayCloseWindow() {
    // A plan being edited is not lost with the program.
    if (testPlanWindow_ && !planRunning_ && !vx::runActive(st_.run) &&
        !testPlanWindow_->mayLeavePlan())
        return false;
    return vx::mayCloseProgram(st_.lifecycle);
}

void MainWindow::shutDownOnClose() {
    vx::closeProgram(st_.lifecycle);
    diagnosticsWindow_->hide();
    // A window of the program left open would keep it running without its units.
    if (testPlanWindow_) testPlanWindow_->hide();
    if (testArchiveWindow_) testArchiveWindow_->hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayCloseWindow()) {
        event->ignore();
        refreshFromState();
        return;
    }
    closing_ = true;
    shutDownOnClose();
    event->accept();
}

} // namespace vx
