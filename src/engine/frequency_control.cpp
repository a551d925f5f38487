#include "engine/frequency_control.h"

#include "engine/station.h"
#include "platform/formats.h"

#include <cmath>

namespace vx {

namespace {

constexpr int kBandChangeDelay = 9;
constexpr double kAmplifier2Above = 1050; // MHz: a scan reaching past this needs amplifier 2
constexpr uint32_t kKx300FixedLow = 0x018031;
constexpr uint32_t kKx300FixedHigh = 0x21CE41;
constexpr uint32_t kVcoHigh = 0x200000;

std::string hex2(unsigned v) {
    static const char* digits = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

std::string word3(uint32_t w) {
    return hex2(w >> 16) + "," + hex2(w >> 8) + "," + hex2(w);
}

// The frequency step of the KX200 family: 128 x the reference divisor, the divisor as the unit's
// firmware has it, a 32-bit float.
double kx200Step() {
    const float divisor = 10.0f / 5000.0f;
    return 128.0 * double(divisor);
}

// Quotient kept as a 32-bit float, then rounded halves to even.
uint16_t kx200Word(double x) {
    return uint16_t(fmt::roundEven(double(float(x / kx200Step()))));
}

// Rounded in extended precision, halves to even.
long long nearestExtended(long double x) {
    return static_cast<long long>(std::nearbyintl(x));
}

float highestCustomFrequency(const TestSetup& s) {
    float top = 0;
    for (const auto& p : s.customPoints)
        if (p.frequency > top) top = p.frequency;
    return top;
}

void warnBelowMinimum(Station& st, double f) {
    const double minimum = st.link.minFrequency;
    if (f >= minimum) return;
    const bool single =
        st.testMode == ModeSingleFrequency || st.testMode == ModePreScanSingleFrequency;
    st.sv.op.message(MessageKind::Warning, std::string(single ? "Single Frequency Less than "
                                                              : "Start Frequency Less than ") +
                                               fmt::fixed(minimum, 6, 1) + " MHz.");
}

// Band byte change and amplifier, once a frequency command has gone out.
void afterFrequencyCommand(Station& st, double f, bool highBand) {
    auto& fc = st.frequencyControl;
    // The unit re-tunes its output stage on a band change and needs the time.
    if (highBand != fc.highBand) st.link.delayUnit(kBandChangeDelay, true);
    fc.highBand = highBand;
    const bool single =
        st.testMode == ModeSingleFrequency || st.testMode == ModePreScanSingleFrequency;
    if (st.link.synthModel == 3 && f < 1000 && st.testMode == ModeSingleFrequency)
        selectAmplifier(st, 2);
    if (f >= 1000) {
        // A sweep keeps amplifier 1 when it ends within its reach; a single frequency has no
        // sweep, so it takes amplifier 2 from 1000 MHz as RUN chose it.
        const bool wide = single || st.setup.finishFrequency > kAmplifier2Above ||
                          highestCustomFrequency(st.setup) > kAmplifier2Above;
        selectAmplifier(st, wide ? 3 : 2);
    }
}

bool setKx200Frequency(Station& st, double f) {
    auto& link = st.link;
    const bool highBand = f >= st.cell.bandSplitFrequency || f >= 1000;
    if (f > st.cell.maxFrequency) {
        st.sv.op.message(MessageKind::Plain, "Frequency too High");
        return false;
    }
    if (f < link.minFrequency) {
        st.sv.op.message(MessageKind::Plain, "Frequency too Low");
        return false;
    }
    uint16_t word;
    if (f <= 1000) {
        word = kx200Word(f + 1300);
        link.clearOutputLine(9);
        link.setOutputLine(10);
    } else if (f <= 1500) {
        word = kx200Word(f);
        link.setOutputLine(9);
        link.setOutputLine(10);
    } else {
        word = kx200Word(f);
        link.setOutputLine(9);
        link.clearOutputLine(10);
    }
    st.frequencyControl.frequencyWord = word;
    link.sendSynthPacket(kx200FrequencyPacket(word, highBand));
    afterFrequencyCommand(st, f, highBand);
    link.delayUnit(1, true);
    return true;
}

bool setKx300Frequency(Station& st, double f) {
    auto& link = st.link;
    const bool highBand = f > st.cell.bandSplitFrequency || f >= 1000;
    if (f < 3.0 || f > AdapterLink::kKx300HighestFrequency) {
        // The unit's synthesiser covers 3 to 3000 MHz whatever the cell file says, so a refusal
        // is always told.
        if (f > st.cell.maxFrequency || f > AdapterLink::kKx300HighestFrequency)
            st.sv.op.message(MessageKind::Plain, "Frequency too High");
        else
            st.sv.op.message(MessageKind::Plain, "Frequency too Low");
        link.delayUnit(1, true);
        return false;
    }
    const int band = f <= 800 ? 0 : f <= 1600 ? 1 : 2;
    const long double x = f;
    uint32_t w1, w2;
    if (band == 0 && f < 625) {
        w1 = kKx300FixedLow;
        w2 = pllWord(nearestExtended((x + 3075) * 280 / 70)) + (f + 3075 > 3100 ? kVcoHigh : 0);
    } else if (band == 0) {
        w1 = pllWord(nearestExtended((3700 - x) * 280 / 70));
        w2 = kKx300FixedHigh;
    } else if (band == 1) {
        w1 = pllWord(nearestExtended(x * 280 * 2 / 70)) + (f > 1550 ? kVcoHigh : 0);
        w2 = kKx300FixedHigh;
    } else {
        w1 = pllWord(nearestExtended(x * 280 / 70)) + (f > 3100 ? kVcoHigh : 0);
        w2 = kKx300FixedHigh;
    }
    link.sendSynthPacket("01,03,44,0" + std::to_string(band) + ",04");
    link.delayUnit(1, true);
    link.sendSynthPacket(kx300FrequencyPacket(w1, w2, highBand));
    afterFrequencyCommand(st, f, highBand);
    link.delayUnit(1, true);
    return true;
}

} // namespace

uint32_t pllWord(long long n) {
    return uint32_t((n / 32) * 256 + (n % 32) * 4 + 1);
}

std::string kx200FrequencyPacket(uint16_t word, bool highBand) {
    return "01,07,40," + hex2(word >> 8) + "," + hex2(word) + "," + (highBand ? "FF" : "00") +
           ",00,00,04";
}

std::string kx300FrequencyPacket(uint32_t w1, uint32_t w2, bool highBand) {
    return "01,0D,43,2C,CC,CC,CD," + word3(w1) + "," + word3(w2) + "," + (highBand ? "FF" : "00") +
           ",04";
}

bool setFrequency(Station& st, double f) {
    warnBelowMinimum(st, f);
    if (st.link.synthModel == 3) return setKx300Frequency(st, f);
    return setKx200Frequency(st, f);
}

bool synthesiserCovers(const Station& st, double f) {
    if (st.link.synthModel != 3) return true; // the cell file bounds the KX200 family
    return f >= 3.0 && f <= AdapterLink::kKx300HighestFrequency;
}

namespace {

void transmitDrive(Station& st, const DriveCommand& c) {
    const std::string& code = c.code;
    const uint16_t drive = c.drive, spareWord = c.spareWord;
    const uint8_t range = c.range, spareByte = c.spareByte;
    uint16_t target = c.target;
    if (st.link.faultFlag) target = 0;
    std::string p;
    if (st.link.synthModel == 3) {
        p = "01,0E,41," + code + ",FF,00," + hex2(range) + "," + hex2(drive >> 8) + "," +
            hex2(drive) + "," + hex2(spareByte) + "," + hex2(spareWord >> 8) + "," +
            hex2(spareWord) + ",00," + hex2(target >> 8) + "," + hex2(target) + ",04";
    } else {
        p = "01,0B,41," + code + ",FF,00,";
        for (unsigned v : {unsigned(drive >> 8), unsigned(drive), unsigned(spareWord >> 8),
                           unsigned(spareWord), unsigned(target >> 8), unsigned(target)})
            p += hex2(v) + ",";
        p += "04";
    }
    st.link.sendSynthPacket(p);
}

} // namespace

void sendDriveCommand(Station& st, const std::string& code, uint16_t drive, uint16_t spareWord,
                      uint16_t target, uint8_t range, uint8_t spareByte) {
    auto& fc = st.frequencyControl;
    fc.lastDrive = {code, drive, spareWord, target, range, spareByte};
    fc.busyResends = 0;
    transmitDrive(st, fc.lastDrive);
}

void resendDriveCommand(Station& st) {
    auto& fc = st.frequencyControl;
    ++fc.busyResends;
    transmitDrive(st, fc.lastDrive);
}

void sendOutputOff(Station& st) {
    sendDriveCommand(st, "81", 0, 0, 0, 0, 0);
}

void waitTicks(Station& st, uint32_t n) {
    if (!st.ticks.isSet()) {
        st.sv.time.waitFor(int64_t(n) * kTickMs, true);
        return;
    }
    const TimerSlot slot = makeSlot(st.ticks.tick(), n);
    while (slotElapsedTicks(st.ticks, slot) < n) {
        const int64_t intoTick = st.sv.time.nowMs() % kTickMs;
        st.sv.time.waitFor(kTickMs - intoTick, true);
    }
}

void selectAmplifier(Station& st, int n) {
    auto& link = st.link;
    if (n < 1 || n > 3 || n == link.amplifierSelection) return;
    // Never switch relays with RF on them. A handle of 0 means the search found no unit this time.
    if (link.synthPresent && link.synthHandle != 0) sendOutputOff(st);
    link.amplifierSelection = uint8_t(n);
    if (link.probePresent) {
        st.panel.busyCursor = true;
        st.sv.op.setBusyCursor(true);
        st.panel.notify();
        waitTicks(st, 36);
        link.sendProbePacket("01,03,40,0" + std::to_string(n) + ",04");
        waitTicks(st, 9);
        link.sendProbePacket("01,03,21,00,04");
        // The unit needs a moment to answer; read at once, the answer would wait for the next
        // switch and be judged against that switch's routing.
        link.delayUnit(1, true);
        link.pollProbeAnswers();
        st.panel.busyCursor = false;
        st.sv.op.setBusyCursor(false);
        st.panel.notify();
        return;
    }
    static const char* const texts[] = {"Disconnect Power Amplifiers", "Connect Power Amplifier 1",
                                        "Connect Power Amplifier 2"};
    if (n >= 1 && n <= 3) st.sv.op.message(MessageKind::Warning, texts[n - 1]);
}

void applyNoAmState(Station& st) {
    if (st.link.synthModel == 3)
        st.link.setOutputLine(11);
    else
        st.link.clearOutputLine(11);
}

} // namespace vx
