/*
 * Carries out the instruments' operations as free functions. Each reaches the private
 * InstrumentsState through own() and passes the call to the unit session, the status poll timer,
 * the front panel or the synthesiser replies. attachInstruments and onStatusTimer give the session
 * its event target, the panel its change callback and the timer its action. The traffic functions
 * pass straight through to the session. The two traffic-context setters copy the transport's
 * current context, change one field and write the whole context back.
 */
#include "engine/instruments/instruments.h"
#include "engine/instruments/instruments_writes.h"

namespace vx {

// Members are built in declaration order, so the panel and the transport already exist when the
// session is given them. The timer is created with a 5000 ms interval.
InstrumentsState::InstrumentsState(Services services)
    : transport(services.adapters, services.time, services.diag),
      link(transport, services.op, services.diag, panel),
      statusPollTimer(services.time.createTimer("statustimer", 5000, false)) {}

Instruments::Instruments(Services services, TickClock& clock, ViewHandle& viewHandle)
    : ComponentBase(services, clock, viewHandle), s_(services) {}

void attachInstruments(Instruments& in, UnitSessionEvents* events,
                       std::function<void()> panelChanged) {
    own(in).link.setEvents(events);
    own(in).panel.changed = std::move(panelChanged);
}

void onStatusTimer(Instruments& in, std::function<void()> tick) {
    own(in).statusPollTimer->onTimeout(std::move(tick));
}

void sendSynthPacket(Instruments& in, const std::string& packet) {
    own(in).link.sendSynthPacket(packet);
}

void sendOrvidPacket(Instruments& in, const std::string& packet) {
    own(in).link.sendOrvidPacket(packet);
}

void pollSynthAnswers(Instruments& in) {
    own(in).link.pollSynthAnswers();
}

void pollOrvidAnswers(Instruments& in) {
    own(in).link.pollOrvidAnswers();
}

void delayUnits(Instruments& in, int count, bool keepResponsive) {
    own(in).link.delayUnit(count, keepResponsive);
}

// A single entry for both directions: true goes to setOutputLine and false to clearOutputLine.
void setOutputLine(Instruments& in, OutputLine line, bool set) {
    if (set)
        own(in).link.setOutputLine(line);
    else
        own(in).link.clearOutputLine(line);
}

void identifyUnits(Instruments& in) {
    own(in).link.identifyUnits();
}

void reportLinkFault(Instruments& in, LinkFault code, int unit) {
    own(in).link.reportLinkFault(code, unit);
}

void closeAdapters(Instruments& in) {
    own(in).link.closeAll();
}

void enableStatusPoll(Instruments& in, bool on) {
    own(in).statusPollTimer->setEnabled(on);
}

void setTrafficPhase(Instruments& in, int phase) {
    // The context is copied from the transport first, so the run start already in it survives
    // while only the phase changes.
    TrafficContext context = in.link().transport().trafficContext();
    context.phase = phase;
    own(in).link.setTrafficContext(context);
}

// The same copy-change-write keeps the phase already set while the run start changes.
void setTrafficRunStart(Instruments& in, double runStart) {
    TrafficContext context = in.link().transport().trafficContext();
    context.runStart = runStart;
    own(in).link.setTrafficContext(context);
}

// The lamp's enum value is used directly as the index into the panel's lamp array.
void setLamp(Instruments& in, Lamp lamp, LampColour colour) {
    own(in).panel.lamps[size_t(lamp)] = colour;
}

// levelReply sets levelReplyArrived again only for a reply decoded after this call. The count and
// drive value go to zero so an older reading is not mistaken for the new one.
void forgetLevelReply(Instruments& in) {
    auto& r = own(in).replies;
    r.fieldProbeCount = 0;
    r.driveValue = 0;
    r.levelReplyArrived = false;
}

} // namespace vx
