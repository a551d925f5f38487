#include "engine/run/modulation.h"

#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"

namespace vx {

void modulationSettled(Run& run) {
    run.modtimer->setEnabled(false);
    run.singleplottimer->setEnabled(true);
}

void chooseSingleModulation(Run& run, int index) {
    run.singleplottimer->setEnabled(false);
    takeSingleModulation(run.setup, index);
    run.single.settingsChanged = true;
}

} // namespace vx
