/*
 * Works out which of the run's display controls are enabled, from whether a run is going, the test
 * mode and the pre-scan state, then tells the view the controls changed. Each mode button selects
 * its mode in the setup and then recomputes those flags. Choosing an EUT status clears the latched
 * fault. The remaining helpers connect the run's timers to their handlers, or wind the run down,
 * leaving the state Idle.
 */
#include "engine/run/run_controls.h"
#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/modulation.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"

namespace vx {

void updateRunButtons(Run& run) {
    auto& d = own(run).display;
    const auto& state = run.setup.state();
    const TestMode mode = run.setup.mode();
    const bool single =
        mode == TestMode::SingleFrequency || mode == TestMode::PreScanSingleFrequency;
    if (own(run).running) {
        // While a pre-scan is active, the field, frequency, step and grid edits stay locked for
        // the whole run.
        const bool fieldsOn = !state.preScanActive;
        d.fieldEnabled = d.startFrequencyEnabled = d.finishFrequencyEnabled = fieldsOn;
        d.stepEnabled = d.customGridEnabled = fieldsOn;
        d.modeMenuEnabled = false;
        d.plotPreScanEnabled = false;
        d.runEnabled = false;
        d.preScanEnabled = false;
        d.dwellEnabled = !state.preScanAcquiring;
        d.customScanEnabled = d.singlePointEnabled = d.standardScanEnabled = false;
        // Only the running mode's scan button stays enabled, and the plain and pre-scanned
        // variants count alike.
        if (mode == TestMode::Standard || mode == TestMode::PreScanStandard)
            d.standardScanEnabled = true;
        if (mode == TestMode::Custom || mode == TestMode::PreScanCustom) d.customScanEnabled = true;
        if (single) {
            d.singlePointEnabled = true;
            // In single-frequency modes DWELL follows auto increase instead of the acquisition
            // check above.
            d.dwellEnabled = run.setup.values().useAutoIncrease;
        }
        // The button that started the run is its STOP.
        if (state.preScanAcquiring)
            d.preScanEnabled = true;
        else
            d.runEnabled = true;
    } else {
        d.modeMenuEnabled = true;
        // Single-frequency modes offer no pre-scan.
        d.preScanEnabled = !single;
        d.dwellEnabled = false;
        d.customScanEnabled = d.singlePointEnabled = d.standardScanEnabled =
            d.reportResultsEnabled = true;
        d.runEnabled = true;
        d.plotPreScanEnabled = true;
        d.fieldEnabled = d.startFrequencyEnabled = d.finishFrequencyEnabled = true;
        d.stepEnabled = d.customGridEnabled = true;
    }
    // Without the unit no run can start; a run already going keeps its STOP, or a unit lost
    // mid-run would leave it unstoppable.
    if (!run.instruments.link().synthPresent() && !own(run).running)
        d.runEnabled = d.preScanEnabled = false;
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
    // A negative index (no selection) changes nothing and keeps the latch.
    if (index < 0) return;
    takeEutStatus(run.setup, index);
    own(run).eutFaultLatch = false;
}

void attachRunTimers(Run& run) {
    // The lambdas hold run by reference, so run must outlive both timers.
    own(run).eutPulseTimer->onTimeout([&run] { endEutPulse(run); });
    own(run).modulationTimer->onTimeout([&run] { modulationSettled(run); });
}

void enableRunButtons(Run& run) {
    auto& d = own(run).display;
    d.runEnabled = d.preScanEnabled = d.customScanEnabled = d.singlePointEnabled = true;
    d.dwellEnabled = d.standardScanEnabled = d.reportResultsEnabled = true;
}

void endRunForClose(Run& run) {
    // Idle is forced afterwards even when no run was active.
    if (runActive(run)) endOfRun(run, RunEndCode::StoppedByUser);
    own(run).state = RunState::Idle;
}

void stopRunTimers(Run& run) {
    // Timer slots that hold nothing are skipped.
    for (auto* t : {&own(run).singlePlotTimer, &own(run).eutPulseTimer, &own(run).modulationTimer})
        if (*t) (*t)->setEnabled(false);
    own(run).state = RunState::Idle;
}

} // namespace vx
