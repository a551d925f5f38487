#pragma once

#include "link/front_panel.h"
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

// Bytes read from a unit and not yet framed.
struct ReceiveRing {
    std::array<uint8_t, 256> bytes{};
    uint8_t writeIndex = 0;
    uint8_t readIndex = 0;
};

// What the link needs from the layers above it: the run state for log prefixes, and the answer
// handlers of the synthesiser and Orvid units.
struct LinkHost {
    std::function<int()> runState;               // RunState, for the "Ph" prefix
    std::function<double()> runStartTime;        // date-time the current run began (0 before any)
    std::function<bool()> testWindowOpen;        // engineering test window open
    std::function<void(const uint8_t*, int)> synthAnswer; // packet bytes, highest index
    std::function<void(const uint8_t*, int)> probeAnswer;
    std::function<void()> refreshControls;       // buttons and menus after a fault
    std::function<void(const std::string&)> testWindowMemo; // raw blocks while the test window is open
    std::function<void()> orvidStartupExchange;  // run by identifyUnits when an Orvid unit is found
    std::function<void()> synthStartupDone;      // lamps refresh and output off after identification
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
    int32_t probeHandle = 0;
    bool synthPresent = false;
    bool probePresent = false;
    uint8_t synthInstance = 0;
    uint8_t probeInstance = 0;
    uint8_t synthModel = 2; // 2 KX200 family, 3 KX300
    std::string unitName = "Veltrix3";
    std::string appTitle;
    float minFrequency = 19.97f;
    float auxStartFrequency = 20;
    uint32_t outputShadow = 0;
    std::array<uint8_t, 20> outputLines{};
    ReceiveRing synthRing, probeRing;
    std::string synthAssembler, probeAssembler;
    uint8_t faultCount = 1;
    bool faultFlag = false;
    uint32_t timeFactor = 1000;
    // 0 none, 1 amplifiers disconnected, 2 amplifier 1, 3 amplifier 2; an Orvid fault resets it.
    uint8_t amplifierSelection = 0;

    void identifyUnits();
    void sendSynthPacket(const std::string& packet);
    void sendProbePacket(const std::string& packet);
    void pollSynthAnswers();
    void pollProbeAnswers();
    void resetSynthReceive();
    void setOutputLine(int line);
    void clearOutputLine(int line);
    void reportLinkFault(LinkFault code, int unit);
    void delayUnit(int count, bool keepResponsive);
    std::string trafficPrefix() const;
    void closeAll();

    static std::string makeAppTitle(const std::string& unitName);

private:
    AdapterLibrary& lib_;
    TimeSource& time_;
    Operator& op_;
    Diagnostics& diag_;
    FrontPanel& panel_;
};

// Parses a packet string ("01,03,20,00,04") into at most 64 bytes; the number of pairs read.
int parsePacketString(const std::string& text, uint8_t* data, int capacity = 64);
// Formats bytes as a packet string: two upper-case hexadecimal digits separated by commas.
std::string formatPacketString(const uint8_t* data, int count);

} // namespace vx
