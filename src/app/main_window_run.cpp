#include "app/main_window.h"
#include "engine/run/prescan.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/setup.h"
#include "engine/station.h"

#include <QPushButton>
#include <QShortcut>

namespace vx {

// RUN (STOP during a run), DWELL / RELEASE and the hidden engineering buttons. A RUN click runs
// the whole run inside its handler; the window keeps showing it through the refreshes the run's
// changes ask for.
void MainWindow::connectRunControls() {
    const auto onClick = [this](QPushButton* b, void (*action)(Run&)) {
        connect(b, &QPushButton::clicked, this, [this, action] {
            action(st_.run);
            refreshFromState();
        });
    };
    onClick(runButton, startOrStopRun);
    onClick(preScanButton, startOrStopPreScan);
    onClick(dwellButton, toggleDwellHold);
    onClick(engineeringStartRunButton, engineeringStartRun);
    onClick(engineeringIncPhaseButton, engineeringNextPhase);
    onClick(engineeringEndRunButton, engineeringEndRun);

    // Esc is never typed into a box, so it cannot stop a run by accident, and a line edit leaves
    // it to the window, so it works wherever the focus is.
    auto* stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopKey->setObjectName("StopKey");
    connect(stopKey, &QShortcut::activated, this, [this] { stopRunFromKeyboard(); });
}

void MainWindow::stopRunFromKeyboard() {
    if (!runActive(st_.run)) return;
    // The button that started the run is its STOP; a disabled STOP stays disabled for the key too.
    QPushButton* stop = st_.setup.state().preScanAcquiring ? preScanButton : runButton;
    stop->click();
}

} // namespace vx
