#include "engine/lifecycle/lifecycle.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/synth_answers.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"
#include "platform/os_name.h"
#include "store/settings_file.h"

#include <cctype>
#include <exception>

namespace vx {

namespace {

constexpr int kClockIntervalMs = 30000;

void disconnectAmplifiers(Station& st) {
    selectAmplifier(st, 1);
}

// The setup fields as typed, validated and taken over by the mode's rules.
void takeOverSetup(Station& st) {
    switch (st.setup.mode) {
    case TestMode::Standard:
    case TestMode::PreScanStandard:
        standardValidation(st);
        break;
    case TestMode::SingleFrequency:
    case TestMode::PreScanSingleFrequency:
        singleFrequencyValidation(st);
        break;
    default:
        customValidation(st);
        break;
    }
}

void logFailure(Station& st, const char* step, const std::exception& e) {
    st.sv.diag.append(std::string(step) + " failed: " + e.what());
}

template <class F> void guarded(Station& st, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logFailure(st, step, e);
    }
}

} // namespace

void programLoad(Station& st) {
    auto& link = st.instruments.link;
    link.faultCount = 1;
    link.timeFactor = 1000;
    link.synthModel = 2;
    link.unitName = "Veltrix3";
    link.minFrequency = 19.97f;
    link.faultFlag = false;
    st.setup.mode = TestMode::None;
    st.run.state = RunState::Idle;
    st.lifecycle.window.splashPending = false;
    st.lifecycle.window.splashVisible = true;
    std::string failure;
    if (!st.ticks.start(failure)) st.sv.op.message(MessageKind::Plain, failure);
}

void attachLifecycleTimers(Station& st) {
    st.lifecycle.starttimer->onTimeout([&st] { runStartupSequence(st); });
    st.lifecycle.Clocktimer->onTimeout([&st] { updateClock(st); });
}

void runStartupSequence(Station& st) {
    auto& link = st.instruments.link;
    auto& w = st.lifecycle.window;
    auto& d = st.run.display;
    // 1. One shot; "Re Connect" stays hidden while the search runs.
    st.lifecycle.starttimer->setEnabled(false);
    st.instruments.panel.reconnectVisible = false;
    st.view().controlsChanged();

    // 2. The Details grid forgets the previous search.
    for (size_t row = 1; row <= 20; ++row) {
        for (int col = 0; col < 4; ++col) st.instruments.panel.deviceGrid[row][col].clear();
        link.delayUnit(1, false);
    }
    st.view().controlsChanged();

    // 3.
    st.sv.diag.append("Time Factor: " + std::to_string(link.timeFactor));
    st.sv.diag.append("OS : " + osName());

    // 4. Any failure of the read gives the recovery values.
    try {
        readSettings(st.setup.settings, st.setup.values);
    } catch (const std::exception& e) {
        st.sv.diag.append(std::string("Settings: ") + e.what());
        loadRecoveryDefaults(st.setup.settings, st.setup.values, st.sv.op);
    }

    // 5. Events run during the reading (the recovery question); a "Re Connect" may have re-armed
    // it.
    st.lifecycle.starttimer->setEnabled(false);

    // 6.
    link.identifyUnits();

    // 7.
    guarded(st, "Cell file", [&] { loadCellFile(st); });
    updateLampsAndPrompt(st);

    // 8.
    if (link.synthPresent) {
        statusPoll(st);
        st.instruments.statustimer->setEnabled(true);
        d.Button1Enabled = d.Button2Enabled = d.Button3Enabled = d.Button4Enabled = true;
        d.Button10Enabled = d.Button6Enabled = d.Button7Enabled = true;
    }

    // 9. Standard mode.
    st.results.elapsedText = fmt::hhmmss(0);
    st.setup.mode = TestMode::Standard;
    auto& p = st.setup.panels;
    p.ReportpanelVisible = p.SFPanelVisible = p.setuppanelVisible = p.CustompanelVisible = false;
    p.setuppanelVisible = true;
    p.Label16 = "STANDARD";
    updateModeCaption(st);
    updateModulationCaption(st);
    displaySetup(st);
    updateRunButtons(st);

    // 10.
    if (!w.splashPending) w.splashVisible = false;

    // 11. Modulation off and EUT prompt off.
    if (link.synthPresent) {
        applyNoAmState(st);
        link.clearOutputLine(OutputLine::EutPrompt);
    }

    // 12.
    w.splashPending = true;
    st.view().controlsChanged();
}

void reconnectUnits(Station& st) {
    st.lifecycle.window.splashPending = false;
    st.lifecycle.window.splashVisible = true;
    st.lifecycle.starttimer->setEnabled(true);
    st.view().controlsChanged();
}

void updateClock(Station& st) {
    double now = st.sv.time.nowDateTime();
    st.lifecycle.window.clockTime = now;
    st.lifecycle.window.clockText = fmt::clockText(now);
    st.lifecycle.Clocktimer->setInterval(kClockIntervalMs);
    st.view().controlsChanged();
}

bool mayCloseProgram(Station& st) {
    guarded(st, "Setup", [&] { takeOverSetup(st); });

    // Written before the question whatever the answer; a failure is told, not swallowed, since the
    // setup and colours would otherwise be lost without notice.
    try {
        writeSettings(st.setup.settings, st.setup.values);
    } catch (const std::exception& e) {
        st.sv.op.message(MessageKind::Warning,
                         std::string("Settings File Not Written : ") + e.what());
    }

    bool yes =
        st.sv.op.ask(MessageKind::Confirmation, "Close " + st.instruments.link.unitName + " ?");
    if (yes) {
        if (runActive(st)) endOfRun(st, RunEndCode::StoppedByUser);
        st.run.state = RunState::Idle;
    }
    st.lifecycle.window.mayClose = yes;
    return yes;
}

void closeProgram(Station& st) {
    auto& link = st.instruments.link;
    if (link.synthPresent)
        guarded(st, "Close", [&] {
            applyNoAmState(st);
            link.clearOutputLine(OutputLine::EutPrompt);
        });
    guarded(st, "Close", [&] { disconnectAmplifiers(st); });
    // Every timer stops, so nothing talks to the units once their handles are closed.
    for (auto* t : {&st.lifecycle.starttimer, &st.lifecycle.Clocktimer, &st.instruments.statustimer,
                    &st.run.singleplottimer, &st.run.eutpulse, &st.run.modtimer})
        if (*t) (*t)->setEnabled(false);
    st.run.state = RunState::Idle;
    guarded(st, "Close", [&] { link.closeAll(); });
}

void engineeringAccessClick(Station& st, bool rightButton) {
    if (!rightButton) return;
    st.lifecycle.window.Panel10Visible = true;
    st.view().controlsChanged();
}

bool engineeringPasswordMatches(const std::string& typed) {
    std::string upper = typed;
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper == kEngineeringPassword;
}

bool enterEngineeringPassword(Station& st, const std::string& typed) {
    st.lifecycle.window.Panel10Visible = false;
    st.view().controlsChanged();
    if (!engineeringPasswordMatches(typed)) return false;
    st.view().engineeringTestRequested();
    return true;
}

} // namespace vx
