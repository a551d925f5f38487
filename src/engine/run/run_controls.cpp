#include "engine/run/eut_monitor.h"
#include "engine/run/modulation.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"

namespace vx {

void updateRunButtons(Station& st) {
    auto& d = st.run.display;
    const auto& state = st.setup.state;
    const TestMode mode = st.setup.mode;
    const bool single =
        mode == TestMode::SingleFrequency || mode == TestMode::PreScanSingleFrequency;
    if (st.run.running) {
        const bool fieldsOn = !state.preScanActive;
        d.Edit5Enabled = d.Edit2Enabled = d.Edit4Enabled = fieldsOn;
        d.StepeditEnabled = d.StringGrid1Enabled = fieldsOn;
        d.ModeMenuEnabled = false;
        d.Button9Enabled = false;
        d.Button1Enabled = false;
        d.Button2Enabled = false;
        d.Button10Enabled = !state.preScanAcquiring;
        d.Button3Enabled = d.Button4Enabled = d.Button6Enabled = false;
        if (mode == TestMode::Standard || mode == TestMode::PreScanStandard)
            d.Button6Enabled = true;
        if (mode == TestMode::Custom || mode == TestMode::PreScanCustom) d.Button3Enabled = true;
        if (single) {
            d.Button4Enabled = true;
            d.Button10Enabled = st.setup.values.useAutoIncrease;
        }
        // The button that started the run is its STOP.
        if (state.preScanAcquiring)
            d.Button2Enabled = true;
        else
            d.Button1Enabled = true;
    } else {
        d.ModeMenuEnabled = true;
        d.Button2Enabled = !single;
        d.Button10Enabled = false;
        d.Button3Enabled = d.Button4Enabled = d.Button6Enabled = d.Button7Enabled = true;
        d.Button1Enabled = true;
        d.Button9Enabled = true;
        d.Edit5Enabled = d.Edit2Enabled = d.Edit4Enabled = true;
        d.StepeditEnabled = d.StringGrid1Enabled = true;
    }
    // Without the unit no run can start; a run already going keeps its STOP, or a unit lost
    // mid-run would leave it unstoppable.
    if (!st.instruments.link.synthPresent && !st.run.running)
        d.Button1Enabled = d.Button2Enabled = false;
    st.view().controlsChanged();
}

void attachRunTimers(Station& st) {
    st.run.eutpulse->onTimeout([&st] { endEutPulse(st); });
    st.run.modtimer->onTimeout([&st] { modulationSettled(st); });
}

} // namespace vx
