#pragma once

// A station on simulated time with the virtual synthesiser and Orvid units behind virtual
// adapters, identified the way the start-up sequence does it.

#include "engine//instruments/frequency_control.h"
#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "link/packet_string.h"
#include "platform/sim_time.h"
#include "virtual/orvid_unit.h"
#include "virtual/rf_model.h"
#include "virtual/synth_unit.h"
#include "virtual/unit_scenario.h"
#include "virtual/virtual_adapters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

constexpr int kSynthInstance = 0;
constexpr int kOrvidInstance = 1;

struct Instruments {
    SimTime time;
    ScriptedOperator op;
    Diagnostics diag;
    sim::VirtualAdapters adapters{[this] { return time.nowMs(); }};
    Station st{Services{time, op, adapters, diag}};
    sim::UnitScenario scenario;
    std::shared_ptr<sim::RfPath> path = std::make_shared<sim::RfPath>();
    std::shared_ptr<sim::SynthUnit> synth;
    std::shared_ptr<sim::OrvidUnit> orvid;

    Instruments() {
        std::string failure;
        st.ticks.start(failure);
    }

    void key(const char* k, const char* v) {
        std::string error;
        ASSERT_EQ(sim::applyUnitScenarioKey(scenario, k, v, error), sim::KeyResult::Applied)
            << k << ": " << error;
    }

    // Fits the units and runs the adapter search with its start-up exchanges.
    void fit(sim::SynthModel model, bool withOrvid = true, bool withSynth = true) {
        scenario.synthModel = model;
        if (withSynth) {
            const uint8_t ident = model == sim::SynthModel::KX300   ? 36
                                  : model == sim::SynthModel::KX100 ? 4
                                                                    : 0;
            synth = std::make_shared<sim::SynthUnit>(scenario, path, 0);
            adapters.addAdapter(kSynthInstance, ident, "SYN000001");
            adapters.attachUnit(kSynthInstance, synth);
        }
        if (withOrvid) {
            orvid = std::make_shared<sim::OrvidUnit>(scenario, path, 0);
            adapters.addAdapter(kOrvidInstance, 8, "ORV000002");
            adapters.attachUnit(kOrvidInstance, orvid);
        } else {
            path->setSwitchedByOperator(true);
        }
        identifyUnits(st.instruments);
    }

    // What a test looks at from here on.
    void clearRecords() {
        adapters.clearWireLog();
        op.clear();
        diag.clearLines();
    }

    std::vector<std::string> synthPackets() const {
        return adapters.writtenPackets(kSynthInstance);
    }
    std::vector<std::string> orvidPackets() const {
        return adapters.writtenPackets(kOrvidInstance);
    }

    // The synthesiser adapter's output lines as they stood when packet went out.
    uint32_t linesAt(const std::string& packet) const {
        uint32_t lines = 0;
        for (const auto& e : adapters.wireLog()) {
            if (e.instance != kSynthInstance) continue;
            if (e.kind == sim::WireEvent::Kind::WriteIo && e.result) lines = e.value;
            if (e.kind == sim::WireEvent::Kind::I2cWrite &&
                formatPacketString(e.bytes.data(), int(e.bytes.size())) == packet)
                return lines;
        }
        ADD_FAILURE() << "not sent: " << packet;
        return 0;
    }

    // The probe count a field gives at a frequency, as the cell file would turn it.
    static uint16_t targetFor(double field, double f) {
        return uint16_t(std::lround(sim::probe::voltage(field, f) * sim::probe::kCountsPerVolt));
    }

    // Amplifier, frequency and level command, as a run's first point does it.
    void levelAt(double f, double field) {
        selectAmplifier(st.instruments, f < 1000 ? Amplifier::First : Amplifier::Second);
        own(st.run).sweep.frequency = float(f);
        setFrequency(st.instruments, f, frequencyPlan(st.setup));
        sendDriveCommand(st.instruments, DriveCommand::level(targetFor(field, f), true));
        // The run loop reads the unit's answers on every pass.
        pollSynthAnswers(st.instruments);
    }

    // Polls the status until the unit reports the point settled; false after limitMs.
    bool pollUntilSettled(int64_t limitMs = 10000) {
        const int64_t end = time.nowMs() + limitMs;
        while (time.nowMs() < end) {
            statusPoll(st.instruments);
            if (st.instruments.replies().settled()) return true;
            time.advanceTo(time.nowMs() + 100);
        }
        return false;
    }

    int count(const std::vector<std::string>& v, const std::string& s) const {
        int n = 0;
        for (const auto& x : v) n += x == s;
        return n;
    }
};

} // namespace vx::test
