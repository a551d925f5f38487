#include "app/tscreen.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"

#include <QPushButton>

namespace vx {

// RUN (STOP during a run), DWELL / RELEASE and the hidden engineering buttons. A RUN click runs
// the whole run inside its handler; the window keeps showing it through the refreshes the run's
// changes ask for.
void TScreen::connectRunControls() {
    const auto onClick = [this](QPushButton* b, void (*action)(Station&)) {
        connect(b, &QPushButton::clicked, this, [this, action] {
            action(st_);
            refreshFromState();
        });
    };
    onClick(Button1, Button1Click);
    onClick(Button10, Button10Click);
    onClick(Button12, Button12Click);
    onClick(Button13, Button13Click);
    onClick(Button14, Button14Click);
}

} // namespace vx
