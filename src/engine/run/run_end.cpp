#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/results/prescan_files.h"
#include "engine/results/recording.h"
#include "engine/results/results.h"
#include "engine/results/run_archiving.h"
#include "engine/results/run_journal.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"

#include <exception>

namespace vx {

namespace {

// Once per end, before anything is shown, written or asked, and on every path out of a run.
void switchOutputOffForEnd(Run& run) {
    if (own(run).endOutputOffSent) return;
    own(run).endOutputOffSent = true;
    sendOutputOff(run.instruments);
}

// The units made safe: modulation and amplifier lines as when idle, and the RF output off.
void makeUnitsSafe(Run& run) {
    auto& diag = run.sv.diag;
    diag.append("Update");
    applyNoAmState(run.instruments);
    diag.append("modoff");
    setOutputLine(run.instruments, OutputLine::AmplifierEnable, true);
    diag.append("ampon");
    switchOutputOffForEnd(run);
}

// Whatever failed, the field goes off; a failure to say so is only logged.
void switchOutputOffAfterFailure(Run& run) noexcept {
    try {
        switchOutputOffForEnd(run);
    } catch (...) {
        own(run).endOutputOffSent = false;
        run.sv.diag.append("Output off failed");
    }
}

void windUp(Run& run) {
    makeUnitsSafe(run);
    run.view().plotChanged();
    own(run).modulationTimer->setEnabled(false);
    own(run).singlePlotTimer->setEnabled(false);

    // An acquisition that was not stopped is kept: written, and its settings made active. One that
    // a fault ended short of its sweep is no pre-scan of the setup: it is only kept aside, and the
    // drives in memory, partly overwritten, are no one pre-scan's any more.
    if (run.setup.state().preScanAcquiring) {
        if (acquisitionComplete(run.results, own(run).pendingEndCode)) {
            saveAcquiredPreScan(run.results);
            takeAcquiredPreScan(run.setup);
        } else {
            saveAbandonedPreScan(run.results);
            resetTestTypeToNormal(run.setup);
        }
    }
}

} // namespace

const char* endOfRunMessage(RunEndCode code, bool& warning) {
    warning = true;
    switch (code) {
    case RunEndCode::Ended:
        warning = false;
        return "The Run has Ended. ";
    case RunEndCode::StoppedByUser:
        warning = false;
        return "The Run has been Stopped by User. ";
    case RunEndCode::PaStatusError:
        return "PA STATUS ERROR. Run Stopped. ";
    case RunEndCode::RfBusy:
        return "RF BUSY ERROR. Run Stopped. ";
    case RunEndCode::EutFailure:
        return "Unfortunately, the Run has Ended on EUT Failure.";
    case RunEndCode::RangeChange:
        return "RANGE CHANGE ERROR. Run Stopped";
    case RunEndCode::ResultsLimit:
        return "The Run has Ended. (Maximum Results Allowed).";
    case RunEndCode::InvalidConditions:
        return "The Run has Ended. (Invalid Conditions).";
    }
    // A code from nowhere still tells the operator the run ended.
    return "The Run has Ended. ";
}

void endOfRun(Run& run, RunEndCode code) {
    if (own(run).endReported) return;
    own(run).endReported = true;
    // RF off first, whatever else fails.
    switchOutputOffForEnd(run);
    own(run).stopRequest = true;
    own(run).running = false;
    run.sv.op.beep();
    const bool acquisition = run.setup.state().preScanAcquiring;
    if (acquisition) {
        // The acquired drives belong to the frequencies they were recorded at.
        datePreScanFrequencies(run.results);
        endPreScanAcquisition(run.setup);
        updateModeCaption(run.setup);
    }
    // The controls as before the run, the lamps idle and the amplifiers disconnected.
    auto& d = own(run).display;
    d.preScanCaption = "PRE-SCAN";
    d.dwellCaption = "DWELL";
    d.runCaption = "RUN";
    d.findingStartVisible = false;
    updateRunButtons(run);
    d.actualFieldText = "0.0";
    d.targetFieldText = "0.0";
    updateLampsAndPrompt(run);
    selectAmplifier(run.instruments, Amplifier::None);
    // The operator is told how the run ended.
    bool warning = true;
    const char* text = endOfRunMessage(code, warning);
    own(run).endMessage = text;
    own(run).endCode = code;
    // No more points: the journal says how the run ended, and stays until its results are on
    // disk. Before the message, which may wait long for its OK.
    stopRunJournal(run.results, uint8_t(code));
    // Kept in the test archive, so that no click after this can lose the run.
    archiveEndedRun(run.results, acquisition, int(code), text);
    run.view().controlsChanged();
    run.sv.op.message(warning ? MessageKind::Warning : MessageKind::Information, text);
    run.view().controlsChanged();
    own(run).loopExit = true;
}

namespace {

// The end itself failed: the field off before the operator is told, then the run ends all the
// same and the controls come back.
void endFailed(Run& run, const char* what) {
    switchOutputOffAfterFailure(run);
    run.sv.diag.append("Error here");
    run.sv.diag.append(what);
    own(run).running = false;
    own(run).stopRequest = true;
    own(run).display.runCaption = "RUN";
    own(run).display.preScanCaption = "PRE-SCAN";
    try {
        updateRunButtons(run);
        stopRunJournal(run.results, uint8_t(own(run).pendingEndCode));
        archiveEndedRun(run.results, run.setup.state().preScanAcquiring,
                        int(own(run).pendingEndCode), std::string("Fault: ") + what);
        run.sv.op.message(MessageKind::Plain, "Some sort of error here");
    } catch (...) {
        run.sv.diag.append("Error here");
    }
}

} // namespace

void failRunPass(Run& run, const char* what, bool again) {
    if (again && !own(run).endReported) {
        // The way to the End state fails too: the run ends here, the field off first.
        endFailed(run, what);
        own(run).state = RunState::Idle;
        own(run).loopExit = true;
        return;
    }
    // The field off before anything else.
    switchOutputOffAfterFailure(run);
    run.sv.diag.append("Error here");
    run.sv.diag.append(what);
    if (own(run).endReported) {
        own(run).loopExit = true;
        return;
    }
    // To the End state, as a fault would take it.
    stopRun(run, RunEndCode::InvalidConditions);
}

void endState(Run& run) {
    try {
        windUp(run);
        endOfRun(run, own(run).pendingEndCode);
        run.sv.diag.append("endrun");
        own(run).autoIncreaseEnabled = true;
        allowAutoIncrease(run.setup, true);
        run.view().controlsChanged();
    } catch (const std::exception& e) {
        endFailed(run, e.what());
    } catch (...) {
        endFailed(run, "unknown error");
    }
    own(run).state = RunState::Idle;
    own(run).dwellText = "0.0";
    own(run).loopExit = true;
}

} // namespace vx
