// The File menu's handlers, "&Title..." and Display "&Clear": the core runs the dialogs through
// the operator seam; the window shows what they changed.
#include "app/tscreen.h"
#include "engine/results/file_menu.h"

namespace vx {

// Each action calls a handler taking no arguments; the triggered signal's checked flag is dropped.
void TScreen::connectFileHandlers() {
    connect(Results2, &QAction::triggered, this, [this] { Results2Click(); });
    connect(SetupOnly1, &QAction::triggered, this, [this] { SetupOnly1Click(); });
    connect(SaveResults1, &QAction::triggered, this, [this] { SaveResults1Click(); });
    connect(Results3, &QAction::triggered, this, [this] { Results3Click(); });
    connect(SetupOnly2, &QAction::triggered, this, [this] { SetupOnly2Click(); });
    connect(Title1, &QAction::triggered, this, [this] { Title1Click(); });
    connect(Clear1, &QAction::triggered, this, [this] { Clear1Click(); });
}

// The core's dialog runs to its end inside the call. The window then refreshes whether the
// operator went ahead or cancelled, since no result is read.
void TScreen::Results2Click() {
    vx::chooseAndOpenResults(st_.results);
    refreshFromState();
}

void TScreen::SetupOnly1Click() {
    vx::chooseAndOpenSetupOnly(st_.results);
    refreshFromState();
}

void TScreen::SaveResults1Click() {
    vx::saveResultsAgain(st_.results);
    refreshFromState();
}

void TScreen::Results3Click() {
    vx::chooseAndSaveResultsAs(st_.results);
    refreshFromState();
}

void TScreen::SetupOnly2Click() {
    vx::chooseAndSaveSetupOnly(st_.results);
    refreshFromState();
}

void TScreen::Title1Click() {
    vx::enterTestTitle(st_.results);
    refreshFromState();
}

// As with the other handlers, the window is redrawn from the core's state once clearAllResults
// returns.
void TScreen::Clear1Click() {
    vx::clearAllResults(st_.results);
    refreshFromState();
}

} // namespace vx
