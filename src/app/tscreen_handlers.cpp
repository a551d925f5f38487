// The main window's handlers: each hands the operator's action to the core and shows the result.
#include "app/about.h"
#include "app/tscreen.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/results/run_journal.h"
#include "service/cellset.h"
#include "service/diag.h"
#include "service/hkeep.h"
#include "service/scol.h"
#include "service/testunit.h"

#include <QCloseEvent>

namespace vx {

void TScreen::connectHandlers() {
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

void TScreen::starttimerTimer() {
    vx::runStartupSequence(st_.lifecycle);
    refreshFromState();
    // With the settings read the application data folder is known: a run that died there is
    // offered back.
    vx::offerInterruptedRun(st_.results);
    refreshFromState();
}

void TScreen::ClocktimerTimer() {
    vx::updateClock(st_.lifecycle);
    refreshFromState();
}

void TScreen::Button11Click() {
    vx::reconnectUnits(st_.lifecycle);
    refreshFromState();
}

void TScreen::Label14MouseUp(Qt::MouseButton button) {
    vx::engineeringAccessClick(st_.lifecycle, button == Qt::RightButton);
    refreshFromState();
    if (Panel10->isVisible()) Edit13->setFocus();
}

void TScreen::Button8Click() {
    // The panel closes before the test window opens; the box keeps what was typed.
    vx::enterEngineeringPassword(st_.lifecycle, Edit13->text().toStdString());
    refreshFromState();
}

void TScreen::Exit1Click() {
    close();
}

void TScreen::About1Click() {
    AboutBox->exec();
}

void TScreen::Diagnostics1Click() {
    Diagform->show();
    Diagform->raise();
    Diagform->refreshFromState();
    refreshFromState();
}

void TScreen::System1Click() {
    Hkeeping->exec();
    refreshFromState();
}

void TScreen::Colours2Click() {
    Scrncol->exec();
    refreshFromState();
}

void TScreen::InstallCellFile1Click() {
    Cellloadform->exec();
    refreshFromState();
}

bool TScreen::FormCloseQuery() {
    return vx::mayCloseProgram(st_.lifecycle);
}

void TScreen::FormClose() {
    vx::closeProgram(st_.lifecycle);
    Diagform->hide();
}

void TScreen::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        refreshFromState();
        return;
    }
    FormClose();
    event->accept();
}

} // namespace vx
