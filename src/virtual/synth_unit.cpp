#include "virtual/synth_unit.h"

#include <algorithm>
#include <cmath>

namespace vx::sim {

namespace {

// Loop tuning: the probe's detector lags with this time constant; the loop moves the drive by a
// fraction of the error in dB each step, slew-limited so the field never jumps.
constexpr double kProbeTauMs = 15.0;
constexpr double kLoopGain = 0.12;
constexpr double kMaxRiseDb = 2.0;
constexpr double kMaxFallDb = 3.0;
// A new level starts this far below full output, so the first point never overshoots.
constexpr double kSoftStartDb = 60.0;
constexpr double kInTolerance = 0.01;
constexpr double kOutOfTolerance = 0.03;
constexpr int kSettleHoldMs = 150;
constexpr int kLimitAfterMs = 300;
// A tripped amplifier resets itself once it has cooled down; the loop waits this long for it before
// it calls the set point unreachable.
constexpr int kTripPatienceMs = 30000;
// After a trip the probe needs this long (several of its time constants) to show the field again.
constexpr int kRecoverMs = 100;

// Answer latencies: the unit's processor handles a command, a level reply needs a measurement.
constexpr int kQuickAnswerMs = 3;
constexpr int kMeasureMs = 12;

// Noise streams, so the loop's readings and the reported counts never share values.
constexpr uint64_t kLoopNoise = 1;
constexpr uint64_t kReplyNoise = 2;
constexpr uint64_t kReplyOffsetNoise = 3;

constexpr double kFrequencyStep = 0.256; // 10 MHz reference / 5000 x 128

int pllN(uint32_t word) {
    return int((word >> 8) & 0x1FFF) * 32 + int((word & 0xFF) >> 2);
}
bool pllWordValid(uint32_t word) {
    return (word & 0x03) == 0x01 && (word & 0x80) == 0;
}

} // namespace

SynthUnit::SynthUnit(const UnitScenario& scenario, std::shared_ptr<RfPath> path, int64_t startMs)
    : scenario_(scenario), path_(std::move(path)), startMs_(startMs), stepMs_(startMs) {
    rf_.maxField1 = scenario.amp1MaxField;
    rf_.maxField2 = scenario.amp2MaxField;
    eut_.rules = scenario.eutFaults;
    if (!path_) path_ = std::make_shared<RfPath>();
}

double SynthUnit::frequencyMHz() const {
    if (kx300()) return kxFrequency_;
    if (!haveWord_) return 0;
    const bool line9 = lines_ & (1u << 9), line10 = lines_ & (1u << 10);
    const double raw = word_ * kFrequencyStep;
    // The band lines pick the mixing scheme and the output filter; a word outside that filter
    // gives no output.
    double f = 0;
    if (!line9 && line10)
        f = raw - 1300.0, f = f <= 1000.0 + kFrequencyStep ? f : 0;
    else if (line9 && line10)
        f = raw > 1000.0 - kFrequencyStep && raw <= 1500.0 + kFrequencyStep ? raw : 0;
    else if (line9 && !line10)
        f = raw > 1500.0 - kFrequencyStep && raw <= 3000.5 ? raw : 0;
    return f >= 20.0 ? f : 0;
}

double SynthUnit::amplitude() const {
    if (mode_ == LevelMode::Off) return 0;
    return std::pow(10.0, (dac_ - kDacFull) / kDacFull * kDacSpanDb / 20.0);
}

bool SynthUnit::amOnLine() const {
    const bool line11 = lines_ & (1u << 11);
    return kx300() ? !line11 : line11;
}

bool SynthUnit::paFault(double fMHz, int64_t ms) const {
    for (const auto& r : scenario_.paFaults)
        if (r.active(fMHz, 1e9, seconds(ms))) return true;
    return false;
}

void SynthUnit::unsettle() {
    settled_ = false;
    inToleranceMs_ = 0;
    atFullMs_ = 0;
}

void SynthUnit::advanceTo(int64_t nowMs) {
    int64_t until = nowMs;
    if (scenario_.synthSilentFromS != UnitScenario::kNever)
        until = std::min(until, startMs_ + int64_t(scenario_.synthSilentFromS * 1000.0));
    if (mode_ == LevelMode::Off && probeV_ < 1e-9 && until > stepMs_) {
        // Nothing moves while the output is off: skip to the last whole step.
        stepMs_ += (until - stepMs_) / kStepMs * kStepMs;
        probeV_ = 0;
        field_ = 0;
        return;
    }
    while (stepMs_ + kStepMs <= until) {
        stepMs_ += kStepMs;
        step(stepMs_);
    }
}

void SynthUnit::step(int64_t t) {
    const double f = frequencyMHz();
    const int routing =
        path_->switchedByOperator() ? RfModel::suitableRouting(f) : path_->routingAt(t);
    const bool tripped = paFault(f, t);
    field_ = rf_.field(f, amplitude(), routing, tripped);
    const double v = probe::voltage(field_, f);
    probeV_ += (v - probeV_) * (1.0 - std::exp(-kStepMs / kProbeTauMs));
    const uint64_t index = uint64_t((t - startMs_) / kStepMs);
    const double count = probeV_ * probe::kCountsPerVolt *
                         (1.0 + 0.002 * gaussianNoise(scenario_.seed, kLoopNoise, index));

    switch (mode_) {
    case LevelMode::Off:
        settled_ = false;
        break;
    case LevelMode::Levelling: {
        if (tripped) {
            // The shortfall is the amplifier's, and the status says so: the loop holds its drive
            // (so the field does not jump when the amplifier recovers) and gives up only when the
            // trip outlasts the amplifier's reset.
            settled_ = false;
            inToleranceMs_ = atFullMs_ = 0;
            trippedMs_ += kStepMs;
            recoverMs_ = kRecoverMs;
            if (trippedMs_ >= kTripPatienceMs) {
                mode_ = LevelMode::Limit;
                trippedMs_ = 0;
                answers_.push(0xD0, {0x00}, t + kQuickAnswerMs);
            }
            break;
        }
        trippedMs_ = 0;
        if (recoverMs_ > 0) {
            // Back from a trip: the held drive gives the old field again, but the probe lags;
            // acting on its low readings would overshoot, so wait until it has caught up.
            recoverMs_ -= kStepMs;
            break;
        }
        const double err = 20.0 * std::log10(double(target_) / std::max(count, 0.5));
        const double stepDb = std::clamp(kLoopGain * err, -kMaxFallDb, kMaxRiseDb);
        dac_ = std::clamp(dac_ + stepDb * kDacFull / kDacSpanDb, 1.0, double(kDacFull));
        const double rel = std::abs(count / target_ - 1.0);
        if (rel <= kInTolerance)
            inToleranceMs_ += kStepMs;
        else if (rel > kOutOfTolerance)
            inToleranceMs_ = 0, settled_ = false;
        if (inToleranceMs_ >= kSettleHoldMs) settled_ = true;
        if (dac_ >= kDacFull && count < target_ * (1.0 - kInTolerance))
            atFullMs_ += kStepMs;
        else
            atFullMs_ = 0;
        if (atFullMs_ >= kLimitAfterMs) {
            // Full drive and still short of the set point: stop trying and say so.
            mode_ = LevelMode::Limit;
            settled_ = false;
            answers_.push(0xD0, {0x00}, t + kQuickAnswerMs);
        }
        break;
    }
    case LevelMode::Hold:
        if (std::abs(v - probeV_) <= 0.005 * std::max(v, 1e-4))
            inToleranceMs_ += kStepMs;
        else
            inToleranceMs_ = 0;
        settled_ = inToleranceMs_ >= kSettleHoldMs;
        break;
    case LevelMode::Limit:
        settled_ = false;
        break;
    }
}

double SynthUnit::fieldVm(int64_t nowMs) {
    advanceTo(nowMs);
    return field_;
}

void SynthUnit::outputLines(uint32_t lines, int64_t nowMs) {
    advanceTo(nowMs);
    if (((lines ^ lines_) & (3u << 9)) && !kx300()) unsettle();
    lines_ = lines;
}

uint32_t SynthUnit::inputLines(int64_t nowMs) {
    advanceTo(nowMs);
    return paFault(frequencyMHz(), nowMs) ? 1u << kPaFaultLine : 0u;
}

int SynthUnit::i2cRead(uint8_t* data, int count, int64_t nowMs) {
    if (silent(nowMs)) return 0;
    advanceTo(nowMs);
    return answers_.read(data, count, nowMs);
}

void SynthUnit::i2cWrite(const uint8_t* data, int count, int64_t nowMs) {
    if (silent(nowMs)) return;
    advanceTo(nowMs);
    int i = 0;
    while (i < count) {
        if (data[i] != 0x01 || i + 1 >= count) {
            ++rejected_;
            return;
        }
        const int n = data[i + 1] + 2;
        if (i + n > count || data[i + n - 1] != 0x04 || n < 4) {
            ++rejected_;
            return;
        }
        handlePacket(data + i, n, nowMs);
        i += n;
    }
}

void SynthUnit::handlePacket(const uint8_t* p, int n, int64_t nowMs) {
    const bool family200 = !kx300();
    switch (p[2]) {
    case 0x20: // version
        answers_.push(
            0xC0,
            {0, 0, 0, uint8_t(scenario_.synthVersionMajor), uint8_t(scenario_.synthVersionMinor)},
            nowMs + kQuickAnswerMs);
        return;
    case 0x21: // level request
        levelReply(p[3], nowMs + kMeasureMs);
        return;
    case 0x22: // status request
        answers_.push(0xC3, {0, 0, 0, statusByte(nowMs)}, nowMs + kQuickAnswerMs);
        return;
    case 0x31: // initialise: back to the power-on state, output off
        mode_ = LevelMode::Off;
        modulation_ = Modulation::None;
        unsettle();
        return;
    case 0x3E:
        if (p[3] == 0xA5) remoteEnabled_ = true;
        return;
    case 0x40:
        if (family200 && n == 9) return frequencyCommand(p, n);
        break;
    case 0x43:
        if (!family200 && n == 15) return kx300FrequencyCommand(p, n);
        break;
    case 0x44:
        if (!family200 && n == 5 && p[3] <= 2) {
            kxBand_ = p[3];
            return;
        }
        break;
    case 0x41:
        if ((family200 && n == 13) || (!family200 && n == 16)) return driveCommand(p, n, nowMs);
        break;
    default:
        break;
    }
    ++rejected_;
}

bool SynthUnit::takeBandByte(uint8_t band) {
    if (band != 0x00 && band != 0xFF) {
        ++rejected_;
        return false;
    }
    highBand_ = band == 0xFF;
    return true;
}

void SynthUnit::frequencyCommand(const uint8_t* p, int) {
    if (!takeBandByte(p[5])) return;
    word_ = uint16_t(p[3] << 8 | p[4]);
    haveWord_ = true;
    unsettle();
}

void SynthUnit::kx300FrequencyCommand(const uint8_t* p, int) {
    if (p[3] != 0x2C || p[4] != 0xCC || p[5] != 0xCC || p[6] != 0xCD) {
        ++rejected_;
        return;
    }
    if (!takeBandByte(p[13])) return;
    const uint32_t w1 = uint32_t(p[7]) << 16 | uint32_t(p[8]) << 8 | p[9];
    const uint32_t w2 = uint32_t(p[10]) << 16 | uint32_t(p[11]) << 8 | p[12];
    constexpr uint32_t kFixedLow = 0x018031, kFixedHigh = 0x21CE41, kVcoHigh = 0x200000;
    // The word carrying N has the upper VCO bit when the VCO is to run above 3100 MHz (N 12400).
    // The sender decides from the frequency before rounding N, so at N = 12400 itself (within half
    // a step of 3100 MHz) the bit may be either; below it the bit must be clear and above it set,
    // or the PLL does not lock and the output stays off.
    constexpr int kVcoSplitN = 12400;
    auto carries = [&](uint32_t w, int& n) {
        n = pllN(w & ~kVcoHigh);
        const bool high = w & kVcoHigh;
        return pllWordValid(w) && (high ? n >= kVcoSplitN : n <= kVcoSplitN);
    };
    int n = 0;
    double f = 0;
    if (kxBand_ == 0 && w1 == kFixedLow && carries(w2, n))
        f = n * 70.0 / 280.0 - 3075.0;
    else if (kxBand_ == 0 && w2 == kFixedHigh && carries(w1, n))
        f = 3700.0 - n * 70.0 / 280.0;
    else if (kxBand_ == 1 && w2 == kFixedHigh && carries(w1, n))
        f = n * 70.0 / 560.0;
    else if (kxBand_ == 2 && w2 == kFixedHigh && carries(w1, n))
        f = n * 70.0 / 280.0;
    // The band filters overlap their edges by a step at most.
    const double lo[] = {3.0, 800.0 - 0.25, 1600.0 - 0.25},
                 hi[] = {800.0 + 0.25, 1600.0 + 0.25, 3000.0};
    if (kxBand_ < 0 || f < lo[kxBand_] || f > hi[kxBand_]) f = 0;
    kxFrequency_ = f;
    unsettle();
}

void SynthUnit::driveCommand(const uint8_t* p, int, int64_t nowMs) {
    const bool family200 = !kx300();
    ++driveCommands_;
    const double secs = seconds(nowMs);
    if (driveCommands_ <= scenario_.busyFirst ||
        (secs >= scenario_.busyFromS && secs < scenario_.busyToS)) {
        answers_.push(0xC4, {uint8_t(scenario_.busyCode)}, nowMs + kQuickAnswerMs);
        return;
    }
    const uint8_t code = p[3];
    const int range = family200 ? 0 : (p[6] & 0x1F);
    const int drive = family200 ? (p[6] << 8 | p[7]) : (p[7] << 8 | p[8]);
    const uint16_t target = uint16_t(family200 ? (p[10] << 8 | p[11]) : (p[13] << 8 | p[14]));
    const double givenDac = std::min(drive, kDacFull);
    const bool wasOn = mode_ == LevelMode::Levelling || mode_ == LevelMode::Hold;
    const bool sameLevel = mode_ == LevelMode::Levelling && settled_ &&
                           std::abs(double(target) - target_) <= 0.005 * target_;

    auto startLoop = [&](bool fromScratch) {
        if (target == 0) { // nothing to level to: output off
            mode_ = LevelMode::Off;
            unsettle();
            return;
        }
        if (drive > 0)
            dac_ = givenDac;
        else if (fromScratch || !wasOn)
            dac_ = kDacFull * (1.0 - kSoftStartDb / kDacSpanDb);
        if (!sameLevel) unsettle();
        target_ = target;
        mode_ = LevelMode::Levelling;
    };
    auto hold = [&] {
        if (drive == 0) {
            mode_ = LevelMode::Off;
            unsettle();
            return;
        }
        if (mode_ != LevelMode::Hold || std::abs(dac_ - givenDac) > 0.5) unsettle();
        dac_ = std::max(givenDac, 1.0);
        rangeGiven_ = range;
        mode_ = LevelMode::Hold;
    };

    if (code == 0x80 || code == 0x82) {
        // 82 is also the unmodulated dwell code of a pre-scanned test; the drive it carries then is
        // already right for the target, so levelling from it holds the same field.
        startLoop(code == 0x80);
        modulation_ = amOnLine() ? Modulation::Am : Modulation::None;
    } else if (code == 0x81) {
        hold();
        modulation_ = Modulation::None;
    } else {
        // Dwell: the high nibble selects the modulation, bit 0 keeps the loop closed.
        if (code & 0x01)
            startLoop(false);
        else
            hold();
        switch (code & 0xF0) {
        case 0x80:
            modulation_ = amOnLine() ? Modulation::Am : Modulation::None;
            break;
        case 0x40:
            modulation_ = Modulation::Pulse1Hz;
            break;
        case 0x20:
            modulation_ = Modulation::Pulse20Hz;
            break;
        case 0x10:
            modulation_ = Modulation::Pulse200Hz;
            break;
        default:
            modulation_ = Modulation::None;
            break;
        }
    }
    if (mode_ == LevelMode::Off) modulation_ = Modulation::None;
    levelReply(0, nowMs + kQuickAnswerMs);
}

void SynthUnit::levelReply(uint8_t arg, int64_t readyMs) {
    if (seconds(readyMs) >= scenario_.levelSilentFromS) return;
    const uint64_t k = answerIndex_++;
    const bool on = mode_ != LevelMode::Off;
    const int drive = on ? std::max(1, int(std::lround(dac_))) : 0;
    // Pulsed outputs are sampled during the pulse, so the reading is the carrier level.
    double count = probeV_ * probe::kCountsPerVolt;
    count = count * (1.0 + 0.003 * gaussianNoise(scenario_.seed, kReplyNoise, k)) +
            2.0 * gaussianNoise(scenario_.seed, kReplyOffsetNoise, k);
    const int c = int(std::clamp(std::lround(count), 0l, 65535l));
    const uint8_t dh = uint8_t(drive >> 8), dl = uint8_t(drive), th = uint8_t(target_ >> 8),
                  tl = uint8_t(target_), ph = uint8_t(c >> 8), pl = uint8_t(c);
    if (!kx300()) {
        answers_.push(0xC1, {arg, 0, 0, dh, dl, th, tl, ph, pl}, readyMs);
        return;
    }
    // Output stage in bits 0..4 (the commanded low band, the high band below 1000 MHz, from
    // 1000 MHz); PLL locked, loop closed and RF on in bits 5..7.
    const double f = frequencyMHz();
    uint8_t range = f <= 0 ? 0 : !highBand_ ? 1 : f < 1000.0 ? 2 : 3;
    if (f > 0) range |= 0x20;
    if (mode_ == LevelMode::Levelling) range |= 0x40;
    if (on) range |= 0x80;
    answers_.push(0xC1, {arg, 0, 0, range, dh, dl, 0, th, tl, 0, ph, pl}, readyMs);
}

uint8_t SynthUnit::statusByte(int64_t nowMs) const {
    const double f = frequencyMHz();
    uint8_t s = 0;
    if (eut_.faulty(f, field_, seconds(nowMs))) s |= 0x01;
    if (paFault(f, nowMs)) s |= 0x02;
    if (settled_)
        s |= 0x20;
    else if (mode_ == LevelMode::Levelling || mode_ == LevelMode::Hold)
        s |= 0x10;
    // The range in use is the band the last frequency command selected (low until one has).
    const bool low = !highBand_;
    uint8_t range = low ? 0x40 : 0x80;
    if (seconds(nowMs) >= scenario_.rangeBitsFromS) {
        switch (scenario_.rangeBits) {
        case UnitScenario::RangeBits::Right:
            break;
        case UnitScenario::RangeBits::Swapped:
            range = low ? 0x80 : 0x40;
            break;
        case UnitScenario::RangeBits::Both:
            range = 0xC0;
            break;
        case UnitScenario::RangeBits::None:
            range = 0;
            break;
        }
    }
    return s | range;
}

} // namespace vx::sim
