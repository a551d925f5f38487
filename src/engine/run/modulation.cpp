#include "engine/run/modulation.h"

#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"

namespace vx {

void modulationSettled(Run& run) {
    run.modtimer->setEnabled(false);
    run.singleplottimer->setEnabled(true);
}

void singleModulationChanged(Run& run) {
    run.singleplottimer->setEnabled(false);
    const int index = run.setup.panels.ComboBox2;
    if (index >= 0) run.setup.values.modulation = uint8_t(index);
    updateModulationCaption(run.setup);
    run.setup.state.singleSettingsChanged = true;
}

} // namespace vx
