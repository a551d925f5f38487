#include "engine/lifecycle/offline_start.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/setup/setup_validation.h"
#include "store/settings_file.h"

#include <exception>

namespace vx {

void startWithoutUnits(Lifecycle& life) {
    if (Result<> read = readSettings(life.setup.settings, life.setup.values); !read) {
        life.sv.diag.append("Settings: " + read.reason());
        loadRecoveryDefaults(life.setup.settings, life.setup.values, life.sv.op);
    }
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
