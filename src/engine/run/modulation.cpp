/*
 * Hands control between the single-frequency timers: choosing a modulation stops the strip chart
 * and marks the held point for redoing, and when the modulation timer fires it stops itself and
 * restarts the strip chart.
 */
#include "engine/run/modulation.h"

#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"

namespace vx {

void modulationSettled(Run& run) {
    own(run).modulationTimer->setEnabled(false);
    own(run).singlePlotTimer->setEnabled(true);
}

void chooseSingleModulation(Run& run, int index) {
    own(run).singlePlotTimer->setEnabled(false);
    takeSingleModulation(run.setup, index);
    own(run).single.settingsChanged = true;
}

} // namespace vx
