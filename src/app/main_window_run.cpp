#include "app/main_window.h"
#include "engine/run/prescan.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"

#include <QPushButton>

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
}

} // namespace vx
