#pragma once

#include "link/adapter_transport.h"
#include "link/unit_session.h"
#include "platform/sim_time.h"
#include "virtual/virtual_adapters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

// What the session told, in order; a test may add what happens on an event.
struct RecordedEvents : UnitSessionEvents {
    std::vector<std::vector<uint8_t>> synthPackets, probePackets;
    std::vector<std::string> events; // events and answers in the order they happened
    std::vector<std::array<uint8_t, 64>> synthBlocks;
    int faultReports = 0;
    std::function<void()> onOrvidFound, onSynthStarted;
    std::function<void(const FramedPacket&)> onAnswer;

    void synthAnswer(const FramedPacket& p) override {
        if (onAnswer) onAnswer(p);
        synthPackets.emplace_back(p.bytes.begin(), p.bytes.begin() + p.last + 1);
    }
    void orvidAnswer(const FramedPacket& p) override {
        if (onAnswer) onAnswer(p);
        probePackets.emplace_back(p.bytes.begin(), p.bytes.begin() + p.last + 1);
    }
    void synthBlockRead(const std::array<uint8_t, 64>& block) override {
        synthBlocks.push_back(block);
    }
    void orvidFound() override {
        events.push_back("orvid startup");
        if (onOrvidFound) onOrvidFound();
    }
    void synthStarted() override {
        events.push_back("synth startup done");
        if (onSynthStarted) onSynthStarted();
    }
    void linkFaultReported() override { ++faultReports; }
};

// A session on simulated time and virtual adapters, with units that answer what a test queues.
struct LinkFixture {
    SimTime time;
    ScriptedOperator op;
    Diagnostics diag;
    FrontPanel panel;
    sim::VirtualAdapters adapters{[this] { return time.nowMs(); }};
    AdapterTransport transport{adapters, time, diag};
    UnitSession link{transport, op, diag, panel};
    std::shared_ptr<sim::ByteQueueUnit> synth = std::make_shared<sim::ByteQueueUnit>();
    std::shared_ptr<sim::ByteQueueUnit> orvid = std::make_shared<sim::ByteQueueUnit>();
    RecordedEvents told;
    std::vector<std::vector<uint8_t>>& synthPackets = told.synthPackets;
    std::vector<std::vector<uint8_t>>& probePackets = told.probePackets;
    std::vector<std::string>& events = told.events;

    LinkFixture() { link.setEvents(&told); }
    LinkFixture(const LinkFixture&) = delete;
    LinkFixture& operator=(const LinkFixture&) = delete;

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
