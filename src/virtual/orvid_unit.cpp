/*
 * Simulates the Orvid unit's I2C side. Writes are split into framed packets; each command either
 * changes the shared RfPath or queues an answer that becomes readable a little later, and reads
 * drain that queue. From the scenario's silent time on, the unit ignores writes and reads return
 * nothing.
 */
#include "virtual/orvid_unit.h"

namespace vx::sim {

namespace {
// Delay in milliseconds before a queued answer becomes readable.
constexpr int kAnswerMs = 3;
}

OrvidUnit::OrvidUnit(const UnitScenario& scenario, std::shared_ptr<RfPath> path, int64_t startMs)
    : scenario_(scenario), path_(std::move(path)), answers_(128), startMs_(startMs) {
    if (!path_) path_ = std::make_shared<RfPath>();
    int routing = RfPath::kDisconnected;
    // A stuck routing from the scenario holds from the start; otherwise the relays start
    // disconnected.
    if (scenario_.orvidRouting >= 1) routing = scenario_.orvidRouting;
    path_->route(routing, startMs);
}

int OrvidUnit::i2cRead(uint8_t* data, int count, int64_t nowMs) {
    if (silent(nowMs)) return 0;
    return answers_.read(data, count, nowMs);
}

void OrvidUnit::i2cWrite(const uint8_t* data, int count, int64_t nowMs) {
    if (silent(nowMs)) return;
    int i = 0;
    while (i < count) {
        // A packet is 0x01, a length byte L, then L bytes ending in 0x04, so n = L + 2; for
        // example 01 03 40 02 04 asks for routing 2. The first malformed packet counts one
        // rejection and drops the rest of the write, but earlier packets have already been
        // handled.
        if (data[i] != 0x01 || i + 1 >= count) {
            ++rejected_;
            return;
        }
        const int n = data[i + 1] + 2;
        if (n < 4 || i + n > count || data[i + n - 1] != 0x04) {
            ++rejected_;
            return;
        }
        handlePacket(data + i, n, nowMs);
        i += n;
    }
}

void OrvidUnit::handlePacket(const uint8_t* p, int n, int64_t nowMs) {
    const bool automatic = !scenario_.orvidManual;
    switch (p[2]) {
    case 0x20:
        answers_.push(
            0xC0,
            {0, 0, uint8_t(scenario_.orvidVersionMajor), uint8_t(scenario_.orvidVersionMinor)},
            nowMs + kAnswerMs);
        return;
    case 0x21:
        answers_.push(0xC1, {0, 0, uint8_t(automatic ? 1 : 0), uint8_t(path_->routingAt(nowMs))},
                      nowMs + kAnswerMs);
        return;
    case 0x22:
        answers_.push(0xC4, {uint8_t(status_)}, nowMs + kAnswerMs);
        return;
    case 0x40: {
        if (n != 5) break;
        const int wanted = p[3];
        // Routings 1 to 3 are kDisconnected, kAmplifier1 and kAmplifier2.
        if (wanted < 1 || wanted > 3) {
            status_ = 2;
            answers_.push(0xC4, {uint8_t(status_)}, nowMs + kAnswerMs);
            return;
        }
        if (!automatic) {
            status_ = 1;
            answers_.push(0xC4, {uint8_t(status_)}, nowMs + kAnswerMs);
            return;
        }
        status_ = 0;
        // A unit with a stuck relay goes through the motions but ends up where it sticks.
        const int routing = scenario_.orvidRouting >= 1 ? scenario_.orvidRouting : wanted;
        // The path disconnects now and reconnects kSwitchMs later. route drops pending later
        // changes, so a new command during a change-over replaces the pending routing. A
        // successful command queues no answer.
        if (routing != path_->routingAt(nowMs)) {
            path_->route(RfPath::kDisconnected, nowMs);
            path_->route(routing, nowMs + kSwitchMs);
        }
        return;
    }
    default:
        break;
    }
    // Unknown commands and 0x40 packets of the wrong length end up here.
    ++rejected_;
}

} // namespace vx::sim
