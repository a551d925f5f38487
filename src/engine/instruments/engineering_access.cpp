/*
 * Hands the engineering test window's raw block reads, typed packet writes and input-line queries
 * straight to the owned unit session, and records whether that window is open. The wider search
 * runs the session's search over every instance, then talks to whatever units it found and updates
 * the status poll and the "Re Connect" flag to match.
 */
#include "engine/instruments/engineering_access.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/instruments/instruments_writes.h"
#include "link/orvid_commands.h"

namespace vx {

int readRawBlock(Instruments& in, int32_t handle, uint8_t (&data)[64]) {
    return own(in).link.readRawBlock(handle, data);
}

Result<> writeRawPacket(Instruments& in, int32_t handle, const std::string& packet, int unit) {
    return own(in).link.writeRawPacket(handle, packet, unit);
}

Result<uint32_t> readInputLines(Instruments& in, int32_t handle) {
    return own(in).link.readInputLines(handle);
}

void setTestWindowOpen(Instruments& in, bool open) {
    own(in).testWindowOpen = open;
}

void searchAllAdapters(Instruments& in, int delayTicks,
                       const std::function<void(int instance)>& showInstance) {
    UnitSession& link = own(in).link;
    const UnitSession::ServiceSearch found = link.searchAllInstances(delayTicks, showInstance);

    // The version answer is polled before routing, so it is read before selectAmplifier sends its
    // own packets.
    if (found.orvidFound) {
        link.sendOrvidPacket(OrvidCommandSet::versionRequest());
        link.pollOrvidAnswers();
        selectAmplifier(in, Amplifier::First);
    }

    link.startFoundSynthesiser(found.synthFound);
    // The status poll runs only while a synthesiser unit is there to answer it.
    own(in).statusPollTimer->setEnabled(link.synthPresent());
    // Either unit missing is enough to show "Re Connect"; finding only one of them still leaves it
    // visible.
    if (!link.synthPresent() || !link.orvidPresent()) own(in).panel.reconnectVisible = true;
    own(in).panel.notify();
}

} // namespace vx
