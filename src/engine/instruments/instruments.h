#pragma once

#include "engine/component.h"
#include "engine/instruments/synth_answers_state.h"
#include "link/front_panel.h"
#include "link/output_line.h"
#include "link/unit_session.h"

#include <memory>
#include <string>

namespace vx {

// What the instruments hold, written only by their own operations.
struct InstrumentsState {
    explicit InstrumentsState(Services services);

    FrontPanel panel;
    AdapterTransport transport;
    UnitSession link;
    SynthReplies replies;
    FrequencyControlState frequency;
    std::unique_ptr<WindowTimer> statusPollTimer; // 5000 ms
    // The engineering test window talks to the units itself: the status poll keeps out meanwhile.
    bool testWindowOpen = false;
};

// The synthesiser and Orvid units as the program sees them: the session with both, what their
// answers left, the frequency control's memory, the front panel lamps and the status poll's timer.
// Others read it through the const views below and change it through its operations.
struct Instruments : ComponentBase {
public:
    Instruments(Services services, TickClock& clock, ViewHandle& viewHandle);

    const FrontPanel& panel() const { return s_.panel; }
    const UnitSession& link() const { return s_.link; }
    const SynthReplies& replies() const { return s_.replies; }
    const FrequencyControlState& frequency() const { return s_.frequency; }
    bool testWindowOpen() const { return s_.testWindowOpen; }
    bool statusPollEnabled() const { return s_.statusPollTimer->enabled(); }

private:
    friend struct InstrumentsWrites;
    InstrumentsState s_;
};

// --- what the station wires at assembly
// Where the session's events go, and what the front panel's changes call.
void attachInstruments(Instruments& in, UnitSessionEvents* events,
                       std::function<void()> panelChanged);
// What the status timer runs.
void onStatusTimer(Instruments& in, std::function<void()> tick);

// --- the units' traffic as the run and the lifecycle use it
void sendSynthPacket(Instruments& in, const std::string& packet);
void sendOrvidPacket(Instruments& in, const std::string& packet);
void pollSynthAnswers(Instruments& in);
void pollOrvidAnswers(Instruments& in);
void delayUnits(Instruments& in, int count, bool keepResponsive);
void setOutputLine(Instruments& in, OutputLine line, bool set);
// The search for the units at start-up and "Re Connect".
void identifyUnits(Instruments& in);
// A link fault counted and shown (unit 0 the synthesiser, 1 the Orvid unit).
void reportLinkFault(Instruments& in, LinkFault code, int unit);
// Program close: every adapter let go.
void closeAdapters(Instruments& in);
// The status poll runs every 5 s while enabled.
void enableStatusPoll(Instruments& in, bool on);
// The run's phase and the date-time it began, carried by every traffic log line from now on.
void setTrafficPhase(Instruments& in, int phase);
void setTrafficRunStart(Instruments& in, double runStart);

// --- what the run and the lifecycle show through the instruments
void setLamp(Instruments& in, Lamp lamp, LampColour colour);
// Before a level request: the last reply forgotten, so that only a fresh one counts.
void forgetLevelReply(Instruments& in);

} // namespace vx
