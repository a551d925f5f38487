#include "engine/setup/presets.h"

#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"

namespace vx {

void applyIecPreset(Station& st, IecPreset preset) {
    // A preset rewrites the sweep, so it may not silently leave pre-scan data that no longer match.
    if (!preScanGuard(st)) return;
    auto& s = st.setup.values;
    s.plotRange = 0;
    st.setup.panels.RadioGroup2 = 0;
    s.sweepList.fill({});
    st.setup.mode = TestMode::Standard;
    s.modulation = 4;
    updateModulationCaption(st);
    updateModeCaption(st);

    s.startFrequency = 80;
    s.finishFrequency = 1000;
    s.field = preset == IecPreset::Industrial ? 10.0f : 3.0f;

    displaySetup(st);
    if (preset == IecPreset::Industrial) standardValidation(st);
    st.view().controlsChanged();
}

} // namespace vx
