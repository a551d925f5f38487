#include "engine/run/eut_monitor.h"
#include "engine/run/modulation.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"

namespace vx {

void updateRunButtons(Station& st) {
    auto& w = st.window;
    auto& d = st.run.display;
    const auto& state = st.setupState;
    const TestMode mode = st.testMode;
    const bool single =
        mode == TestMode::SingleFrequency || mode == TestMode::PreScanSingleFrequency;
    if (st.run.running) {
        const bool fieldsOn = !state.preScanActive;
        d.Edit5Enabled = d.Edit2Enabled = d.Edit4Enabled = fieldsOn;
        d.StepeditEnabled = d.StringGrid1Enabled = fieldsOn;
        d.ModeMenuEnabled = false;
        d.Button9Enabled = false;
        w.Button1Enabled = false;
        w.Button2Enabled = false;
        w.Button10Enabled = !state.preScanAcquiring;
        w.Button3Enabled = w.Button4Enabled = w.Button6Enabled = false;
        if (mode == TestMode::Standard || mode == TestMode::PreScanStandard)
            w.Button6Enabled = true;
        if (mode == TestMode::Custom || mode == TestMode::PreScanCustom) w.Button3Enabled = true;
        if (single) {
            w.Button4Enabled = true;
            w.Button10Enabled = st.setup.useAutoIncrease;
        }
        // The button that started the run is its STOP.
        if (state.preScanAcquiring)
            w.Button2Enabled = true;
        else
            w.Button1Enabled = true;
    } else {
        d.ModeMenuEnabled = true;
        w.Button2Enabled = !single;
        w.Button10Enabled = false;
        w.Button3Enabled = w.Button4Enabled = w.Button6Enabled = w.Button7Enabled = true;
        w.Button1Enabled = true;
        d.Button9Enabled = true;
        d.Edit5Enabled = d.Edit2Enabled = d.Edit4Enabled = true;
        d.StepeditEnabled = d.StringGrid1Enabled = true;
    }
    // Without the unit no run can start; a run already going keeps its STOP, or a unit lost
    // mid-run would leave it unstoppable.
    if (!st.link.synthPresent && !st.run.running) w.Button1Enabled = w.Button2Enabled = false;
    st.view().controlsChanged();
}

void attachRunTimers(Station& st) {
    st.timers.eutpulse->onTimeout([&st] { endEutPulse(st); });
    st.timers.modtimer->onTimeout([&st] { modulationSettled(st); });
    st.link.host.refreshControls = [&st] { updateRunButtons(st); };
}

} // namespace vx
