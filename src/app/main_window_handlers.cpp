// The main window's handlers: each hands the operator's action to the core and shows the result.
#include "app/about_box.h"
#include "app/main_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/results/run_journal.h"
#include "service/cell_characteristics_window.h"
#include "service/diagnostics_window.h"
#include "service/details_window.h"
#include "service/screen_colours_window.h"
#include "service/engineering_test_window.h"

#include <QCloseEvent>

namespace vx {

void MainWindow::connectHandlers() {
    // The lifecycle timers belong to the station; the window runs their handlers so it can show
    // what they changed.
    st_.lifecycle.starttimer->onTimeout([this] { starttimerTimer(); });
    st_.lifecycle.Clocktimer->onTimeout([this] { ClocktimerTimer(); });

    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Edit13, &QLineEdit::returnPressed, this, [this] { Button8Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Exit1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    connect(Diagnostics1, &QAction::triggered, this, [this] { Diagnostics1Click(); });
    connect(System1, &QAction::triggered, this, [this] { System1Click(); });
    connect(Colours2, &QAction::triggered, this, [this] { Colours2Click(); });
    connect(InstallCellFile1, &QAction::triggered, this, [this] { InstallCellFile1Click(); });
}

void MainWindow::starttimerTimer() {
    vx::runStartupSequence(st_.lifecycle);
    refreshFromState();
    // With the settings read the application data folder is known: a run that died there is
    // offered back.
    vx::offerInterruptedRun(st_.results);
    refreshFromState();
}

void MainWindow::ClocktimerTimer() {
    vx::updateClock(st_.lifecycle);
    refreshFromState();
}

void MainWindow::Button11Click() {
    vx::reconnectUnits(st_.lifecycle);
    refreshFromState();
}

void MainWindow::Label14MouseUp(Qt::MouseButton button) {
    vx::engineeringAccessClick(st_.lifecycle, button == Qt::RightButton);
    refreshFromState();
    if (Panel10->isVisible()) Edit13->setFocus();
}

void MainWindow::Button8Click() {
    // The panel closes before the test window opens; the box keeps what was typed.
    vx::enterEngineeringPassword(st_.lifecycle, Edit13->text().toStdString());
    refreshFromState();
}

void MainWindow::Exit1Click() {
    close();
}

void MainWindow::About1Click() {
    aboutBox_->exec();
}

void MainWindow::Diagnostics1Click() {
    diagnosticsWindow_->show();
    diagnosticsWindow_->raise();
    diagnosticsWindow_->refreshFromState();
    refreshFromState();
}

void MainWindow::System1Click() {
    detailsWindow_->exec();
    refreshFromState();
}

void MainWindow::Colours2Click() {
    screenColoursWindow_->exec();
    refreshFromState();
}

void MainWindow::InstallCellFile1Click() {
    cellCharacteristicsWindow_->exec();
    refreshFromState();
}

bool MainWindow::FormCloseQuery() {
    return vx::mayCloseProgram(st_.lifecycle);
}

void MainWindow::FormClose() {
    vx::closeProgram(st_.lifecycle);
    diagnosticsWindow_->hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        refreshFromState();
        return;
    }
    FormClose();
    event->accept();
}

} // namespace vx
