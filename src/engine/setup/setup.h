#pragma once

#include "engine/component.h"
#include "engine/run_state.h"
#include "engine/setup/setup_panels.h"
#include "engine/setup/setup_state.h"
#include "store/cell_characteristics.h"
#include "store/settings.h"
#include "store/test_setup.h"

namespace vx {

struct Instruments;

// The test setup as typed and as accepted: the settings, the stored setup values, the test mode,
// the three setup panels, the validation state and the current cell's characteristics.
struct Setup : ComponentBase {
    Setup(Services services, TickClock& clock, ViewHandle& viewHandle,
          const Instruments& instrumentsIn);

    // What the units can make (minimum frequency, the synthesiser's range) limits what is valid.
    const Instruments& instruments;

    Settings settings;
    TestSetup values;
    TestMode mode = TestMode::None;
    SetupPanels panels;
    SetupState state;
    CellCharacteristics cell{settings.probeScale, sv.op, sv.diag};

    // The run's state, read to keep questions out of a running test; set when the run exists.
    void watchRun(const RunState* state) { runState_ = state; }
    bool runIdle() const { return !runState_ || *runState_ == RunState::Idle; }

private:
    const RunState* runState_ = nullptr;
};

} // namespace vx
