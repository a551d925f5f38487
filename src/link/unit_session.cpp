/*
 * Works out which USB adapter is which unit and runs the traffic between them. An adapter's
 * identity is its input lines masked with 0xFC and looked up in kIdentTable. classifyAdapter fills
 * the Details grid row, records the synthesiser or Orvid handle and sets the model, name and
 * frequencies. identifyUnits and searchAllInstances run that over a range of instances, then start
 * the synthesiser. Packets go out through the transport, and framed answers come back through the
 * events. Every failed write or serial read goes through reportLinkFault, which counts link faults
 * and decides when the synthesiser is treated as absent.
 */
#include "link/unit_session.h"

#include "link/orvid_commands.h"
#include "link/packet_string.h"

namespace vx {

namespace {

constexpr uint32_t kIdentDirection = 0xFFFFF; // all 20 lines inputs while identifying
constexpr uint32_t kSynthDirection = 0xF00FC; // lines 2..7 and 16..19 inputs
// Instances 0 to 20 inclusive are tried, so 21 opens at most.
constexpr int kLastInstance = 20;

// Synth and Probe set a found flag and take a link handle; Auxiliary only gets its name and
// serial; NameOnly gets its name and no serial read.
enum class UnitRole { Synth, Probe, Auxiliary, NameOnly, Unknown };

struct IdentRow {
    uint32_t ident;
    const char* name;
    UnitRole role;
    // Passed as the unit to reportLinkFault: 0 and 1 warn the operator, while 2 and 3 only refresh
    // the panel.
    int serialUnit; // unit selector for a failed serial read
};

// The masked ident keeps bits 2 to 7, so each entry is a multiple of 4; four idents share the "Pre
// Selector" name.
const IdentRow kIdentTable[] = {
    {0, "KX200", UnitRole::Synth, 0},
    {4, "KX100", UnitRole::Synth, 0},
    {8, "Orvid", UnitRole::Probe, 1},
    {12, "Pre Selector", UnitRole::Auxiliary, 3},
    {16, "Fieldwright", UnitRole::Auxiliary, 2},
    {20, "QS300", UnitRole::Auxiliary, 2},
    {24, "Pre Selector", UnitRole::Auxiliary, 3},
    {28, "Pre Selector", UnitRole::Auxiliary, 3},
    {32, "Pre Selector", UnitRole::Auxiliary, 3},
    {36, "KX300", UnitRole::Synth, 0},
    {40, "Dorna-46", UnitRole::NameOnly, 0},
    {44, "QS102/300", UnitRole::Auxiliary, 2},
};

// A linear scan returning the first matching row; nullptr for an ident the table lacks.
const IdentRow* findIdent(uint32_t ident) {
    for (const auto& row : kIdentTable)
        if (row.ident == ident) return &row;
    return nullptr;
}

} // namespace

// Gives the empty string for FaultNone and for any value outside the enum.
const char* linkFaultText(LinkFault code) {
    switch (code) {
    case FaultNone:
        return "";
    case FaultSerialNumber:
        return "Serial Number Not Found.";
    case FaultWrite:
        return "Write Error.";
    case FaultConfiguration:
        return "Configuration Error.";
    case FaultRead:
        return "Read Error.";
    case FaultClosing:
        return "Closing Error.";
    case FaultI2cWrite:
        return "I2C Write Error.";
    case FaultI2cRead:
        return "I2C Read Error.";
    case FaultOrvidRange:
        return "Orvid Range Error.";
    case FaultOrvidManual:
        return "Orvid Set to Manual Mode.";
    case FaultControlLimits:
        return "Control out of Limits.";
    }
    return "";
}

UnitSession::UnitSession(AdapterTransport& transport, Operator& op, Diagnostics& diag,
                         FrontPanel& panel)
    : transport_(transport), op_(op), diag_(diag), panel_(panel),
      appTitle_(makeAppTitle("Veltrix3")) {}

std::string UnitSession::makeAppTitle(const std::string& name) {
    return "Halvorn Vuvezeriziv Ltd - " + name + " v" + kSoftwareVersion;
}

void UnitSession::startValues() {
    // The count starts at 1, not 0, so the first counted fault makes it 2 (see reportLinkFault).
    faultCount_ = 1;
    transport_.resetTimeFactor();
    synthModel_ = 2;
    unitName_ = "Veltrix3";
    minFrequency_ = 19.97f;
    faultFlag_ = false;
}

// --- identification

void UnitSession::classifyAdapter(int n, int32_t handle, uint32_t ident, bool& synthFound,
                                  bool& orvidFound) {
    auto& row = panel_.deviceGrid[size_t(n)];
    const IdentRow* kind = findIdent(ident);
    // An unlisted ident reads its serial only for the message; the row's name stays empty and
    // neither found flag changes.
    if (!kind) {
        const Result<std::string> serial = transport_.readSerial(handle);
        op_.message(MessageKind::Plain,
                    "Unknown USB Device Found. Halvorn Ident = " + std::to_string(ident) +
                        " Serial ID " + serial.valueOr(""));
        return;
    }
    row[2] = kind->name;
    if (kind->role == UnitRole::NameOnly) return;
    const Result<std::string> serial = transport_.readSerial(handle);
    if (serial) row[3] = serial.value();
    switch (kind->role) {
    case UnitRole::Synth:
        synthFound = true;
        // The Orvid handle already assigned is passed back unchanged, so finding the units in
        // either order keeps both handles; the Probe case mirrors this.
        transport_.assignUnits(handle, transport_.orvidHandle());
        synthInstance_ = uint8_t(n);
        // Ident 36 is the KX300 row: model 3, which selects Kx300CommandSet, with the 20 MHz
        // starting frequency.
        if (ident == 36) {
            unitName_ = "Veltrix3";
            synthModel_ = 3;
            minFrequency_ = 19.97f;
            auxStartFrequency_ = 20;
        } else {
            if (ident == 0) synthModel_ = 2;
            unitName_ = ident == 0 ? "KX200" : "KX100";
            minFrequency_ = 29.97f;
            auxStartFrequency_ = 30;
        }
        break;
    case UnitRole::Probe:
        orvidFound = true;
        transport_.assignUnits(transport_.synthHandle(), handle);
        orvidInstance_ = uint8_t(n);
        orvidPresent_ = true;
        break;
    default:
        break;
    }
    // Reported only after the role is recorded, so a unit whose serial can't be read still counts
    // as found.
    if (!serial) reportLinkFault(FaultSerialNumber, kind->serialUnit);
}

void UnitSession::identifyUnits() {
    // A library may refuse a second open of an adapter, so the last search's handles go first.
    transport_.closeAll();
    transport_.forgetOutputShadow();
    // Clears both handles, so classifyAdapter passes 0 for a unit this search has not yet found.
    transport_.assignUnits(0, 0);
    bool synthFound = false, orvidFound = false;

    for (int n = 0; n <= kLastInstance; ++n) {
        const Result<int32_t> opened = transport_.openInstance(n);
        if (!opened) continue;
        const int32_t handle = opened.value();
        auto& row = panel_.deviceGrid[size_t(n)];
        row = {std::to_string(n), std::to_string(handle), "", "", ""};
        ignoreFailure(transport_.configureLines(handle, kIdentDirection)); // the read tells
        if (const Result<uint32_t> lines = transport_.readLines(handle))
            classifyAdapter(n, handle, lines.value() & 0xFC, synthFound, orvidFound);
        panel_.notify();
        transport_.delayUnit(5, true);
    }
    // Adapters with no link role are not used again until the next search.
    transport_.closeAllBut(synthFound, orvidFound);

    // Built after the loop, so the title names the synthesiser classified last.
    appTitle_ = makeAppTitle(unitName_);

    // Overwrites any earlier presence, so an Orvid unit missing from this search becomes absent.
    orvidPresent_ = orvidFound;
    if (orvidFound) events_->orvidFound();

    if (synthFound) {
        // The synthesiser handle is switched from the all-input direction used while identifying;
        // a failure is only shown, and the start goes ahead.
        if (!transport_.configureLines(transport_.synthHandle(), kSynthDirection))
            op_.message(MessageKind::Plain, "RF I/O Error");
        startSynthesiser();
        events_->synthStarted();
    } else {
        // With a synthesiser found, synthPresent_ is instead set inside startSynthesiser.
        synthPresent_ = false;
        panel_.lamps[LampHardware] = LampColour::Red;
    }

    if (!synthPresent_ || !orvidPresent_) panel_.reconnectVisible = true;
    panel_.notify();
}

// Order matters: initialise, a 5-unit pause, then the version request, whose 0xC0 answer reaches
// the events through the poll; only then is the unit present and put in remote mode.
void UnitSession::startSynthesiser() {
    const SynthCommandSet& commands = synthCommands();
    sendSynthPacket(commands.initialise());
    transport_.delayUnit(5, true);
    sendSynthPacket(commands.versionRequest());
    pollSynthAnswers();
    synthPresent_ = true;
    sendSynthPacket(commands.remoteEnable());
}

// Unlike identifyUnits, adapters are configured with the synthesiser direction, the output shadow
// is kept, no found events fire and synthPresent_ is left alone.
UnitSession::ServiceSearch
UnitSession::searchAllInstances(int delayTicks, const std::function<void(int)>& showInstance) {
    // The handles of the last search are closed: whatever this one finds replaces them.
    transport_.closeAll();
    transport_.assignUnits(0, 0);
    ServiceSearch found;
    for (int n = 0; n <= kLastServiceInstance; ++n) {
        if (showInstance) showInstance(n);
        auto& row = panel_.deviceGrid[size_t(n)];
        const Result<int32_t> opened = transport_.openInstance(n);
        if (!opened) {
            // Instances that don't open lose whatever row an earlier search left.
            row = {};
        } else {
            const int32_t handle = opened.value();
            row = {std::to_string(n), std::to_string(handle), "", "", ""};
            if (transport_.configureLines(handle, kSynthDirection)) {
                if (const Result<uint32_t> lines = transport_.readLines(handle)) {
                    const uint32_t ident = lines.value() & 0xFC;
                    const IdentRow* kind = findIdent(ident);
                    // Other idents are left unclassified, so their row shows only instance and
                    // handle.
                    if (kind && (kind->role == UnitRole::Synth || kind->role == UnitRole::Probe))
                        classifyAdapter(n, handle, ident, found.synthFound, found.orvidFound);
                }
            }
        }
        panel_.notify();
        transport_.delayUnit(delayTicks, true);
    }
    transport_.closeAllBut(found.synthFound, found.orvidFound);
    orvidPresent_ = found.orvidFound;
    return found;
}

void UnitSession::startFoundSynthesiser(bool found) {
    synthPresent_ = false;
    if (!found) return;
    startSynthesiser();
    appTitle_ = makeAppTitle(unitName_);
}

// --- packets out

bool UnitSession::write(UnitAdapter adapter, const std::string& packet, int unit) {
    // Refused text is logged and nothing is sent; a short write counts a fault but still returns
    // true, so the caller treats the packet as sent.
    const Result<PacketBytes> bytes = packetBytes(packet);
    if (!bytes) {
        transport_.logRefusedPacket(bytes.reason(), packet);
        return false;
    }
    if (!transport_.writePacket(adapter, bytes.value())) reportLinkFault(FaultI2cWrite, unit);
    return true;
}

void UnitSession::sendSynthPacket(const std::string& packet) {
    transport_.logSynthPacket(packet);
    // The one-unit pause follows every accepted packet, so back-to-back packets are spaced even
    // after a short write.
    if (write(UnitAdapter::Synth, packet, 0)) transport_.delayUnit(1, true);
}

void UnitSession::sendOrvidPacket(const std::string& packet) {
    write(UnitAdapter::Orvid, packet, 1);
}

Result<> UnitSession::writeRawPacket(int32_t handle, const std::string& packet, int unit) {
    const Result<PacketBytes> bytes = packetBytes(packet);
    if (!bytes) return Failure{bytes.reason()};
    if (!transport_.writePacket(handle, bytes.value())) reportLinkFault(FaultI2cWrite, unit);
    return {};
}

// --- answers in

void UnitSession::pollSynthAnswers() {
    // The block event fires before the read result is checked, so listeners see every block,
    // failed reads included.
    try {
        const Result<int> read = transport_.receiveBlock(UnitAdapter::Synth);
        events_->synthBlockRead(transport_.lastBlock());
        if (!read) {
            panel_.warnLabel = "Veltrix I2C Error";
            panel_.warnLabelVisible = true;
            panel_.notify();
            return;
        }
        // One "Buffer Full" diagnostic line for each count the read reports.
        for (int i = 0; i < read.value(); ++i) diag_.append("Buffer Full");
        // Drains every framed packet; each one delivered hides the I2C warning again.
        while (const auto packet = transport_.nextPacket(UnitAdapter::Synth)) {
            events_->synthAnswer(*packet);
            panel_.warnLabelVisible = false;
            panel_.notify();
        }
    } catch (...) {
        diag_.append(" here is an Veltrix i2c error");
    }
}

void UnitSession::pollOrvidAnswers() {
    try {
        // Unlike the synthesiser poll, no block event; overflow goes to the operator rather than
        // diagnostics.
        const Result<int> read = transport_.receiveBlock(UnitAdapter::Orvid);
        if (!read) {
            panel_.warnLabel = "Orvid I2C Error";
            panel_.warnLabelVisible = true;
            panel_.notify();
            return;
        }
        for (int i = 0; i < read.value(); ++i) op_.message(MessageKind::Plain, "Orvid Buffer Full");
        while (const auto packet = transport_.nextPacket(UnitAdapter::Orvid)) {
            events_->orvidAnswer(*packet);
            panel_.warnLabelVisible = false;
            panel_.notify();
        }
    } catch (...) {
        diag_.append(" here is a Orvid i2c error");
    }
}

// --- output lines

void UnitSession::writeLine(OutputLine line, bool set) {
    // Any failed output line write is a fault of the synthesiser, unit 0.
    if (!transport_.setOutputLine(line, set)) reportLinkFault(FaultWrite, 0);
}

void UnitSession::setOutputLine(OutputLine line) {
    writeLine(line, true);
}

void UnitSession::clearOutputLine(OutputLine line) {
    writeLine(line, false);
}

// --- faults

void UnitSession::reportLinkFault(LinkFault code, int unit) {
    // Trace from startValues' count of 1: the first fault raises it to 2 and warns "#2"; the
    // second raises it to 3, and unit 0 then drops the synthesiser silently; later faults stop at
    // 4 and drop it in this branch, whichever unit reported them.
    if (faultCount_ > 3) {
        synthPresent_ = false;
        panel_.reconnectVisible = true;
    } else {
        ++faultCount_;
    }
    std::string text = linkFaultText(code);
    faultFlag_ = true;
    if (unit == 0) {
        text = "Veltrix3 Fault : " + text;
        panel_.lamps[LampHardware] = LampColour::Red;
        if (faultCount_ >= 3) {
            synthPresent_ = false;
            // Given up without a word, so the way back has to be on show.
            panel_.reconnectVisible = true;
            panel_.notify();
        } else {
            panel_.notify();
            op_.message(MessageKind::Warning, text + " #" + std::to_string(faultCount_));
        }
    } else if (unit == 1) {
        text = "Orvid Fault : " + text;
        // An Orvid fault forgets the amplifier routing, so it reads as 0, none.
        amplifierSelection_ = 0;
        panel_.notify();
        op_.message(MessageKind::Warning, text);
    } else {
        // Serial selectors 2 and 3 only refresh the panel, but the count and fault flag have
        // already changed.
        panel_.notify();
    }
    events_->linkFaultReported();
}

} // namespace vx
