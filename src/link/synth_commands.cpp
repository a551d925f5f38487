/*
 * Builds the synthesiser's packets as packet strings and decodes its answers for two models behind
 * SynthCommandSet. The KX200 family and the KX300 differ in how a frequency becomes tuning packets
 * and output-line levels, in the drive packet's layout, and in where a level reply keeps its
 * words. DriveCommand values carry the fields both drive layouts draw from. Requests shared by
 * both models go through framePacket with a single argument byte, and decode hands only the level
 * reply to the model.
 */
#include "link/synth_commands.h"

#include "link/packet_string.h"
#include "platform/formats.h"

#include <cmath>

namespace vx {

namespace {

constexpr uint8_t kVersionRequest = 0x20;
constexpr uint8_t kLevelRequest = 0x21;
constexpr uint8_t kStatusRequest = 0x22;
constexpr uint8_t kInitialise = 0x31;
constexpr uint8_t kRemote = 0x3E;
constexpr uint8_t kRemoteEnable = 0xA5;
constexpr uint8_t kKx200Frequency = 0x40;
constexpr uint8_t kDrive = 0x41;
constexpr uint8_t kKx300Frequency = 0x43;
constexpr uint8_t kKx300Band = 0x44;

constexpr uint8_t kVersionAnswer = 0xC0;
constexpr uint8_t kLevelReply = 0xC1;
constexpr uint8_t kStatusAnswer = 0xC3;
constexpr uint8_t kBusyAnswer = 0xC4;
constexpr uint8_t kDriveLimitAnswer = 0xD0;

constexpr double kMixingTop = 1000; // MHz: the KX200 family mixes up to here, and the band is high
constexpr double kKx200MiddleTop = 1500;
constexpr double kKx200MixingOffset = 1300;

// The KX300's fixed words of the PLL pair, and the bit that puts its VCO in the upper range.
constexpr uint32_t kKx300FixedLow = 0x018031;
constexpr uint32_t kKx300FixedHigh = 0x21CE41;
constexpr uint32_t kVcoHigh = 0x200000;

uint8_t bandByte(bool highBand) {
    return highBand ? 0xFF : 0x00;
}

// The upper byte of the low 16 bits. The low byte is written beside it as a plain uint8_t cast.
uint8_t high(uint32_t v) {
    return uint8_t(v >> 8);
}

// The frequency step of the KX200 family: 128 x the reference divisor, the divisor as the unit's
// firmware has it, a 32-bit float.
double kx200Step() {
    // As a float, 10 / 5000 is not exactly 0.002, so the step is 128 times that float value, close
    // to 0.256.
    const float divisor = 10.0f / 5000.0f;
    return 128.0 * double(divisor);
}

// Quotient kept as a 32-bit float, then rounded halves to even.
uint16_t kx200Word(double x) {
    // Example: f = 500 MHz is computed from 1800, and 1800 / 0.256 is about 7031.25, giving 7031.
    return uint16_t(fmt::roundEven(double(float(x / kx200Step()))));
}

// Rounded in extended precision, halves to even.
long long nearestExtended(long double x) {
    // nearbyintl follows the current rounding mode, which by default is to nearest with ties to
    // even.
    return static_cast<long long>(std::nearbyintl(x));
}

} // namespace

// --- drive commands

DriveCommand DriveCommand::level(uint16_t target, bool firstPoint) {
    // firstPoint picks kLevelFirst over kLevel. Only the target is filled, and drive and range
    // stay zero.
    return {firstPoint ? kLevelFirst : kLevel, 0, 0, target, 0, 0};
}

DriveCommand DriveCommand::levelFrom(uint16_t target, uint16_t drive, uint8_t range) {
    return {kLevel, drive, 0, target, range, 0};
}

DriveCommand DriveCommand::hold(uint16_t drive, uint16_t target, uint8_t range) {
    return {kHold, drive, 0, target, range, 0};
}

DriveCommand DriveCommand::outputOff() {
    return {kHold, 0, 0, 0, 0, 0};
}

// Modulation values outside 0 to 5 give code 0x00, and closed loop sets bit 0 on whatever code was
// chosen.
uint8_t DriveCommand::dwellCode(int modulation, bool closedLoop) {
    // The high nibble selects the modulation; AM is the unmodulated code with the AM line at its
    // "on" level.
    static const uint8_t codes[] = {0x82, 0x42, 0x22, 0x12, 0x82, 0x82};
    uint8_t code = modulation >= 0 && modulation <= 5 ? codes[modulation] : 0x00;
    if (closedLoop) code |= 0x01;
    return code;
}

DriveCommand DriveCommand::dwell(int modulation, bool closedLoop, uint16_t drive, uint16_t target,
                                 uint8_t range) {
    return {dwellCode(modulation, closedLoop), drive, 0, target, range, 0};
}

// --- what both models share

std::string SynthCommandSet::versionRequest() const {
    return framePacket(kVersionRequest, {0x00});
}

std::string SynthCommandSet::statusRequest() const {
    return framePacket(kStatusRequest, {0x00});
}

std::string SynthCommandSet::levelRequest(bool am) const {
    return framePacket(kLevelRequest, {uint8_t(am ? 0x01 : 0x00)});
}

std::string SynthCommandSet::initialise() const {
    return framePacket(kInitialise, {0x00});
}

std::string SynthCommandSet::remoteEnable() const {
    return framePacket(kRemote, {kRemoteEnable});
}

SynthAnswer SynthCommandSet::decode(const uint8_t* p, int last) const {
    // A packet too short for a command byte, or an unknown code, gives monostate. A known code
    // without its fields gives ShortAnswer.
    if (last < 2) return std::monostate{};
    switch (p[2]) {
    case kVersionAnswer:
        if (last < 7) return ShortAnswer{};
        return SynthVersion{p[6], p[7]};
    case kLevelReply:
        // The level reply's layout depends on the model, so its length check lives in levelReply.
        if (auto reply = levelReply(p, last)) return *reply;
        return ShortAnswer{};
    case kStatusAnswer: {
        if (last < 6) return ShortAnswer{};
        const uint8_t s = p[6];
        // Bits 2 and 3 of the status byte are not read.
        return SynthStatus{bool(s & 0x01), bool(s & 0x02), bool(s & 0x10),
                           bool(s & 0x20), bool(s & 0x40), bool(s & 0x80)};
    }
    case kBusyAnswer:
        if (last < 3) return ShortAnswer{};
        return BusyAnswer{p[3]};
    case kDriveLimitAnswer:
        // Carries no fields, so no length check is made.
        return DriveLimitAnswer{};
    default:
        return std::monostate{};
    }
}

// --- KX200 family

bool Kx200CommandSet::covers(double) const {
    return true; // the cell file bounds the KX200 family
}

Tuning Kx200CommandSet::tune(double f, const TuningLimits& limits) const {
    Tuning t;
    // highBand is worked out before the range checks, so a refused Tuning still reports it. Either
    // the cell file's split or 1000 MHz sets it.
    t.highBand = f >= limits.bandSplit || f >= kMixingTop;
    if (f > limits.maxFrequency) {
        t.refusal = TuningRefusal::TooHigh;
        return t;
    }
    if (f < limits.minFrequency) {
        t.refusal = TuningRefusal::TooLow;
        return t;
    }
    uint16_t word;
    // Up to 1000 MHz, the word comes from f + 1300, with Range0 low and Range1 high. Up to 1500,
    // the word comes from f with both lines high. Above that, Range0 is high and Range1 low.
    if (f <= kMixingTop) {
        word = kx200Word(f + kKx200MixingOffset);
        t.lines = {{OutputLine::Range0, false}, {OutputLine::Range1, true}};
    } else if (f <= kKx200MiddleTop) {
        word = kx200Word(f);
        t.lines = {{OutputLine::Range0, true}, {OutputLine::Range1, true}};
    } else {
        word = kx200Word(f);
        t.lines = {{OutputLine::Range0, true}, {OutputLine::Range1, false}};
    }
    t.frequencyWord = word;
    // The frequency packet carries the word high byte first, then the band byte and two zero
    // bytes.
    t.packets = {framePacket(kKx200Frequency,
                             {high(word), uint8_t(word), bandByte(t.highBand), 0x00, 0x00})};
    return t;
}

std::string Kx200CommandSet::drive(const DriveCommand& c) const {
    // This layout has no range byte and no spare byte, and spareWord sits between drive and
    // target.
    return framePacket(kDrive,
                       {c.code, 0xFF, 0x00, high(c.drive), uint8_t(c.drive), high(c.spareWord),
                        uint8_t(c.spareWord), high(c.target), uint8_t(c.target)});
}

std::optional<LevelReply> Kx200CommandSet::levelReply(const uint8_t* p, int last) const {
    if (last < 11) return std::nullopt;
    // The words come from bytes 6–7 and 10–11, big-endian. There is no third value in this model's
    // reply.
    return LevelReply{uint16_t(p[6] << 8 | p[7]), uint16_t(p[10] << 8 | p[11]), std::nullopt};
}

// --- KX300

uint32_t Kx300CommandSet::pllWord(long long n) {
    // n is split into n / 32, placed from bit 8 up, and n % 32, placed in bits 2–6, with bit 0
    // set. Example: n = 100 gives 3 × 256 + 4 × 4 + 1 = 785.
    return uint32_t((n / 32) * 256 + (n % 32) * 4 + 1);
}

bool Kx300CommandSet::covers(double f) const {
    // Coverage goes by the KX300's own range, where the KX200 family covers any frequency.
    return f >= kLowestFrequency && f <= kHighestFrequency;
}

Tuning Kx300CommandSet::tune(double f, const TuningLimits& limits) const {
    Tuning t;
    // The split test here is strict (>), where the KX200 family uses >=.
    t.highBand = f > limits.bandSplit || f >= kMixingTop;
    if (f < kLowestFrequency || f > kHighestFrequency) {
        // The synthesiser covers its own range whatever the cell file says, so a refusal is always
        // told.
        t.refusal = f > limits.maxFrequency || f > kHighestFrequency ? TuningRefusal::TooHigh
                                                                     : TuningRefusal::TooLow;
        // Set here and not in the KX200 family's refusals.
        t.delayAfterRefusal = true;
        return t;
    }
    // Band 0 is up to 800 MHz, band 1 up to 1600, band 2 above. Band 0 splits again at 625: below
    // it, w1 is fixed and w2 computed, and from 625 w1 is computed from 3700 − f and w2 is fixed.
    const uint8_t band = f <= 800 ? 0 : f <= 1600 ? 1 : 2;
    const long double x = f;
    uint32_t w1, w2;
    if (band == 0 && f < 625) {
        w1 = kKx300FixedLow;
        // Example: f = 100 gives (100 + 3075) × 4 = 12700, since 280 / 70 is 4. pllWord(12700) is
        // 396 × 256 + 28 × 4 + 1 = 101489, and kVcoHigh is added because 3175 > 3100.
        w2 = pllWord(nearestExtended((x + 3075) * 280 / 70)) + (f + 3075 > 3100 ? kVcoHigh : 0);
    } else if (band == 0) {
        w1 = pllWord(nearestExtended((3700 - x) * 280 / 70));
        w2 = kKx300FixedHigh;
    } else if (band == 1) {
        // Band 1 doubles the factor and adds the VCO bit above 1550 MHz.
        w1 = pllWord(nearestExtended(x * 280 * 2 / 70)) + (f > 1550 ? kVcoHigh : 0);
        w2 = kKx300FixedHigh;
    } else {
        // Band 2 uses the factor 4 alone and adds the VCO bit above 3100 MHz.
        w1 = pllWord(nearestExtended(x * 280 / 70)) + (f > 3100 ? kVcoHigh : 0);
        w2 = kKx300FixedHigh;
    }
    // Two packets go out, band select first. The frequency packet holds four constant bytes, then
    // w1 and w2 as three bytes each, high first, then the band byte.
    t.packets = {framePacket(kKx300Band, {band}),
                 framePacket(kKx300Frequency,
                             {0x2C, 0xCC, 0xCC, 0xCD, uint8_t(w1 >> 16), high(w1), uint8_t(w1),
                              uint8_t(w2 >> 16), high(w2), uint8_t(w2), bandByte(t.highBand)})};
    return t;
}

std::string Kx300CommandSet::drive(const DriveCommand& c) const {
    // Unlike the KX200 layout, this one puts the range byte after the 0xFF, 0x00 pair and the
    // spare byte after the drive, with a zero before the target.
    return framePacket(kDrive, {c.code, 0xFF, 0x00, c.range, high(c.drive), uint8_t(c.drive),
                                c.spareByte, high(c.spareWord), uint8_t(c.spareWord), 0x00,
                                high(c.target), uint8_t(c.target)});
}

std::optional<LevelReply> Kx300CommandSet::levelReply(const uint8_t* p, int last) const {
    if (last < 14) return std::nullopt;
    // The words come from bytes 7–8 and 13–14, and the low five bits of byte 6 are the third
    // value.
    return LevelReply{uint16_t(p[7] << 8 | p[8]), uint16_t(p[13] << 8 | p[14]),
                      uint8_t(p[6] & 0x1F)};
}

const SynthCommandSet& synthCommandSet(uint8_t model) {
    static const Kx200CommandSet kx200;
    static const Kx300CommandSet kx300;
    // Only model 3 selects the KX300. Any other value, 2 included, gets the KX200 family.
    if (model == 3) return kx300;
    return kx200;
}

} // namespace vx
