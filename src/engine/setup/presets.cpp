#include "engine/setup/presets.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"

namespace vx {

void applyIecPreset(Setup& setup, IecPreset preset) {
    // A preset rewrites the sweep, so it may not silently leave pre-scan data that no longer match.
    if (!preScanGuard(setup)) return;
    auto& s = own(setup).values;
    s.plotRange = 0;
    own(setup).panels.plotRangeIndex = 0;
    own(setup).mode = TestMode::Standard;
    s.modulation = Modulation::Am1kHz;
    updateModulationCaption(setup);
    updateModeCaption(setup);

    s.startFrequency = 80;
    s.finishFrequency = 1000;
    s.field = preset == IecPreset::Industrial ? 10.0f : 3.0f;

    displaySetup(setup);
    if (preset == IecPreset::Industrial) standardValidation(setup);
    setup.view().controlsChanged();
}

} // namespace vx
