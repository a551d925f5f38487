#pragma once

#include "virtual/rf_model.h"
#include "virtual/unit_answer_queue.h"
#include "virtual/unit_scenario.h"
#include "virtual/virtual_unit.h"

#include <memory>

namespace vx::sim {

// The Orvid unit: relays that route the synthesiser's output to amplifier 1 or 2, or disconnect
// both. In automatic mode it obeys routing commands; in manual mode the front-panel switch decides.
//
// Status codes of answer 0xC4: 0 all well, 1 a routing command was refused (manual mode),
// 2 a routing command named no routing.
class OrvidUnit : public VirtualUnit {
public:
    // Relay change-over: the output is disconnected while the relays move.
    static constexpr int kSwitchMs = 100;

    OrvidUnit(const UnitScenario& scenario, std::shared_ptr<RfPath> path, int64_t startMs = 0);

    void i2cWrite(const uint8_t* data, int count, int64_t nowMs) override;
    int i2cRead(uint8_t* data, int count, int64_t nowMs) override;

    int routingAt(int64_t nowMs) const { return path_->routingAt(nowMs); }
    int rejectedPackets() const { return rejected_; }

private:
    bool silent(int64_t ms) const {
        return double(ms - startMs_) / 1000.0 >= scenario_.orvidSilentFromS;
    }
    void handlePacket(const uint8_t* p, int n, int64_t nowMs);

    UnitScenario scenario_;
    std::shared_ptr<RfPath> path_;
    UnitAnswerQueue answers_;
    int64_t startMs_;
    int status_ = 0;
    int rejected_ = 0;
};

} // namespace vx::sim
