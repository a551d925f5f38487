// The single-frequency panel's arrow buttons (its edit exits are bound with the setup panels'). A
// held arrow button repeats inside its mouse-down handler, letting events run, so the mouse up that
// ends it arrives meanwhile.
#include "app/main_window.h"
#include "engine/run/single_frequency.h"
#include "engine/station.h"

namespace vx {

void MainWindow::connectSingleHandlers() {
    QToolButton* arrows[] = {BitBtn1, BitBtn2, BitBtn3, BitBtn4};
    for (int i = 0; i < 4; ++i) {
        connect(arrows[i], &QToolButton::pressed, this, [this, i] { BitBtnMouseDown(i + 1); });
        connect(arrows[i], &QToolButton::released, this, [this] { BitBtnMouseUp(); });
    }
}

void MainWindow::BitBtnMouseDown(int button) {
    void (*const down[])(Run&) = {holdFrequencyUp, holdFrequencyDown, holdLevelUp, holdLevelDown};
    down[button - 1](st_.run);
    refreshFromState();
}

void MainWindow::BitBtnMouseUp() {
    vx::releaseArrow(st_.run);
}

} // namespace vx
