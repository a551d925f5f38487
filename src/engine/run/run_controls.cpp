#include "engine/run/run_controls.h"
#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/modulation.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"

namespace vx {

void updateRunButtons(Run& run) {
    auto& d = run.display;
    const auto& state = run.setup.state;
    const TestMode mode = run.setup.mode;
    const bool single =
        mode == TestMode::SingleFrequency || mode == TestMode::PreScanSingleFrequency;
    if (run.running) {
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
            d.Button10Enabled = run.setup.values.useAutoIncrease;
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
    if (!run.instruments.link().synthPresent() && !run.running)
        d.Button1Enabled = d.Button2Enabled = false;
    run.view().controlsChanged();
}

void showStandardScan(Run& run) {
    selectMode(run.setup, standardModeRequest(run.setup));
    updateRunButtons(run);
}

void showCustomScan(Run& run) {
    selectMode(run.setup, customModeRequest(run.setup));
    updateRunButtons(run);
}

void showSingleFrequency(Run& run) {
    selectMode(run.setup, TestMode::SingleFrequency);
    updateRunButtons(run);
}

void chooseEutStatus(Run& run, int index) {
    if (index < 0) return;
    takeEutStatus(run.setup, index);
    run.eutFaultLatch = false;
}

void attachRunTimers(Run& run) {
    run.eutpulse->onTimeout([&run] { endEutPulse(run); });
    run.modtimer->onTimeout([&run] { modulationSettled(run); });
}

void enableRunButtons(Run& run) {
    auto& d = run.display;
    d.Button1Enabled = d.Button2Enabled = d.Button3Enabled = d.Button4Enabled = true;
    d.Button10Enabled = d.Button6Enabled = d.Button7Enabled = true;
}

void endRunForClose(Run& run) {
    if (runActive(run)) endOfRun(run, RunEndCode::StoppedByUser);
    run.state = RunState::Idle;
}

void stopRunTimers(Run& run) {
    for (auto* t : {&run.singleplottimer, &run.eutpulse, &run.modtimer})
        if (*t) (*t)->setEnabled(false);
    run.state = RunState::Idle;
}

} // namespace vx
