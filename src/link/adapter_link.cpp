/*
 * Drives the USB adapters through the adapter library. A search opens instances 0 to 20 and
 * classifies each adapter by its input lines, masked with 0xFC, against the ident table. It keeps
 * the synthesiser and probe handles and closes the rest. Packets go out as text packet strings
 * turned into I2C writes. Answers come back as fixed-size I2C reads that are fed into per-unit
 * rings and framed into packets for the host callbacks. Output lines are written from a shadow
 * word. Link faults are counted, and the synthesiser is given up after its third. identifyUnits
 * must run before any send, poll or output-line call, because the handles are 0 until then.
 */
#include "link/adapter_link.h"

#include "platform/formats.h"

#include <cstring>
#include <exception>

namespace vx {

namespace {

constexpr const char* kDeviceName = "UsbI2cIo";
constexpr uint32_t kIdentDirection = 0xFFFFF; // all 20 lines inputs while identifying
constexpr uint32_t kSynthDirection = 0xF00FC; // lines 2..7 and 16..19 inputs
// Bytes read per poll: 64 from the synthesiser, 16 from the probe.
constexpr int kSynthBlock = 64;
constexpr int kProbeBlock = 16;
// Instances 0 to 20 inclusive, 21 tries. deviceGrid is indexed by the instance, so it needs at
// least 21 rows.
constexpr int kLastInstance = 20;

// Synth and Probe roles take the link handles. Auxiliary gets only a name and a serial, and
// NameOnly only a name.
enum class UnitRole { Synth, Probe, Auxiliary, NameOnly, Unknown };

struct IdentRow {
    uint32_t ident;
    const char* name;
    UnitRole role;
    // Passed to reportLinkFault as its unit: 0 takes the synthesiser path, 1 the probe path, and 2
    // or 3 only notify the panel.
    int serialUnit; // unit selector for a failed serial read
};

// Every ident is a multiple of four, matching the 0xFC mask on the read. Several idents share a
// name.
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

// Linear search that returns the first matching row, or null for an ident not listed.
const IdentRow* findIdent(uint32_t ident) {
    for (const auto& row : kIdentTable)
        if (row.ident == ident) return &row;
    return nullptr;
}

} // namespace

// FaultNone, and any value outside the switch, give empty text.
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

AdapterLink::AdapterLink(AdapterLibrary& lib, TimeSource& time, Operator& op, Diagnostics& diag,
                         FrontPanel& panel)
    : appTitle(makeAppTitle("Veltrix3")), lib_(lib), time_(time), op_(op), diag_(diag),
      panel_(panel) {}

std::string AdapterLink::makeAppTitle(const std::string& name) {
    return "Halvorn Vuvezeriziv Ltd - " + name + " v" + kSoftwareVersion;
}

std::string AdapterLink::trafficPrefix() const {
    // Prefix "Ph<state> <elapsed>". Missing host hooks count as state 0 and start 0, and a start
    // in the future clamps elapsed to 0.
    const int state = host.runState ? host.runState() : 0;
    const double start = host.runStartTime ? host.runStartTime() : 0.0;
    double elapsed = time_.nowDateTime() - start;
    if (elapsed < 0) elapsed = 0;
    return "Ph" + std::to_string(state) + " " + fmt::trafficTime(elapsed);
}

// --- identification

void AdapterLink::closeHandle(int32_t handle) {
    lib_.closeDeviceInstance(handle);
    // Changes openHandles_, which is why callers loop over a copy when closing handles.
    std::erase(openHandles_, handle);
}

std::string AdapterLink::readSerial(int32_t handle, bool& ok) {
    // One byte longer than the library's buffer, zeroed, with the last byte forced to zero. At
    // most nine characters up to the first zero are kept.
    char buffer[kSerialIdBufferSize + 1] = {};
    ok = lib_.getSerialId(handle, buffer);
    if (!ok) return {};
    buffer[kSerialIdBufferSize] = 0;
    return std::string(buffer, strnlen(buffer, 9));
}

void AdapterLink::classifyAdapter(int n, int32_t handle, uint32_t ident, bool& synthFound,
                                  bool& probeFound) {
    auto& row = panel_.deviceGrid[size_t(n)];
    const IdentRow* kind = findIdent(ident);
    bool ok = true;
    // An unlisted ident only produces a message. Its serial shows empty if the read failed, its
    // name column stays blank, and it takes no role.
    if (!kind) {
        std::string serial = readSerial(handle, ok);
        op_.message(MessageKind::Plain, "Unknown USB Device Found. Halvorn Ident = " +
                                            std::to_string(ident) + " Serial ID " + serial);
        return;
    }
    row[2] = kind->name;
    // Returns before the serial read, so a name-only unit never raises a serial fault.
    if (kind->role == UnitRole::NameOnly) return;
    std::string serial = readSerial(handle, ok);
    if (ok) row[3] = serial;
    switch (kind->role) {
    case UnitRole::Synth:
        synthFound = true;
        synthHandle = handle;
        synthInstance = uint8_t(n);
        // Ident 36 selects model 3 and the lower frequency floor. The other synthesisers get 29.97
        // and an auxiliary start of 30.
        if (ident == 36) {
            unitName = "Veltrix3";
            synthModel = 3;
            minFrequency = 19.97f;
            auxStartFrequency = 20;
        } else {
            if (ident == 0) synthModel = 2;
            unitName = ident == 0 ? "KX200" : "KX100";
            minFrequency = 29.97f;
            auxStartFrequency = 30;
        }
        break;
    case UnitRole::Probe:
        probeFound = true;
        orvidHandle = handle;
        orvidInstance = uint8_t(n);
        orvidPresent = true;
        break;
    default:
        break;
    }
    // The fault comes after the handle is taken, so a unit whose serial cannot be read is still
    // used.
    if (!ok) reportLinkFault(FaultSerialNumber, kind->serialUnit);
}

void AdapterLink::identifyUnits() {
    // A library may refuse a second open of an adapter, so the last search's handles go first.
    for (int32_t h : std::vector<int32_t>(openHandles_)) closeHandle(h);
    // The shadow and both handles are cleared before searching, so a failed search leaves no
    // handle from the previous one.
    outputShadow = 0;
    synthHandle = 0;
    orvidHandle = 0;
    bool synthFound = false, probeFound = false;

    for (int n = 0; n <= kLastInstance; ++n) {
        const int32_t handle = lib_.openDeviceInstance(kDeviceName, uint8_t(n));
        if (handle < 0) continue;
        openHandles_.push_back(handle);
        auto& row = panel_.deviceGrid[size_t(n)];
        // Columns are instance, handle, name, serial and version. The version is filled in later
        // from the synthesiser's version answer.
        row = {std::to_string(n), std::to_string(handle), "", "", ""};
        lib_.configIoPorts(handle, kIdentDirection);
        uint32_t value = 0;
        if (lib_.readIoPorts(handle, &value))
            classifyAdapter(n, handle, value & 0xFC, synthFound, probeFound);
        panel_.notify();
        delayUnit(5, true);
    }
    // With two adapters of one role, the later one overwrote the handle, so only the later one
    // survives here.
    closeHandlesWithoutRole(synthFound, probeFound);

    // unitName is kept from an earlier search when no synthesiser is found now.
    appTitle = makeAppTitle(unitName);

    if (probeFound) {
        orvidPresent = true;
        if (host.orvidStartupExchange) host.orvidStartupExchange();
    } else {
        orvidPresent = false;
    }

    if (synthFound) {
        // Start-up order: set the line directions, initialise, wait, request the version, then
        // read, so the version answer reaches the host before the unit is marked present. Remote
        // enable and the start-up hook come last.
        if (!lib_.configIoPorts(synthHandle, kSynthDirection))
            op_.message(MessageKind::Plain, "RF I/O Error");
        const SynthCommandSet& commands = synthCommands();
        sendSynthPacket(commands.initialise());
        delayUnit(5, true);
        sendSynthPacket(commands.versionRequest());
        pollSynthAnswers();
        synthPresent = true;
        sendSynthPacket(commands.remoteEnable());
        if (host.synthStartupDone) host.synthStartupDone();
    } else {
        synthPresent = false;
        panel_.lamps[LampHardware] = LampColour::Red;
    }

    // The reconnect control is only ever shown here, never hidden.
    if (!synthPresent || !orvidPresent) panel_.reconnectVisible = true;
    panel_.notify();
}

void AdapterLink::closeHandlesWithoutRole(bool synthFound, bool orvidFound) {
    // Adapters with no link role are not used again until the next search.
    for (int32_t h : std::vector<int32_t>(openHandles_))
        if (!(synthFound && h == synthHandle) && !(orvidFound && h == orvidHandle)) closeHandle(h);
}

AdapterLink::ServiceSearch
AdapterLink::searchAllInstances(int delayTicks, const std::function<void(int)>& showInstance) {
    // Unlike identifyUnits, this search keeps outputShadow. It reads with the synthesiser
    // directions, and only Synth and Probe rows are classified, so auxiliary adapters stay unnamed
    // and are closed.
    for (int32_t h : std::vector<int32_t>(openHandles_)) closeHandle(h);
    // The handles of the last search are closed: whatever this one finds replaces them.
    synthHandle = 0;
    orvidHandle = 0;
    ServiceSearch found;
    for (int n = 0; n <= kLastServiceInstance; ++n) {
        // Called before each open, so a caller can show progress per instance.
        if (showInstance) showInstance(n);
        auto& row = panel_.deviceGrid[size_t(n)];
        const int32_t handle = lib_.openDeviceInstance(kDeviceName, uint8_t(n));
        if (handle < 0) {
            row = {};
        } else {
            openHandles_.push_back(handle);
            row = {std::to_string(n), std::to_string(handle), "", "", ""};
            uint32_t value = 0;
            if (lib_.configIoPorts(handle, kSynthDirection) && lib_.readIoPorts(handle, &value)) {
                const IdentRow* kind = findIdent(value & 0xFC);
                if (kind && (kind->role == UnitRole::Synth || kind->role == UnitRole::Probe))
                    classifyAdapter(n, handle, value & 0xFC, found.synthFound, found.orvidFound);
            }
        }
        panel_.notify();
        delayUnit(delayTicks, true);
    }
    closeHandlesWithoutRole(found.synthFound, found.orvidFound);
    return found;
}

void AdapterLink::closeAll() {
    for (int32_t h : std::vector<int32_t>(openHandles_)) closeHandle(h);
}

// --- packets out

bool AdapterLink::writePacket(int32_t handle, const std::string& packet, int unit,
                              std::string& error) {
    I2cTransaction t;
    // Bytes past the parsed count are 0x01. A packet that will not parse returns false, with the
    // parser's error text.
    std::memset(t.data, 0x01, sizeof t.data);
    const int count = parsePacketString(packet, t.data, 64, &error);
    if (count < 0) return false;
    t.type = 0;
    t.slaveAddress = kUnitSlaveAddress;
    t.memoryAddress = 0;
    t.count = uint16_t(count);
    // A short write raises a link fault for the unit but still returns true, so the sender treats
    // the packet as sent.
    if (lib_.writeI2c(handle, &t) != count) reportLinkFault(FaultI2cWrite, unit);
    return true;
}

void AdapterLink::sendSynthPacket(const std::string& packet) {
    // Every synthesiser packet is logged before the write. A written packet is followed by one
    // delay pass.
    diag_.append(trafficPrefix() + packet);
    diag_.setValue("TX String", packet);
    std::string error;
    if (writePacket(synthHandle, packet, 0, error))
        delayUnit(1, true);
    else
        diag_.append("Packet Not Sent : " + error + " : " + packet);
}

void AdapterLink::sendOrvidPacket(const std::string& packet) {
    // Probe packets are neither logged nor followed by a delay.
    std::string error;
    if (!writePacket(orvidHandle, packet, 1, error))
        diag_.append("Packet Not Sent : " + error + " : " + packet);
}

bool AdapterLink::writeRawPacket(int32_t handle, const std::string& packet, int unit,
                                 std::string& error) {
    return writePacket(handle, packet, unit, error);
}

int AdapterLink::readRawBlock(int32_t handle, uint8_t (&data)[64]) {
    I2cTransaction t;
    t.count = sizeof data;
    const int n = lib_.readI2c(handle, &t);
    // All 64 bytes are copied whatever the library returned. The caller gets the count to judge
    // them by.
    std::memcpy(data, t.data, sizeof data);
    return n;
}

bool AdapterLink::readInputLines(int32_t handle, uint32_t& levels) {
    return lib_.readIoPorts(handle, &levels);
}

// --- answers in

void AdapterLink::pollSynthAnswers() {
    try {
        I2cTransaction t;
        t.count = kSynthBlock;
        const int n = lib_.readI2c(synthHandle, &t);
        // While the test window is open, every read is shown as two 32-byte lines, even a short
        // one.
        if (host.testWindowOpen && host.testWindowOpen() && host.testWindowMemo) {
            host.testWindowMemo(formatRawBytes(t.data, 32));
            host.testWindowMemo(formatRawBytes(t.data + 32, 32));
        }
        // A short read shows the warning and frames nothing. Bytes already in the ring stay there
        // for the next poll.
        if (n != kSynthBlock) {
            panel_.warnLabel = "Veltrix I2C Error";
            panel_.warnLabelVisible = true;
            panel_.notify();
            return;
        }
        for (int i = 0; i < kSynthBlock; ++i)
            if (!synthRing.put(t.data[i])) diag_.append("Buffer Full");
        FrameHandlers handlers;
        handlers.packet = [this](const uint8_t* p, int last) {
            if (host.synthAnswer) host.synthAnswer(p, last);
            // Any complete packet hides the I2C warning shown by an earlier short read.
            panel_.warnLabelVisible = false;
            panel_.notify();
        };
        handlers.invalid = [this](const std::string& a) {
            // The contents are raw bytes; the log is text, so they are shown as a packet string.
            diag_.append(trafficPrefix() + "Invalid Packet");
            diag_.append(
                trafficPrefix() +
                formatPacketString(reinterpret_cast<const uint8_t*>(a.data()), int(a.size())));
        };
        // The ring and the assembler persist between polls, so a packet split over two reads is
        // completed on the later one.
        framePackets(synthRing, synthAssembler, kSynthPacketLimit, handlers);
    } catch (...) {
        // Any exception during the poll is logged and ends it.
        diag_.append(" here is an Veltrix i2c error");
    }
}

void AdapterLink::pollOrvidAnswers() {
    try {
        I2cTransaction t;
        t.count = kProbeBlock;
        const int n = lib_.readI2c(orvidHandle, &t);
        if (n != kProbeBlock) {
            panel_.warnLabel = "Orvid I2C Error";
            panel_.warnLabelVisible = true;
            panel_.notify();
            return;
        }
        for (int i = 0; i < kProbeBlock; ++i)
            if (!orvidRing.put(t.data[i])) op_.message(MessageKind::Plain, "Orvid Buffer Full");
        FrameHandlers handlers;
        handlers.packet = [this](const uint8_t* p, int last) {
            if (host.orvidAnswer) host.orvidAnswer(p, last);
            panel_.warnLabelVisible = false;
            panel_.notify();
        };
        framePackets(orvidRing, orvidAssembler, kProbePacketLimit, handlers);
    } catch (...) {
        diag_.append(" here is a Orvid i2c error");
    }
}

void AdapterLink::resetSynthReceive() {
    // Both are cleared, so a partial packet cannot join the next answer.
    synthRing.clear();
    synthAssembler.clear();
}

// --- output lines

void AdapterLink::setOutputLine(OutputLine line) {
    const unsigned k = unsigned(line);
    if (k > 19) return;
    outputShadow |= 1u << k;
    // The shadow changes before the write, so on failure it holds the new bit while outputLines
    // does not.
    if (lib_.writeIoPorts(synthHandle, outputShadow, 0xFFFFFFFF))
        outputLines[k] = 1;
    else
        reportLinkFault(FaultWrite, 0);
}

void AdapterLink::clearOutputLine(OutputLine line) {
    const unsigned k = unsigned(line);
    if (k > 19) return;
    outputShadow &= ~(1u << k);
    if (lib_.writeIoPorts(synthHandle, outputShadow, 0xFFFFFFFF))
        outputLines[k] = 0;
    else
        reportLinkFault(FaultWrite, 0);
}

bool AdapterLink::outputLineSet(OutputLine line) const {
    const unsigned k = unsigned(line);
    // Reads the shadow, not outputLines.
    return k <= 19 && (outputShadow >> k & 1u);
}

// --- faults

void AdapterLink::reportLinkFault(LinkFault code, int unit) {
    // The count rises to 3 and stops there. At 3, unit 0 gives up: faults one and two warn as #1
    // and #2, and the third fault sets the count to 3 and drops the synthesiser without a message.
    if (faultCount > 3) {
        synthPresent = false;
        panel_.reconnectVisible = true;
    } else {
        ++faultCount;
    }
    std::string text = linkFaultText(code);
    faultFlag = true;
    if (unit == 0) {
        text = "Veltrix3 Fault : " + text;
        panel_.lamps[LampHardware] = LampColour::Red;
        if (faultCount >= 3) {
            synthPresent = false;
            // Given up without a word, so the way back has to be on show.
            panel_.reconnectVisible = true;
            panel_.notify();
        } else {
            panel_.notify();
            op_.message(MessageKind::Warning, text + " #" + std::to_string(faultCount));
        }
    } else if (unit == 1) {
        text = "Orvid Fault : " + text;
        // Every probe fault clears the amplifier selection and warns the operator.
        amplifierSelection = 0;
        panel_.notify();
        op_.message(MessageKind::Warning, text);
    } else {
        panel_.notify();
    }
    // The controls are refreshed after every fault, whichever unit raised it.
    if (host.refreshControls) host.refreshControls();
}

// --- delay

void AdapterLink::delayUnit(int count, bool keepResponsive) {
    try {
        uint32_t iterations = 0;
        for (int pass = 0; pass < count; ++pass) {
            // The steady clock, not the local date-time: a clock change must not stretch a wait.
            const int64_t deadline = time_.nowMs() + kDelayPassMs;
            iterations = 0;
            // Each pass waits until its deadline, but makes at most timeFactor + 1 waits.
            while (time_.nowMs() < deadline && iterations <= timeFactor) {
                ++iterations;
                time_.waitUntil(deadline, keepResponsive);
            }
        }
        // A pass cut short by the bound means the clock stalled or the waits kept returning
        // early: allow more waits per pass from now on.
        if (iterations > timeFactor) timeFactor += 10000;
    } catch (...) {
        // An exception is logged and ends the whole delay.
        diag_.append("delay error");
    }
}

} // namespace vx
