#pragma once

#include "link/output_line.h"
#include "link/packet_framer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The synthesiser unit's command set: packets for what the engine asks of the unit, and the unit's
// answers decoded. The KX200 family and the KX300 differ in the frequency command, the drive
// command's layout, the level reply's layout and the AM line's polarity.
namespace vx {

// One drive command (command 0x41). The code says what the unit does with the rest.
struct DriveCommand {
    static constexpr uint8_t kLevelFirst = 0x80; // level to the target from a soft start
    static constexpr uint8_t kHold = 0x81;       // hold the drive given; all zero: RF output off
    static constexpr uint8_t kLevel = 0x82;      // level to the target from where the unit stands

    uint8_t code = 0;
    uint16_t drive = 0, spareWord = 0, target = 0;
    uint8_t range = 0, spareByte = 0;

    // Level to the probe count target: "80" at a run's first point, "82" at the later ones.
    static DriveCommand level(uint16_t target, bool firstPoint);
    // "82" starting from the drive value and range byte the unit reported.
    static DriveCommand levelFrom(uint16_t target, uint16_t drive, uint8_t range);
    static DriveCommand hold(uint16_t drive, uint16_t target, uint8_t range);
    static DriveCommand outputOff();
    // The dwell with the setup's modulation (0 None, 1 "1 Hz Pulse", 2 "20 Hz Pulse", 3 "200 Hz
    // Pulse", 4 "1 KHz AM"). closedLoop keeps the unit levelling (a normal test) instead of holding
    // the drive (a pre-scanned one).
    static DriveCommand dwell(int modulation, bool closedLoop, uint16_t drive, uint16_t target,
                              uint8_t range);
    static uint8_t dwellCode(int modulation, bool closedLoop);

    bool operator==(const DriveCommand&) const = default;
};

// What bounds a frequency setting apart from the unit itself.
struct TuningLimits {
    double minFrequency; // lowest frequency of the identified model, MHz
    double maxFrequency; // highest frequency of the cell
    double bandSplit;    // the cell's low/high band boundary
};

enum class TuningRefusal { None, TooHigh, TooLow };

struct LineLevel {
    OutputLine line;
    bool set;
    bool operator==(const LineLevel&) const = default;
};

// What putting the unit on a frequency takes: the output lines first, in order, then the packets,
// one delay unit apart. A refused frequency sends nothing.
struct Tuning {
    TuningRefusal refusal = TuningRefusal::None;
    // The KX300's refusal keeps the delay unit that closes a sent setting; the KX200 family's
    // returns at once.
    bool delayAfterRefusal = false;
    bool highBand = false; // band byte "FF"
    std::vector<LineLevel> lines;
    std::vector<std::string> packets;
    std::optional<uint16_t> frequencyWord; // KX200 family
};

struct SynthVersion {
    uint8_t major = 0, minor = 0;
};
struct LevelReply {
    uint16_t drive = 0;
    uint16_t fieldProbeCount = 0;
    std::optional<uint8_t> range; // KX300 only, 5 bits
};
// The status byte.
struct SynthStatus {
    bool eutFault = false;
    bool paFault = false;
    bool levelStateA = false; // bit 4
    bool levelStateB = false; // bit 5
    bool lowRange = false;    // bit 6: the range below the band split is in use
    bool highRange = false;   // bit 7: the range above it
};
struct BusyAnswer {
    uint8_t code = 0;
};
// The unit cannot set its drive to reach the target.
struct DriveLimitAnswer {};

// std::monostate: not an answer the program acts on.
using SynthAnswer = std::variant<std::monostate, ShortAnswer, SynthVersion, LevelReply, SynthStatus,
                                 BusyAnswer, DriveLimitAnswer>;

class SynthCommandSet {
public:
    virtual ~SynthCommandSet() = default;

    std::string versionRequest() const; // answered by 0xC0
    std::string statusRequest() const;  // answered by 0xC3
    // Answered by 0xC1; the AM form while "1 KHz AM" is on.
    std::string levelRequest(bool am) const;
    std::string initialise() const; // back to the power-on state, output off
    std::string remoteEnable() const;

    // The unit's synthesiser itself reaches f MHz (the cell's range is judged apart).
    virtual bool covers(double f) const = 0;
    virtual Tuning tune(double f, const TuningLimits& limits) const = 0;
    virtual std::string drive(const DriveCommand& c) const = 0;
    // The AM select line's level with "1 KHz AM" on (am) or off.
    virtual bool amLineSet(bool am) const = 0;
    // The unit reaches both sides of 1000 MHz on one output, so a single frequency brought below
    // 1000 MHz must be routed back to amplifier 1.
    virtual bool singleBelow1000NeedsFirstAmplifier() const = 0;

    // One complete packet from the unit; last is the index of its end byte.
    SynthAnswer decode(const uint8_t* p, int last) const;

protected:
    virtual std::optional<LevelReply> levelReply(const uint8_t* p, int last) const = 0;
};

class Kx200CommandSet final : public SynthCommandSet {
public:
    bool covers(double f) const override;
    Tuning tune(double f, const TuningLimits& limits) const override;
    std::string drive(const DriveCommand& c) const override;
    bool amLineSet(bool am) const override { return am; }
    bool singleBelow1000NeedsFirstAmplifier() const override { return false; }

protected:
    std::optional<LevelReply> levelReply(const uint8_t* p, int last) const override;
};

class Kx300CommandSet final : public SynthCommandSet {
public:
    // The synthesiser's own range, whatever the cell covers.
    static constexpr double kLowestFrequency = 3.0;
    static constexpr double kHighestFrequency = 3000.0;

    bool covers(double f) const override;
    Tuning tune(double f, const TuningLimits& limits) const override;
    std::string drive(const DriveCommand& c) const override;
    bool amLineSet(bool am) const override { return !am; }
    bool singleBelow1000NeedsFirstAmplifier() const override { return true; }

    // A PLL word carrying divider n.
    static uint32_t pllWord(long long n);

protected:
    std::optional<LevelReply> levelReply(const uint8_t* p, int last) const override;
};

// The command set of an identified model: 3 the KX300, otherwise the KX200 family.
const SynthCommandSet& synthCommandSet(uint8_t model);

} // namespace vx
