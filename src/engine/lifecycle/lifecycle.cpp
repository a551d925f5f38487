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

void disconnectAmplifiers(Lifecycle& life) {
    selectAmplifier(life.instruments, Amplifier::None);
}

void logFailure(Lifecycle& life, const char* step, const std::exception& e) {
    life.sv.diag.append(std::string(step) + " failed: " + e.what());
}

template <class F> void guarded(Lifecycle& life, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logFailure(life, step, e);
    }
}

} // namespace

void programLoad(Lifecycle& life) {
    auto& link = life.instruments.link;
    link.faultCount = 1;
    link.timeFactor = 1000;
    link.synthModel = 2;
    link.unitName = "Veltrix3";
    link.minFrequency = 19.97f;
    link.faultFlag = false;
    life.setup.mode = TestMode::None;
    life.run.state = RunState::Idle;
    life.window.splashPending = false;
    life.window.splashVisible = true;
    std::string failure;
    if (!life.ticks.start(failure)) life.sv.op.message(MessageKind::Plain, failure);
}

void attachLifecycleTimers(Lifecycle& life) {
    life.starttimer->onTimeout([&life] { runStartupSequence(life); });
    life.Clocktimer->onTimeout([&life] { updateClock(life); });
}

void runStartupSequence(Lifecycle& life) {
    auto& link = life.instruments.link;
    auto& w = life.window;
    auto& d = life.run.display;
    // 1. One shot; "Re Connect" stays hidden while the search runs.
    life.starttimer->setEnabled(false);
    life.instruments.panel.reconnectVisible = false;
    life.view().controlsChanged();

    // 2. The Details grid forgets the previous search.
    for (size_t row = 1; row <= 20; ++row) {
        for (int col = 0; col < 4; ++col) life.instruments.panel.deviceGrid[row][col].clear();
        link.delayUnit(1, false);
    }
    // Rows past the start-up search's instances come only from the engineering window's wider
    // search; this search does not list them again.
    for (size_t row = 21; row < FrontPanel::kDeviceGridRows; ++row)
        life.instruments.panel.deviceGrid[row] = {};
    life.view().controlsChanged();

    // 3.
    life.sv.diag.append("Time Factor: " + std::to_string(link.timeFactor));
    life.sv.diag.append("OS : " + osName());

    // 4. Any failure of the read gives the recovery values.
    try {
        readSettings(life.setup.settings, life.setup.values);
    } catch (const std::exception& e) {
        life.sv.diag.append(std::string("Settings: ") + e.what());
        loadRecoveryDefaults(life.setup.settings, life.setup.values, life.sv.op);
    }

    // 5. Events run during the reading (the recovery question); a "Re Connect" may have re-armed
    // it.
    life.starttimer->setEnabled(false);

    // 6.
    link.identifyUnits();

    // 7.
    guarded(life, "Cell file", [&] { loadCellFile(life.setup); });
    updateLampsAndPrompt(life.run);

    // 8.
    if (link.synthPresent) {
        statusPoll(life.instruments);
        life.instruments.statustimer->setEnabled(true);
        d.Button1Enabled = d.Button2Enabled = d.Button3Enabled = d.Button4Enabled = true;
        d.Button10Enabled = d.Button6Enabled = d.Button7Enabled = true;
    }

    // 9. Standard mode.
    life.results.elapsedText = fmt::hhmmss(0);
    life.setup.mode = TestMode::Standard;
    auto& p = life.setup.panels;
    p.ReportpanelVisible = p.SFPanelVisible = p.setuppanelVisible = p.CustompanelVisible = false;
    p.setuppanelVisible = true;
    p.Label16 = "STANDARD";
    updateModeCaption(life.setup);
    updateModulationCaption(life.setup);
    displaySetup(life.setup);
    updateRunButtons(life.run);

    // 10.
    if (!w.splashPending) w.splashVisible = false;

    // 11. Modulation off and EUT prompt off.
    if (link.synthPresent) {
        applyNoAmState(life.instruments);
        link.clearOutputLine(OutputLine::EutPrompt);
    }

    // 12.
    w.splashPending = true;
    life.view().controlsChanged();
}

void reconnectUnits(Lifecycle& life) {
    life.window.splashPending = false;
    life.window.splashVisible = true;
    life.starttimer->setEnabled(true);
    life.view().controlsChanged();
}

void updateClock(Lifecycle& life) {
    double now = life.sv.time.nowDateTime();
    life.window.clock.time = now;
    life.window.clock.text = fmt::clockText(now);
    life.Clocktimer->setInterval(kClockIntervalMs);
    life.view().controlsChanged();
}

bool mayCloseProgram(Lifecycle& life) {
    guarded(life, "Setup", [&] { validateForMode(life.setup); });

    // Written before the question whatever the answer; a failure is told, not swallowed, since the
    // setup and colours would otherwise be lost without notice.
    try {
        writeSettings(life.setup.settings, life.setup.values);
    } catch (const std::exception& e) {
        life.sv.op.message(MessageKind::Warning,
                           std::string("Settings File Not Written : ") + e.what());
    }

    bool yes =
        life.sv.op.ask(MessageKind::Confirmation, "Close " + life.instruments.link.unitName + " ?");
    if (yes) {
        if (runActive(life.run)) endOfRun(life.run, RunEndCode::StoppedByUser);
        life.run.state = RunState::Idle;
    }
    life.window.mayClose = yes;
    return yes;
}

void closeProgram(Lifecycle& life) {
    auto& link = life.instruments.link;
    if (link.synthPresent)
        guarded(life, "Close", [&] {
            applyNoAmState(life.instruments);
            link.clearOutputLine(OutputLine::EutPrompt);
        });
    guarded(life, "Close", [&] { disconnectAmplifiers(life); });
    // Every timer stops, so nothing talks to the units once their handles are closed.
    for (auto* t : {&life.starttimer, &life.Clocktimer, &life.instruments.statustimer,
                    &life.run.singleplottimer, &life.run.eutpulse, &life.run.modtimer})
        if (*t) (*t)->setEnabled(false);
    life.run.state = RunState::Idle;
    guarded(life, "Close", [&] { link.closeAll(); });
}

void engineeringAccessClick(Lifecycle& life, bool rightButton) {
    if (!rightButton) return;
    life.window.Panel10Visible = true;
    life.view().controlsChanged();
}

bool engineeringPasswordMatches(const std::string& typed) {
    std::string upper = typed;
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper == kEngineeringPassword;
}

bool enterEngineeringPassword(Lifecycle& life, const std::string& typed) {
    life.window.Panel10Visible = false;
    life.view().controlsChanged();
    if (!engineeringPasswordMatches(typed)) return false;
    life.view().engineeringTestRequested();
    return true;
}

} // namespace vx
