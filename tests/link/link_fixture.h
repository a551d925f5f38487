#pragma once

#include "link/adapter_link.h"
#include "platform/sim_time.h"
#include "virtual/virtual_adapters.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::test {

// A link on simulated time and virtual adapters, with units that answer what a test queues.
struct LinkFixture {
    SimTime time;
    ScriptedOperator op;
    Diagnostics diag;
    FrontPanel panel;
    sim::VirtualAdapters adapters{[this] { return time.nowMs(); }};
    AdapterLink link{adapters, time, op, diag, panel};
    std::shared_ptr<sim::ByteQueueUnit> synth = std::make_shared<sim::ByteQueueUnit>();
    std::shared_ptr<sim::ByteQueueUnit> orvid = std::make_shared<sim::ByteQueueUnit>();
    std::vector<std::vector<uint8_t>> synthPackets, probePackets;
    std::vector<std::string> events; // hooks and answers in the order they happened

    LinkFixture() {
        link.host.synthAnswer = [this](const uint8_t* p, int last) {
            synthPackets.emplace_back(p, p + last + 1);
        };
        link.host.orvidAnswer = [this](const uint8_t* p, int last) {
            probePackets.emplace_back(p, p + last + 1);
        };
        link.host.orvidStartupExchange = [this] { events.push_back("orvid startup"); };
        link.host.synthStartupDone = [this] { events.push_back("synth startup done"); };
    }

    // The default installation: a KX300 adapter at 0 and an Orvid adapter at 1.
    void fitDefault() {
        adapters.addAdapter(0, 36, "SYN000001");
        adapters.attachUnit(0, synth);
        adapters.addAdapter(1, 8, "ORV000002");
        adapters.attachUnit(1, orvid);
    }

    std::vector<std::string> messages() const { return op.texts(); }
};

} // namespace vx::test
