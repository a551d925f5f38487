#include "engine/run/modulation.h"

#include "engine/setup/setup_display.h"
#include "engine/station.h"

namespace vx {

void modulationSettled(Station& st) {
    st.timers.modtimer->setEnabled(false);
    st.timers.singleplottimer->setEnabled(true);
}

void singleModulationChanged(Station& st) {
    st.timers.singleplottimer->setEnabled(false);
    const int index = st.setupPanels.ComboBox2;
    if (index >= 0) st.setup.modulation = uint8_t(index);
    updateModulationCaption(st);
    st.setupState.singleSettingsChanged = true;
}

} // namespace vx
