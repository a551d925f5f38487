#pragma once

#include "link/synth_commands.h"

#include <cstdint>

namespace vx {

// What the synthesiser unit's answers leave for the levelling, the run sequencer and the EUT
// monitoring to read.
struct SynthReplies {
    uint16_t fieldProbeCount = 0; // last level reply
    uint16_t driveValue = 0;      // DAC value of the last level reply
    uint8_t rangeByte = 0;        // KX300 only, 5 bits
    bool levelReplyArrived = false;
    bool statusReplyArrived = false;
    bool statusBit4 = false; // the point is settled when bit 4 is clear and bit 5 set
    bool statusBit5 = false;

    bool statusPollBusy = false; // a poll is waiting for its answer; the timer skips meanwhile

    bool busyPending = false; // a busy answer came: the last drive command was not obeyed
    uint8_t busyCode = 0;

    bool settled() const { return !statusBit4 && statusBit5; }
};

// The frequency command's memory between calls.
struct FrequencyControlState {
    uint16_t frequencyWord = 0; // last KX200 frequency word
    bool highBand = false;      // the last band byte was "FF"
    DriveCommand lastDrive;     // kept so that a command the unit answered busy can be sent again
    int busyResends = 0;        // times lastDrive went out again after a busy answer
};

} // namespace vx
