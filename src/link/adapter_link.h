#pragma once

#include "link/front_panel.h"
#include "link/output_line.h"
#include "link/packet_framer.h"
#include "link/packet_string.h"
#include "link/synth_commands.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/time_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

constexpr const char* kSoftwareVersion = "2.80g";
constexpr uint8_t kUnitSlaveAddress = 154;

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

// What the link needs from the layers above it: the run state for log prefixes, and the answer
// handlers of the synthesiser and Orvid units.
struct LinkHost {
    std::function<int()> runState;        // RunState, for the "Ph" prefix
    std::function<double()> runStartTime; // date-time the current run began (0 before any)
    std::function<bool()> testWindowOpen; // engineering test window open
    std::function<void(const uint8_t*, int)> synthAnswer; // packet bytes, highest index (L + 1)
    std::function<void(const uint8_t*, int)> orvidAnswer;
    std::function<void()> refreshControls; // buttons and menus after a fault
    std::function<void(const std::string&)>
        testWindowMemo;                         // raw blocks while the test window is open
    std::function<void()> orvidStartupExchange; // run by identifyUnits when an Orvid unit is found
    std::function<void()> synthStartupDone;     // lamps refresh and output off after identification
};

// The instrument link: finds the adapters, identifies the units, carries all packet traffic with
// them, drives the synthesiser adapter's output lines, reports link faults, and provides the short
// delay of the program.
class AdapterLink {
public:
    AdapterLink(AdapterLibrary& lib, TimeSource& time, Operator& op, Diagnostics& diag,
                FrontPanel& panel);

    LinkHost host;

    // Identification results and link state.
    int32_t synthHandle = 0;
    int32_t orvidHandle = 0;
    bool synthPresent = false;
    bool orvidPresent = false;
    uint8_t synthInstance = 0;
    uint8_t orvidInstance = 0;
    uint8_t synthModel = 2; // 2 KX200 family, 3 KX300
    std::string unitName = "Veltrix3";
    std::string appTitle;
    float minFrequency = 19.97f;
    float auxStartFrequency = 20;
    uint32_t outputShadow = 0;
    std::array<uint8_t, 20> outputLines{};
    ReceiveRing synthRing, orvidRing;
    std::string synthAssembler, orvidAssembler;
    uint8_t faultCount = 1;
    bool faultFlag = false;
    uint32_t timeFactor = 1000;
    // 0 none, 1 amplifiers disconnected, 2 amplifier 1, 3 amplifier 2; an Orvid fault resets it.
    uint8_t amplifierSelection = 0;

    void identifyUnits();
    // The identified model's command set.
    const SynthCommandSet& synthCommands() const { return synthCommandSet(synthModel); }
    void sendSynthPacket(const std::string& packet);
    void sendOrvidPacket(const std::string& packet);
    void pollSynthAnswers();
    void pollOrvidAnswers();
    void resetSynthReceive();
    void setOutputLine(OutputLine line);
    void clearOutputLine(OutputLine line);
    bool outputLineSet(OutputLine line) const;
    void reportLinkFault(LinkFault code, int unit);
    // Each pass waits 43.2 ms (5e-7 day) on the steady clock, letting events run when asked.
    void delayUnit(int count, bool keepResponsive);
    std::string trafficPrefix() const;
    void closeAll();

    // The engineering test window's own access to the units, beside the traffic above.
    // One raw read of a 64-byte block from an adapter; the number of bytes read.
    int readRawBlock(int32_t handle, uint8_t (&data)[64]);
    // Writes a packet string a person typed, as sendSynthPacket parses it, without a traffic log
    // line. Text the parser refuses is not sent: false, with error saying why. A short write is a
    // link fault of unit (0 the synthesiser, 1 the Orvid unit).
    bool writeRawPacket(int32_t handle, const std::string& packet, int unit, std::string& error);
    // The adapter's 20 I/O line levels.
    bool readInputLines(int32_t handle, uint32_t& levels);
    // The wider adapter search of the engineering window: instances 0 to kLastServiceInstance,
    // each shown to showInstance first and followed by delayUnit(delayTicks, true). Only
    // synthesiser and Orvid adapters are classified; the Details grid lists every adapter found
    // and forgets the instances where none is. The units' exchanges are left to the caller.
    struct ServiceSearch {
        bool synthFound = false;
        bool orvidFound = false;
    };
    ServiceSearch searchAllInstances(int delayTicks, const std::function<void(int)>& showInstance);
    static constexpr int kLastServiceInstance = 127;

    static std::string makeAppTitle(const std::string& unitName);
    // The millisecond clock first reads past 43.2 ms after 44 ms.
    static constexpr int64_t kDelayPassMs = 44;

private:
    bool writePacket(int32_t handle, const std::string& packet, int unit, std::string& error);
    void closeHandlesWithoutRole(bool synthFound, bool orvidFound);
    void classifyAdapter(int instance, int32_t handle, uint32_t ident, bool& synthFound,
                         bool& probeFound);
    std::string readSerial(int32_t handle, bool& ok);
    void closeHandle(int32_t handle);

    AdapterLibrary& lib_;
    TimeSource& time_;
    Operator& op_;
    Diagnostics& diag_;
    FrontPanel& panel_;
    // Handles this link holds open; closed before a new search and at program close.
    std::vector<int32_t> openHandles_;
};

} // namespace vx
