/*
 * Ends a run in three layers. windUp switches modulation off, re-enables the amplifier line, stops
 * the modulation and strip-chart timers and finishes an acquired pre-scan. endOfRun switches the
 * output off, resets the captions, boxes and buttons, and tells the operator how the run ended.
 * endState runs windUp, then endOfRun, and leaves the run Idle even if either throws.
 */
#include "engine/eut_monitor.h"
#include "engine/frequency_control.h"
#include "engine/run_sequencer.h"
#include "engine/station.h"

#include <exception>

namespace vx {

namespace {

// Each step is logged to the diagnostics so a failure inside endState's try block can be traced to
// the last one done.
void windUp(Station& st) {
    auto& run = st.run;
    auto& diag = st.sv.diag;
    callHook(run.hooks.updatePlot);
    diag.append("Update");
    applyNoAmState(st);
    diag.append("modoff");
    st.link.setOutputLine(OutputLine::AmplifierEnable);
    diag.append("ampon");
    st.timers.modtimer->setEnabled(false);
    st.timers.singleplottimer->setEnabled(false);

    // This must run before endOfRun, which clears preScanAcquiring; in endState that order holds.
    if (st.setupState.preScanAcquiring) {
        if (run.preScan.writeAcquisition) run.preScan.writeAcquisition();
        st.setupState.preScanActive = true;
        st.setupPanels.RadioGroup1Enabled = true;
        st.setupPanels.RadioGroup1 = 1;
        st.setup.preScanned = true;
        st.setupPanels.Button9Visible = true;
    }
}

} // namespace

// Codes 0 and 1 are information; every other code, including unknown ones, is a warning. For
// example, code 5 gives "RANGE CHANGE ERROR. Run Stopped" with warning set to true.
const char* endOfRunMessage(int code, bool& warning) {
    warning = true;
    switch (code) {
    case 0:
        warning = false;
        return "The Run has Ended. ";
    case 1:
        warning = false;
        return "The Run has been Stopped by User. ";
    case 2:
        return "PA STATUS ERROR. Run Stopped. ";
    case kEndRfBusy:
        return "RF BUSY ERROR. Run Stopped. ";
    case 4:
        return "Unfortunately, the Run has Ended on EUT Failure.";
    case 5:
        return "RANGE CHANGE ERROR. Run Stopped";
    case 7:
        return "The Run has Ended. (Maximum Results Allowed).";
    case 8:
        return "The Run has Ended. (Invalid Conditions).";
    default:
        // No stop sets another code; should one appear, the operator still learns the run ended.
        return "The Run has Ended. ";
    }
}

void endOfRun(Station& st, int code) {
    auto& run = st.run;
    // A second call for the same run, for example from endState after a stop already reported,
    // returns here without a second message.
    if (run.endReported) return;
    run.endReported = true;
    // 1.
    sendOutputOff(st);
    st.stopRequest = true;
    run.running = false;
    st.sv.op.beep();
    // 2.
    if (st.setupState.preScanAcquiring) {
        // The frequencies are copied before the acquiring flag is cleared.
        if (run.preScan.copyFrequencies) run.preScan.copyFrequencies();
        st.setupState.preScanAcquiring = false;
    }
    // 3.
    auto& d = run.display;
    d.Button2Caption = "PRE-SCAN";
    d.Button10Caption = "DWELL";
    d.Button1Caption = "RUN";
    d.Panel8Visible = false;
    updateRunButtons(st);
    d.Edit11 = "0.0";
    d.Edit12 = "0.0";
    updateLampsAndPrompt(st);
    selectAmplifier(st, 1);
    // 4.
    bool warning = true;
    const char* text = endOfRunMessage(code, warning);
    run.endMessage = text;
    st.window.notify();
    st.sv.op.message(warning ? MessageKind::Warning : MessageKind::Information, text);
    // 5.
    callHook(run.hooks.repaint);
    run.loopExit = true;
}

void endState(Station& st) {
    auto& run = st.run;
    try {
        windUp(st);
        endOfRun(st, st.runEndCode);
        st.sv.diag.append("endrun");
        st.autoIncreaseEnabled = true;
        st.setupPanels.CheckBox2Enabled = true;
        callHook(run.hooks.repaint);
    } catch (const std::exception& e) {
        st.sv.op.message(MessageKind::Plain, "Some sort of error here");
        st.sv.diag.append("Error here");
        st.sv.diag.append(e.what());
        // The run must still end and the controls come back.
        run.running = false;
        run.display.Button1Caption = "RUN";
        updateRunButtons(st);
    }
    st.runState = RunIdle;
    st.dwellText = "0.0";
    run.loopExit = true;
}

} // namespace vx
