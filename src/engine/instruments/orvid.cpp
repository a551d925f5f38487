/*
 * Decodes the Orvid routing unit's packets and runs its request exchanges. handleOrvidAnswer
 * decodes the bytes with the Orvid command set and dispatches on the answer's variant type. A
 * version fills column 4 of the device grid and the About label. A mode answer can raise link
 * faults for unit 1. A status code goes to the diagnostics, and a short answer is logged with its
 * raw bytes. The request functions send through the unit session and then poll it for answers.
 */
#include "engine/instruments/orvid.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/instruments/instruments_writes.h"
#include "link/orvid_commands.h"
#include "link/packet_string.h"

#include <string>

namespace vx {

namespace {

void versionAnswer(Instruments& in, const OrvidVersion& v) {
    const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor);
    // The row is the unit's instance modulo the grid's row count: instance 5 with 4 rows writes
    // row 1.
    own(in).panel.deviceGrid[in.link().orvidInstance() % own(in).panel.deviceGrid.size()][4] =
        version;
    own(in).panel.aboutHardwareLabel = "Hardware Version " + version;
    in.view().controlsChanged();
}

void modeAnswer(Instruments& in, const OrvidMode& mode, bool testGoing) {
    // A manual-mode unit is always counted as a fault; the operator is warned as well only while a
    // test runs.
    if (!mode.automatic) {
        own(in).link.reportLinkFault(FaultOrvidManual, 1);
        if (testGoing) in.sv.op.message(MessageKind::Warning, "Stop Test and switch Orvid to Auto");
    }
    // Routing that differs from the selection the session last recorded is a range fault, whatever
    // the mode.
    if (mode.routing != in.link().amplifierSelection())
        own(in).link.reportLinkFault(FaultOrvidRange, 1);
}

} // namespace

void handleOrvidAnswer(Instruments& in, const uint8_t* p, int last, bool testGoing) {
    const OrvidAnswer answer = OrvidCommandSet::decode(p, last);
    if (std::holds_alternative<ShortAnswer>(answer))
        in.sv.diag.append("Short Orvid Answer : " + formatPacketString(p, last + 1));
    else if (auto* v = std::get_if<OrvidVersion>(&answer))
        versionAnswer(in, *v);
    else if (auto* mode = std::get_if<OrvidMode>(&answer))
        modeAnswer(in, *mode, testGoing);
    else if (auto* status = std::get_if<OrvidStatus>(&answer))
        in.sv.diag.setValue("Status", std::to_string(status->code));
}

void requestOrvidVersion(Instruments& in) {
    if (!in.link().orvidPresent()) return;
    own(in).link.sendOrvidPacket(OrvidCommandSet::versionRequest());
    own(in).link.pollOrvidAnswers();
}

void orvidStartupExchange(Instruments& in) {
    auto& link = own(in).link;
    // Each send is followed by a wait of 5 units before the poll, giving the unit time to answer.
    link.sendOrvidPacket(OrvidCommandSet::versionRequest());
    link.delayUnit(5, true);
    link.pollOrvidAnswers();
    // The unit may have been switched by hand or powered again since the last search: whatever
    // was selected before is not known to hold, so the disconnection is always sent.
    link.recordAmplifierSelection(0);
    selectAmplifier(in, Amplifier::None);
    link.delayUnit(5, true);
    // The mode request follows the disconnection, so the routing it reports is checked against the
    // selection just recorded as 0.
    link.sendOrvidPacket(OrvidCommandSet::modeRequest());
    link.delayUnit(5, true);
    link.pollOrvidAnswers();
}

} // namespace vx
