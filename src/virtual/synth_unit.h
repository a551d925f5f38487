#pragma once

#include "virtual/eut.h"
#include "virtual/rf_model.h"
#include "virtual/unit_answer_queue.h"
#include "virtual/unit_scenario.h"
#include "virtual/virtual_unit.h"

#include <cstdint>
#include <memory>

namespace vx::sim {

// The synthesiser and amplifier unit (KX200, KX100 or KX300) as the installation has it: it decodes
// frequency, band and drive commands from the bytes it receives, runs its own levelling loop in
// time (drive -> amplifier -> field in the cell -> probe) and answers version, status, level, busy
// and drive-limit packets.
//
// The drive is a 12-bit DAC on a dB-linear attenuator: 4095 is full output, each step 80/4095 dB.
class SynthUnit : public VirtualUnit {
public:
    enum class Modulation { None, Am, Pulse1Hz, Pulse20Hz, Pulse200Hz };
    enum class LevelMode { Off, Levelling, Hold, Limit };

    static constexpr int kStepMs = 10;
    static constexpr int kDacFull = 4095;
    static constexpr double kDacSpanDb = 80.0;
    // The PA status input line (set while the amplifier reports a fault).
    static constexpr int kPaFaultLine = 16;

    SynthUnit(const UnitScenario& scenario, std::shared_ptr<RfPath> path, int64_t startMs = 0);

    void i2cWrite(const uint8_t* data, int count, int64_t nowMs) override;
    int i2cRead(uint8_t* data, int count, int64_t nowMs) override;
    void outputLines(uint32_t lines, int64_t nowMs) override;
    uint32_t inputLines(int64_t nowMs) override;

    // What the installation is doing, for tests and logs.
    double frequencyMHz() const; // 0 while no valid frequency is set up
    double fieldVm(int64_t nowMs);
    LevelMode levelMode() const { return mode_; }
    Modulation modulation() const { return modulation_; }
    bool remoteEnabled() const { return remoteEnabled_; }
    int rejectedPackets() const { return rejected_; }

private:
    bool kx300() const { return scenario_.synthModel == SynthModel::KX300; }
    double seconds(int64_t ms) const { return double(ms - startMs_) / 1000.0; }
    bool silent(int64_t ms) const { return seconds(ms) >= scenario_.synthSilentFromS; }
    void advanceTo(int64_t nowMs);
    void step(int64_t t);
    void handlePacket(const uint8_t* p, int n, int64_t nowMs);
    void frequencyCommand(const uint8_t* p, int n);
    void kx300FrequencyCommand(const uint8_t* p, int n);
    bool takeBandByte(uint8_t band);
    void driveCommand(const uint8_t* p, int n, int64_t nowMs);
    void levelReply(uint8_t arg, int64_t readyMs);
    uint8_t statusByte(int64_t nowMs) const;
    bool amOnLine() const;
    bool paFault(double fMHz, int64_t ms) const;
    double amplitude() const;
    void unsettle();

    UnitScenario scenario_;
    std::shared_ptr<RfPath> path_;
    RfModel rf_;
    EutModel eut_;
    UnitAnswerQueue answers_;
    int64_t startMs_;
    int64_t stepMs_;

    uint32_t lines_ = 0;
    bool remoteEnabled_ = false;
    int rejected_ = 0;
    int driveCommands_ = 0;
    uint64_t answerIndex_ = 0;

    // KX200 family: the word and band byte of the last frequency command.
    bool haveWord_ = false;
    uint16_t word_ = 0;
    // KX300: band selected by 0x44 and the frequency recovered from the last 0x43.
    int kxBand_ = -1;
    double kxFrequency_ = 0;
    // Both models: the band byte of the last frequency command ("FF": the high range).
    bool highBand_ = false;

    LevelMode mode_ = LevelMode::Off;
    Modulation modulation_ = Modulation::None;
    double dac_ = 0;
    int rangeGiven_ = 0;
    uint16_t target_ = 0;
    double probeV_ = 0;
    double field_ = 0;
    int inToleranceMs_ = 0;
    int atFullMs_ = 0;
    int trippedMs_ = 0; // how long the amplifier has been tripped while levelling
    int recoverMs_ = 0; // wait left for the probe after a trip
    bool settled_ = false;
};

} // namespace vx::sim
