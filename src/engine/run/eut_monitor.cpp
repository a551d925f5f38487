/*
 * Turns the run's state into the panel lamps and the EUT prompt output line, and decides whether a
 * latched EUT fault ends the run. Without the synthesiser link only the hardware lamp shows, in
 * red; otherwise the state picks one of three lamp patterns. The pulse prompt is given once per
 * Record/Dwell stretch, and endEutPulse lowers it when the eutpulse timer fires.
 */
#include "engine/run/eut_monitor.h"

#include "engine/instruments/instruments.h"
#include "engine/instruments/synth_answers.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup.h"

namespace vx {

namespace {

// The line is written only when it changes, so a pass does not repeat the same port write.
void promptLine(Run& run, bool on) {
    // Compared with what the link reports as set, so a pass in an unchanged state sends nothing.
    if (on == run.instruments.link().outputLineSet(OutputLine::EutPrompt)) return;
    setOutputLine(run.instruments, OutputLine::EutPrompt, on);
}

// Every call sets all four lamps, on or off, so no lamp keeps a colour from an earlier state.
void statusLamps(Run& run, bool ready, bool running, bool settling, bool standby) {
    setLamp(run.instruments, LampReady, ready ? LampColour::Green : LampColour::Off);
    setLamp(run.instruments, LampRunning, running ? LampColour::Green : LampColour::Off);
    setLamp(run.instruments, LampSettling, settling ? LampColour::Blue : LampColour::Off);
    setLamp(run.instruments, LampStandby, standby ? LampColour::Green : LampColour::Off);
}

} // namespace

// The latch alone is not enough: the Halt status or either stop-on-fault setting (panel or values)
// must also hold.
bool eutFaultEndsRun(const Run& run) {
    return run.values().eutFaultLatch &&
           (run.setup.values().eutStatus == EutStatus::Halt || run.setup.panels().stopOnEutFault ||
            run.setup.values().stopOnEutFault);
}

void updateLampsAndPrompt(Run& run) {
    if (!run.instruments.link().synthPresent()) {
        setLamp(run.instruments, LampHardware, LampColour::Red);
        run.view().controlsChanged();
        return;
    }
    setLamp(run.instruments, LampHardware, LampColour::Off);
    // While acquiring, the EUT is not prompted, and outside single-frequency modes it is not shown
    // as modulated.
    const bool acquiring = run.setup.state().preScanAcquiring;
    switch (own(run).state) {
    case RunState::Idle:
    case RunState::End:
        statusLamps(run, true, false, false, true);
        setLamp(run.instruments, LampModulation, LampColour::Off);
        setLamp(run.instruments, LampPrompt, LampColour::Off);
        promptLine(run, false);
        break;
    case RunState::Start:
    case RunState::NextPoint:
    case RunState::Settle:
    case RunState::Relevel:
    case RunState::Measure:
        // Re-armed here so the next Record or Dwell gives a fresh pulse.
        own(run).pulseGiven = false;
        statusLamps(run, false, false, true, false);
        setLamp(run.instruments, LampModulation, LampColour::Off);
        setLamp(run.instruments, LampPrompt, LampColour::Off);
        promptLine(run, false);
        break;
    case RunState::Record:
    case RunState::Dwell: {
        statusLamps(run, false, true, false, false);
        const bool single = run.setup.mode() == TestMode::SingleFrequency ||
                            run.setup.mode() == TestMode::PreScanSingleFrequency;
        const bool modulated =
            run.setup.values().modulation != Modulation::None && (single || !acquiring);
        setLamp(run.instruments, LampModulation, modulated ? LampColour::Green : LampColour::Off);
        switch (run.setup.values().eutPrompt) {
        case EutPrompt::Pulse:
            // The line goes high once; the eutpulse timer later calls endEutPulse to lower it.
            if (!acquiring && !own(run).pulseGiven) {
                own(run).pulseGiven = true;
                promptLine(run, true);
                own(run).eutPulseTimer->setEnabled(true);
            }
            setLamp(run.instruments, LampPrompt, acquiring ? LampColour::Off : LampColour::Green);
            break;
        case EutPrompt::On:
            if (!acquiring) promptLine(run, true);
            setLamp(run.instruments, LampPrompt, acquiring ? LampColour::Off : LampColour::Green);
            break;
        default:
            promptLine(run, false);
            setLamp(run.instruments, LampPrompt, LampColour::Off);
            break;
        }
        break;
    }
    // Any other state leaves lamps and line as they were.
    default:
        break;
    }
    run.view().controlsChanged();
}

// Writes the line directly and stops the timer, so each pulse ends once.
void endEutPulse(Run& run) {
    setOutputLine(run.instruments, OutputLine::EutPrompt, false);
    own(run).eutPulseTimer->setEnabled(false);
}

} // namespace vx
