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

// What the setup holds, written only by its own operations (setup_writes.h).
struct SetupData {
    explicit SetupData(const Services& services)
        : cell{settings.probeScale, services.op, services.diag} {}

    Settings settings;
    TestSetup values;
    TestMode mode = TestMode::None;
    SetupPanels panels;
    SetupState state;
    CellCharacteristics cell;
};

// The test setup as typed and as accepted: the settings, the stored setup values, the test mode,
// the three setup panels, the validation state and the current cell's characteristics. Others
// read it through the const views below and change it through its operations.
struct Setup : ComponentBase {
    Setup(Services services, TickClock& clock, ViewHandle& viewHandle,
          const Instruments& instrumentsIn);

    // What the units can make (minimum frequency, the synthesiser's range) limits what is valid.
    const Instruments& instruments;

    const Settings& settings() const { return s_.settings; }
    const TestSetup& values() const { return s_.values; }
    TestMode mode() const { return s_.mode; }
    const SetupPanels& panels() const { return s_.panels; }
    const SetupState& state() const { return s_.state; }
    const CellCharacteristics& cell() const { return s_.cell; }

    // The run's state, read to keep questions out of a running test; set when the run exists.
    void watchRun(const RunState* state) { runState_ = state; }
    bool runIdle() const { return !runState_ || *runState_ == RunState::Idle; }

private:
    friend struct SetupWrites;
    SetupData s_;
    const RunState* runState_ = nullptr;
};

} // namespace vx
