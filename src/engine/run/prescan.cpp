#include "engine/run/prescan.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/report/report_actions.h"
#include "engine/results/recording.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"

namespace vx {

namespace {

void acquire(Run& run) {
    auto& d = own(run).display;
    selectAmplifier(run.instruments, startAmplifier(run));
    beginPreScanAcquisition(run.setup);
    own(run).rangeFaultHandled = own(run).rangeMismatchPending = own(run).rangeCheckArmed = false;
    own(run).dwellHold = false;
    loadCellFile(run.setup);
    own(run).eutFaultLatch = own(run).eutFaultPending = false;
    own(run).setPointQuestion = false; // a No of the last run is no answer for this one
    own(run).running = true;
    own(run).endReported = false;
    own(run).endMessage.clear();
    clearPreScanPlot(run.report);
    startRecording(run.results);
    // The button that started the acquisition is its STOP.
    d.preScanCaption = "STOP";
    own(run).stopRequest = false;
    run.view().controlsChanged();
    own(run).state = RunState::Start;
    updateModeCaption(run.setup);
    runLoop(run);
}

} // namespace

void startOrStopPreScan(Run& run) {
    auto& d = own(run).display;
    // The analogue views stay closed while the acquisition owns the results.
    d.analogueMenuEnabled = false;
    own(run).rangeFaultHandled = false;
    takeBaseMode(run.setup);
    if (run.setup.state().preScanAcquiring) {
        // Stopped: the acquiring flag is cleared first, so the End state neither writes nor
        // activates anything.
        endPreScanAcquisition(run.setup);
        own(run).running = false;
        own(run).dwellHold = false;
        stopRun(run, RunEndCode::StoppedByUser);
    } else if (startRefused(run)) {
        // Told already; nothing was sent.
    } else if (!run.setup.state().preScanActive ||
               run.sv.op.ask(MessageKind::Confirmation, "Overwrite Existing Pre-Scan Data ?")) {
        // A link fault of an earlier exchange must not zero every level command of this sweep.
        clearForRun(run.instruments);
        acquire(run);
    }
    updateRunButtons(run);
    d.analogueMenuEnabled = true;
    run.view().controlsChanged();
}

} // namespace vx
