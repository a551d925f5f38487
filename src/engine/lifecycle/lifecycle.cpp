#include "engine/lifecycle/lifecycle.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/synth_answers.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/recording.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/setup_actions.h"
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
    startValues(life.instruments);
    own(life).window.splashPending = false;
    own(life).window.splashVisible = true;
    std::string failure;
    if (!life.ticks.start(failure)) life.sv.op.message(MessageKind::Plain, failure);
}

void attachLifecycleTimers(Lifecycle& life) {
    own(life).startupTimer->onTimeout([&life] { runStartupSequence(life); });
    own(life).clockTimer->onTimeout([&life] { updateClock(life); });
}

void attachLifecycleTimers(Lifecycle& life, std::function<void()> startup,
                           std::function<void()> clock) {
    own(life).startupTimer->onTimeout(std::move(startup));
    own(life).clockTimer->onTimeout(std::move(clock));
}

void runStartupSequence(Lifecycle& life) {
    const UnitSession& link = life.instruments.link();
    auto& w = own(life).window;
    // One shot; "Re Connect" stays hidden while the search runs.
    own(life).startupTimer->setEnabled(false);
    hideReconnect(life.instruments);
    life.view().controlsChanged();

    forgetDeviceGrid(life.instruments);
    life.view().controlsChanged();

    life.sv.diag.append("Time Factor: " + std::to_string(link.transport().timeFactor()));
    life.sv.diag.append("OS : " + osName());

    // The settings and the last setup; any failure of the read gives the recovery values.
    readSettingsOrRecover(life.setup);

    // Events run during the reading (the recovery question); a "Re Connect" may have re-armed the
    // timer.
    own(life).startupTimer->setEnabled(false);

    identifyUnits(life.instruments);
    life.view().unitsIdentified();
    guarded(life, "Cell file", [&] { loadCellFile(life.setup); });
    updateLampsAndPrompt(life.run);

    // With a synthesiser unit the status poll starts and the run and mode buttons come alive.
    if (link.synthPresent()) {
        statusPoll(life.instruments);
        enableStatusPoll(life.instruments, true);
        enableRunButtons(life.run);
    }

    // The program starts in Standard mode with its setup shown.
    showElapsed(life.results, 0);
    showStandardPanel(life.setup);
    updateModeCaption(life.setup);
    updateModulationCaption(life.setup);
    displaySetup(life.setup);
    updateRunButtons(life.run);

    // The splash stays while a "Re Connect" shows it; the first start-up takes it away.
    if (!w.splashPending) w.splashVisible = false;

    // Modulation off and EUT prompt off.
    if (link.synthPresent()) {
        applyNoAmState(life.instruments);
        setOutputLine(life.instruments, OutputLine::EutPrompt, false);
    }

    w.splashPending = true;
    life.view().controlsChanged();
}

void reconnectUnits(Lifecycle& life) {
    own(life).window.splashPending = false;
    own(life).window.splashVisible = true;
    own(life).startupTimer->setEnabled(true);
    life.view().controlsChanged();
}

void updateClock(Lifecycle& life) {
    double now = life.sv.time.nowDateTime();
    own(life).window.clock.time = now;
    own(life).window.clock.text = fmt::clockText(now);
    own(life).clockTimer->setInterval(kClockIntervalMs);
    life.view().controlsChanged();
}

bool mayCloseProgram(Lifecycle& life) {
    guarded(life, "Setup", [&] { validateForMode(life.setup); });

    // Written before the question whatever the answer; a failure is told, not swallowed, since the
    // setup and colours would otherwise be lost without notice.
    if (Result<> written = writeSettings(life.setup.settings(), life.setup.values()); !written)
        life.sv.op.message(MessageKind::Warning, "Settings File Not Written : " + written.reason());

    bool yes = life.sv.op.ask(MessageKind::Confirmation,
                              "Close " + life.instruments.link().unitName() + " ?");
    if (yes) endRunForClose(life.run);
    own(life).window.mayClose = yes;
    return yes;
}

void closeProgram(Lifecycle& life) {
    if (life.instruments.link().synthPresent())
        guarded(life, "Close", [&] {
            applyNoAmState(life.instruments);
            setOutputLine(life.instruments, OutputLine::EutPrompt, false);
        });
    guarded(life, "Close", [&] { disconnectAmplifiers(life); });
    // Every timer stops, so nothing talks to the units once their handles are closed.
    own(life).startupTimer->setEnabled(false);
    own(life).clockTimer->setEnabled(false);
    enableStatusPoll(life.instruments, false);
    stopRunTimers(life.run);
    guarded(life, "Close", [&] { closeAdapters(life.instruments); });
}

void engineeringAccessClick(Lifecycle& life, bool rightButton) {
    if (!rightButton) return;
    own(life).window.engineeringAccessVisible = true;
    life.view().controlsChanged();
}

bool engineeringPasswordMatches(const std::string& typed) {
    std::string upper = typed;
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper == kEngineeringPassword;
}

bool enterEngineeringPassword(Lifecycle& life, const std::string& typed) {
    own(life).window.engineeringAccessVisible = false;
    life.view().controlsChanged();
    if (!engineeringPasswordMatches(typed)) return false;
    life.view().engineeringTestRequested();
    return true;
}

} // namespace vx
