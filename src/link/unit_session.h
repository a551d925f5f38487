#pragma once

#include "link/adapter_transport.h"
#include "link/front_panel.h"
#include "link/output_line.h"
#include "link/synth_commands.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vx {

constexpr const char* kSoftwareVersion = "2.80g";

enum LinkFault : uint8_t {
    FaultNone = 0,
    FaultSerialNumber = 1,
    FaultWrite = 2,
    FaultConfiguration = 3,
    FaultRead = 4,
    FaultClosing = 5,
    FaultI2cWrite = 6,
    FaultI2cRead = 7,
    FaultOrvidRange = 8,
    FaultOrvidManual = 9,
    FaultControlLimits = 10,
};
const char* linkFaultText(LinkFault code);

// What the session tells the layers above as it happens. Every event has a default that does
// nothing, so a listener overrides only what it acts on.
class UnitSessionEvents {
public:
    virtual ~UnitSessionEvents() = default;
    // One complete packet from a unit, framed from the block just read.
    virtual void synthAnswer(const FramedPacket&) {}
    virtual void orvidAnswer(const FramedPacket&) {}
    // Every 64-byte block read from the synthesiser, whole or short, as it came.
    virtual void synthBlockRead(const std::array<uint8_t, 64>&) {}
    // The search found an Orvid unit: its start-up exchange is due.
    virtual void orvidFound() {}
    // The search found the synthesiser unit and started it.
    virtual void synthStarted() {}
    // A link fault was counted and shown: what may be done now has changed.
    virtual void linkFaultReported() {}
};

// The units on the link: which adapter is which unit and which synthesiser model, the
// application title that follows from it, the link faults counted and shown (the operator's
// message, the hardware lamp, "Re Connect"), and the exchanges that start the units. Beneath it the
// transport carries the bytes; above it the events say what happened.
class UnitSession {
public:
    UnitSession(AdapterTransport& transport, Operator& op, Diagnostics& diag, FrontPanel& panel);

    void setEvents(UnitSessionEvents* events) { events_ = events ? events : &nobody_; }

    // --- identity
    bool synthPresent() const { return synthPresent_; }
    bool orvidPresent() const { return orvidPresent_; }
    uint8_t synthInstance() const { return synthInstance_; }
    uint8_t orvidInstance() const { return orvidInstance_; }
    uint8_t synthModel() const { return synthModel_; } // 2 KX200 family, 3 KX300
    const std::string& unitName() const { return unitName_; }
    const std::string& appTitle() const { return appTitle_; }
    float minFrequency() const { return minFrequency_; }
    float auxStartFrequency() const { return auxStartFrequency_; }
    // The identified model's command set.
    const SynthCommandSet& synthCommands() const { return synthCommandSet(synthModel_); }
    static std::string makeAppTitle(const std::string& unitName);

    // --- faults
    uint8_t faultCount() const { return faultCount_; }
    // A link fault stands since the last clearFault.
    bool faultRaised() const { return faultFlag_; }
    void clearFault() { faultFlag_ = false; }
    // Counts the fault and shows it: unit 0 the synthesiser, 1 the Orvid unit.
    void reportLinkFault(LinkFault code, int unit);

    // --- amplifier routing as last asked of the Orvid unit
    // 0 none, 1 amplifiers disconnected, 2 amplifier 1, 3 amplifier 2; an Orvid fault resets it.
    uint8_t amplifierSelection() const { return amplifierSelection_; }
    void recordAmplifierSelection(uint8_t selection) { amplifierSelection_ = selection; }

    // Program load: the values before any unit has been searched for.
    void startValues();
    // The search over instances 0 to 20 and the units' start.
    void identifyUnits();
    // The wider adapter search of the engineering window: instances 0 to kLastServiceInstance,
    // each shown to showInstance first and followed by delayUnit(delayTicks, true). Only
    // synthesiser and Orvid adapters are classified; the Details grid lists every adapter found
    // and forgets the instances where none is. Then the Orvid unit is present as found; the
    // synthesiser is started by startFoundSynthesiser.
    struct ServiceSearch {
        bool synthFound = false;
        bool orvidFound = false;
    };
    ServiceSearch searchAllInstances(int delayTicks, const std::function<void(int)>& showInstance);
    static constexpr int kLastServiceInstance = 127;
    // After the wider search: the synthesiser unit found is started and names the title; without
    // one the synthesiser is absent.
    void startFoundSynthesiser(bool found);

    // --- traffic
    void sendSynthPacket(const std::string& packet);
    void sendOrvidPacket(const std::string& packet);
    void pollSynthAnswers();
    void pollOrvidAnswers();
    void resetSynthReceive() { transport_.resetSynthReceive(); }
    void setOutputLine(OutputLine line);
    void clearOutputLine(OutputLine line);
    bool outputLineSet(OutputLine line) const { return transport_.outputLineSet(line); }
    void delayUnit(int count, bool keepResponsive) { transport_.delayUnit(count, keepResponsive); }
    void setTrafficContext(const TrafficContext& context) { transport_.setTrafficContext(context); }
    void closeAll() { transport_.closeAll(); }
    // The bytes, handles, lines and log prefix as the transport holds them.
    const AdapterTransport& transport() const { return transport_; }

    // --- the engineering test window's own access, beside the traffic above
    int readRawBlock(int32_t handle, uint8_t (&data)[64]) {
        return transport_.readRawBlock(handle, data);
    }
    // A packet string a person typed, without a traffic log line. Text the parser refuses is not
    // sent: a failure saying why. A short write is a link fault of unit (0 the synthesiser, 1 the
    // Orvid unit) and still counts as sent.
    [[nodiscard]] Result<> writeRawPacket(int32_t handle, const std::string& packet, int unit);
    [[nodiscard]] Result<uint32_t> readInputLines(int32_t handle) {
        return transport_.readLines(handle);
    }

private:
    void startSynthesiser();
    void classifyAdapter(int instance, int32_t handle, uint32_t ident, bool& synthFound,
                         bool& orvidFound);
    void writeLine(OutputLine line, bool set);
    // Writes the packet; false when the text was refused. A short write is a link fault of unit.
    bool write(UnitAdapter adapter, const std::string& packet, int unit);

    AdapterTransport& transport_;
    Operator& op_;
    Diagnostics& diag_;
    FrontPanel& panel_;
    UnitSessionEvents nobody_;
    UnitSessionEvents* events_ = &nobody_;

    bool synthPresent_ = false;
    bool orvidPresent_ = false;
    uint8_t synthInstance_ = 0;
    uint8_t orvidInstance_ = 0;
    uint8_t synthModel_ = 2;
    std::string unitName_ = "Veltrix3";
    std::string appTitle_;
    float minFrequency_ = 19.97f;
    float auxStartFrequency_ = 20;
    uint8_t faultCount_ = 1;
    bool faultFlag_ = false;
    uint8_t amplifierSelection_ = 0;
};

} // namespace vx
