#include "engine/run/eut_monitor.h"

#include "engine/station.h"

namespace vx {

namespace {

constexpr uint8_t kEutHalt = 1;
constexpr uint8_t kPromptPulse = 1, kPromptOn = 2;

// The line is written only when it changes, so a pass does not repeat the same port write.
void promptLine(Station& st, bool on) {
    if (on == st.instruments.link.outputLineSet(OutputLine::EutPrompt)) return;
    if (on)
        st.instruments.link.setOutputLine(OutputLine::EutPrompt);
    else
        st.instruments.link.clearOutputLine(OutputLine::EutPrompt);
}

void statusLamps(Station& st, bool ready, bool running, bool settling, bool standby) {
    auto& l = st.instruments.panel.lamps;
    l[LampReady] = ready ? LampColour::Green : LampColour::Off;
    l[LampRunning] = running ? LampColour::Green : LampColour::Off;
    l[LampSettling] = settling ? LampColour::Blue : LampColour::Off;
    l[LampStandby] = standby ? LampColour::Green : LampColour::Off;
}

} // namespace

bool eutFaultEndsRun(const Station& st) {
    return st.instruments.replies.eutFaultLatch &&
           (st.setup.values.eutStatus == kEutHalt || st.setup.panels.CheckBox1 ||
            st.setup.values.stopOnEutFault);
}

void updateLampsAndPrompt(Station& st) {
    auto& l = st.instruments.panel.lamps;
    if (!st.instruments.link.synthPresent) {
        l[LampHardware] = LampColour::Red;
        st.view().controlsChanged();
        return;
    }
    l[LampHardware] = LampColour::Off;
    const bool acquiring = st.setup.state.preScanAcquiring;
    switch (st.run.state) {
    case RunState::Idle:
    case RunState::End:
        statusLamps(st, true, false, false, true);
        l[LampModulation] = LampColour::Off;
        l[LampPrompt] = LampColour::Off;
        promptLine(st, false);
        break;
    case RunState::Start:
    case RunState::NextPoint:
    case RunState::Settle:
    case RunState::Relevel:
    case RunState::Measure:
        st.run.pulseGiven = false;
        statusLamps(st, false, false, true, false);
        l[LampModulation] = LampColour::Off;
        l[LampPrompt] = LampColour::Off;
        promptLine(st, false);
        break;
    case RunState::Record:
    case RunState::Dwell: {
        statusLamps(st, false, true, false, false);
        const bool single = st.setup.mode == TestMode::SingleFrequency ||
                            st.setup.mode == TestMode::PreScanSingleFrequency;
        const bool modulated = st.setup.values.modulation != 0 && (single || !acquiring);
        l[LampModulation] = modulated ? LampColour::Green : LampColour::Off;
        switch (st.setup.values.eutPrompt) {
        case kPromptPulse:
            if (!acquiring && !st.run.pulseGiven) {
                st.run.pulseGiven = true;
                promptLine(st, true);
                st.run.eutpulse->setEnabled(true);
            }
            l[LampPrompt] = acquiring ? LampColour::Off : LampColour::Green;
            break;
        case kPromptOn:
            if (!acquiring) promptLine(st, true);
            l[LampPrompt] = acquiring ? LampColour::Off : LampColour::Green;
            break;
        default:
            promptLine(st, false);
            l[LampPrompt] = LampColour::Off;
            break;
        }
        break;
    }
    default:
        break;
    }
    st.view().controlsChanged();
}

void endEutPulse(Station& st) {
    st.instruments.link.clearOutputLine(OutputLine::EutPrompt);
    st.run.eutpulse->setEnabled(false);
}

} // namespace vx
