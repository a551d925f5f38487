#pragma once

#include <cstdint>
#include <string>

// The commands that put the synthesiser unit on a frequency, set its drive and route its output
// to the power amplifiers.
namespace vx {

class Station;

// Programs the unit for f MHz (KX200 family or KX300 by the identified model); crossing 1000 MHz
// also switches the amplifier. False when the frequency was refused and nothing was sent.
bool setFrequency(Station& st, double f);
// The identified synthesiser can be tuned to f (the cell file's range is checked apart).
bool synthesiserCovers(const Station& st, double f);

// One drive command: code "80"/"82" level, "81" hold (all zeros: RF output off), or a dwell code.
// The target goes out as 0 while a link fault stands, so the unit never levels blind.
void sendDriveCommand(Station& st, const std::string& code, uint16_t drive, uint16_t spareWord,
                      uint16_t target, uint8_t range, uint8_t spareByte);
// The last drive command again, after the unit answered it busy; counted in busyResends.
void resendDriveCommand(Station& st);
// The hold command with every argument 0.
void sendOutputOff(Station& st);

// 1 amplifiers disconnected, 2 amplifier 1, 3 amplifier 2: through the Orvid unit, or by asking
// the operator when there is none.
void selectAmplifier(Station& st, int n);

// Line 11 in its no-AM state: clear on the KX200 family, set on the KX300.
void applyNoAmState(Station& st);

// Waits n ticks of 55 ms letting events run.
void waitTicks(Station& st, uint32_t n);

// The packet texts, exposed for the engineering window and tests.
std::string kx200FrequencyPacket(uint16_t word, bool highBand);
std::string kx300FrequencyPacket(uint32_t w1, uint32_t w2, bool highBand);
uint32_t pllWord(long long n);

} // namespace vx
