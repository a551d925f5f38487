#include "engine/instruments/frequency_control.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"

#include <exception>

namespace vx {

namespace {

void windUp(Station& st) {
    auto& diag = st.sv.diag;
    st.view().plotChanged();
    diag.append("Update");
    applyNoAmState(st);
    diag.append("modoff");
    st.instruments.link.setOutputLine(OutputLine::AmplifierEnable);
    diag.append("ampon");
    st.run.modtimer->setEnabled(false);
    st.run.singleplottimer->setEnabled(false);

    if (st.setup.state.preScanAcquiring) {
        st.setup.state.preScanActive = true;
        st.setup.panels.RadioGroup1Enabled = true;
        st.setup.panels.RadioGroup1 = 1;
        st.setup.values.preScanned = true;
        st.setup.panels.Button9Visible = true;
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

void endOfRun(Station& st, RunEndCode code) {
    auto& run = st.run;
    if (run.endReported) return;
    run.endReported = true;
    // 1.
    sendOutputOff(st);
    st.run.stopRequest = true;
    run.running = false;
    st.sv.op.beep();
    // 2.
    if (st.setup.state.preScanAcquiring) {
        // The acquired drives belong to the frequencies they were recorded at.
        for (uint32_t i = 0; i < PreScanTable::kEntries; ++i)
            st.results.preScans.entries[i].frequency = st.results.table.entries[i].frequency;
        st.setup.state.preScanAcquiring = false;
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
    run.endCode = code;
    st.view().controlsChanged();
    st.sv.op.message(warning ? MessageKind::Warning : MessageKind::Information, text);
    // 5.
    st.view().controlsChanged();
    run.loopExit = true;
}

void endState(Station& st) {
    auto& run = st.run;
    try {
        windUp(st);
        endOfRun(st, st.run.pendingEndCode);
        st.sv.diag.append("endrun");
        st.run.autoIncreaseEnabled = true;
        st.setup.panels.CheckBox2Enabled = true;
        st.view().controlsChanged();
    } catch (const std::exception& e) {
        st.sv.op.message(MessageKind::Plain, "Some sort of error here");
        st.sv.diag.append("Error here");
        st.sv.diag.append(e.what());
        // The run must still end and the controls come back.
        run.running = false;
        run.display.Button1Caption = "RUN";
        updateRunButtons(st);
    }
    st.run.state = RunState::Idle;
    st.run.dwellText = "0.0";
    run.loopExit = true;
}

} // namespace vx
