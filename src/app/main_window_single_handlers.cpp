// The single-frequency panel's arrow buttons (its edit exits are bound with the setup panels'). A
// held arrow button repeats inside its mouse-down handler, letting events run, so the mouse up that
// ends it arrives meanwhile.
#include "app/main_window.h"
#include "engine/run/single_frequency.h"
#include "engine/station.h"

namespace vx {

void MainWindow::connectSingleHandlers() {
    QToolButton* arrows[] = {frequencyUpButton, frequencyDownButton, levelUpButton,
                             levelDownButton};
    for (int i = 0; i < 4; ++i) {
        connect(arrows[i], &QToolButton::pressed, this, [this, i] { arrowButtonPressed(i + 1); });
        connect(arrows[i], &QToolButton::released, this, [this] { arrowButtonReleased(); });
    }
}

void MainWindow::arrowButtonPressed(int button) {
    void (*const down[])(Run&) = {holdFrequencyUp, holdFrequencyDown, holdLevelUp, holdLevelDown};
    down[button - 1](st_.run);
    refreshFromState();
}

void MainWindow::arrowButtonReleased() {
    vx::releaseArrow(st_.run);
}

} // namespace vx
