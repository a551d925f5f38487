/*
 * Handles the start-up exchange with the Orvid unit and its answers. At start-up the unit is asked
 * for its version, the amplifier selection is cleared and set to 1 through selectAmplifier, and
 * the unit is then asked for its mode. A delay and a poll for answers follow each request. Answers
 * are dispatched on byte 2. Each is checked for length before its bytes are read, and a short one
 * is logged to the diagnostics.
 */
#include "engine/orvid.h"

#include "engine/frequency_control.h"
#include "engine/station.h"
#include "link/packet_string.h"

#include <string>

namespace vx {

namespace {

constexpr const char* kVersionRequest = "01,03,20,00,04";
constexpr const char* kModeRequest = "01,03,21,00,04";

// last is the index of the last byte received, so byte needed exists only when last is at least
// needed. Example: a mode answer with last 5 has no byte 6 and is logged.
bool holds(const Station& st, const uint8_t* p, int last, int needed) {
    if (last >= needed) return true;
    st.sv.diag.append("Short Orvid Answer : " + formatPacketString(p, last + 1));
    return false;
}

void modeAnswer(Station& st, const uint8_t* p, int last) {
    if (!holds(st, p, last, 6)) return;
    // Bit 0 of byte 5 clear is reported as a manual fault, and the operator is warned only while a
    // run is not idle.
    if (!(p[5] & 0x01)) {
        st.link.reportLinkFault(FaultOrvidManual, 1);
        if (st.runState != RunIdle)
            st.sv.op.message(MessageKind::Warning, "Stop Test and switch Orvid to Auto");
    }
    // Byte 6 must equal the amplifier selection last made; any other value reports a range fault.
    if (p[6] != st.link.amplifierSelection) st.link.reportLinkFault(FaultOrvidRange, 1);
}

} // namespace

void handleProbeAnswer(Station& st, const uint8_t* p, int last) {
    // Byte 2 holds the answer code, so an answer that ends before it is dropped without a log.
    if (last < 2) return;
    switch (p[2]) {
    case 0xC0: {
        if (!holds(st, p, last, 6)) return;
        const std::string version = std::to_string(p[5]) + "." + std::to_string(p[6]);
        // The modulo keeps the row inside the device grid when the probe instance is at or past
        // its size.
        st.panel.deviceGrid[st.link.probeInstance % st.panel.deviceGrid.size()][4] = version;
        st.panel.aboutHardwareLabel = "Hardware Version " + version;
        st.panel.notify();
        break;
    }
    case 0xC1:
        modeAnswer(st, p, last);
        break;
    case 0xC4:
        if (holds(st, p, last, 3)) st.sv.diag.setValue("Status", std::to_string(p[3]));
        break;
    default:
        break;
    }
}

void orvidStartupExchange(Station& st) {
    auto& link = st.link;
    link.sendProbePacket(kVersionRequest);
    link.delayUnit(5, true);
    link.pollProbeAnswers();
    // The unit may have been switched by hand or powered again since the last search: whatever
    // was selected before is not known to hold, so the disconnection is always sent.
    link.amplifierSelection = 0;
    selectAmplifier(st, 1);
    link.delayUnit(5, true);
    link.sendProbePacket(kModeRequest);
    link.delayUnit(5, true);
    link.pollProbeAnswers();
}

} // namespace vx
