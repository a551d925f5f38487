#include "engine/instruments/orvid.h"

#include "engine/instruments/frequency_control.h"
#include "engine/station.h"
#include "link/orvid_commands.h"
#include "link/packet_string.h"

#include <string>

namespace vx {

namespace {

void versionAnswer(Station& st, const OrvidVersion& v) {
    const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor);
    st.instruments.panel
        .deviceGrid[st.instruments.link.probeInstance % st.instruments.panel.deviceGrid.size()][4] =
        version;
    st.instruments.panel.aboutHardwareLabel = "Hardware Version " + version;
    st.view().controlsChanged();
}

void modeAnswer(Station& st, const OrvidMode& mode) {
    if (!mode.automatic) {
        st.instruments.link.reportLinkFault(FaultOrvidManual, 1);
        if (st.run.state != RunState::Idle)
            st.sv.op.message(MessageKind::Warning, "Stop Test and switch Orvid to Auto");
    }
    if (mode.routing != st.instruments.link.amplifierSelection)
        st.instruments.link.reportLinkFault(FaultOrvidRange, 1);
}

} // namespace

void handleProbeAnswer(Station& st, const uint8_t* p, int last) {
    const OrvidAnswer answer = OrvidCommandSet::decode(p, last);
    if (std::holds_alternative<ShortAnswer>(answer))
        st.sv.diag.append("Short Orvid Answer : " + formatPacketString(p, last + 1));
    else if (auto* v = std::get_if<OrvidVersion>(&answer))
        versionAnswer(st, *v);
    else if (auto* mode = std::get_if<OrvidMode>(&answer))
        modeAnswer(st, *mode);
    else if (auto* status = std::get_if<OrvidStatus>(&answer))
        st.sv.diag.setValue("Status", std::to_string(status->code));
}

void requestOrvidVersion(Station& st) {
    if (!st.instruments.link.probePresent) return;
    st.instruments.link.sendProbePacket(OrvidCommandSet::versionRequest());
    st.instruments.link.pollProbeAnswers();
}

void orvidStartupExchange(Station& st) {
    auto& link = st.instruments.link;
    link.sendProbePacket(OrvidCommandSet::versionRequest());
    link.delayUnit(5, true);
    link.pollProbeAnswers();
    // The unit may have been switched by hand or powered again since the last search: whatever
    // was selected before is not known to hold, so the disconnection is always sent.
    link.amplifierSelection = 0;
    selectAmplifier(st, 1);
    link.delayUnit(5, true);
    link.sendProbePacket(OrvidCommandSet::modeRequest());
    link.delayUnit(5, true);
    link.pollProbeAnswers();
}

} // namespace vx
