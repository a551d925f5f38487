#include "engine/lifecycle/offline_start.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_validation.h"
#include "store/settings_file.h"

#include <exception>

namespace vx {

void startWithoutUnits(Lifecycle& life) {
    readSettingsOrRecover(life.setup);
    try {
        // The cell's range and frequencies decide what a loaded setup validates to and how the
        // plot is scaled.
        loadCellFile(life.setup);
    } catch (const std::exception& e) {
        life.sv.diag.append(std::string("Cell file failed: ") + e.what());
    }
    updateClock(life);
}

} // namespace vx
