#include "engine/instruments/engineering_access.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "link/orvid_commands.h"

namespace vx {

void setTestWindowOpen(Instruments& in, bool open) {
    in.testWindowOpen = open;
}

void searchAllAdapters(Instruments& in, int delayTicks,
                       const std::function<void(int instance)>& showInstance) {
    AdapterLink& link = in.link;
    const AdapterLink::ServiceSearch found = link.searchAllInstances(delayTicks, showInstance);

    link.orvidPresent = found.orvidFound;
    if (found.orvidFound) {
        link.sendOrvidPacket(OrvidCommandSet::versionRequest());
        link.pollOrvidAnswers();
        selectAmplifier(in, Amplifier::First);
    }

    link.synthPresent = false;
    if (found.synthFound) {
        const SynthCommandSet& commands = link.synthCommands();
        link.sendSynthPacket(commands.initialise());
        link.delayUnit(5, true);
        link.sendSynthPacket(commands.versionRequest());
        link.pollSynthAnswers();
        link.synthPresent = true;
        link.appTitle = AdapterLink::makeAppTitle(link.unitName);
        link.sendSynthPacket(commands.remoteEnable());
    }
    // The status poll runs only while a synthesiser unit is there to answer it.
    in.statustimer->setEnabled(link.synthPresent);
    if (!link.synthPresent || !link.orvidPresent) in.panel.reconnectVisible = true;
    in.panel.notify();
}

} // namespace vx
