#include "engine/run/modulation.h"

#include "engine/setup/setup_display.h"
#include "engine/station.h"

namespace vx {

void modulationSettled(Station& st) {
    st.run.modtimer->setEnabled(false);
    st.run.singleplottimer->setEnabled(true);
}

void singleModulationChanged(Station& st) {
    st.run.singleplottimer->setEnabled(false);
    const int index = st.setup.panels.ComboBox2;
    if (index >= 0) st.setup.values.modulation = uint8_t(index);
    updateModulationCaption(st);
    st.setup.state.singleSettingsChanged = true;
}

} // namespace vx
