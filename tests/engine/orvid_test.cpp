#include "engine/run/run_writes.h"
#include "instruments_fixture.h"

using vx::sim::SynthModel;
using namespace vx;

namespace {

struct Orvid : ::testing::Test, test::Instruments {};

TEST_F(Orvid, StartUpExchangeInAutomaticMode) {
    fit(SynthModel::KX300);
    EXPECT_EQ(orvidPackets(), (std::vector<std::string>{"01,03,20,00,04", "01,03,40,01,04",
                                                        "01,03,21,00,04", "01,03,21,00,04"}));
    EXPECT_EQ(st.instruments.link().amplifierSelection(), 1);
    EXPECT_EQ(orvid->routingAt(time.nowMs()), 1);
    EXPECT_TRUE(op.texts().empty()); // auto mode, routing as selected: nothing to say
    EXPECT_EQ(st.instruments.link().faultCount(), 1);

    // A second search switches again: the relays may have been moved meanwhile.
    clearRecords();
    identifyUnits(st.instruments);
    EXPECT_EQ(orvidPackets().size(), 4u);
}

TEST_F(Orvid, ManualModeRaisesBothFaults) {
    key("orvid.mode", "manual");
    key("orvid.routing", "2");
    fit(SynthModel::KX300);
    // Once for the switch's own check and once for the start-up's mode request.
    const std::vector<std::string> both = {"Orvid Fault : Orvid Set to Manual Mode.",
                                           "Orvid Fault : Orvid Range Error."};
    auto twice = both;
    twice.insert(twice.end(), both.begin(), both.end());
    EXPECT_EQ(op.texts(), twice);
    EXPECT_EQ(st.instruments.link().amplifierSelection(), 0);
    EXPECT_EQ(diag.value("Status"), "1"); // the unit refused the routing command

    // During a run the operator is also told what to do.
    clearRecords();
    own(st.run).state = RunState::Dwell;
    selectAmplifier(st.instruments, Amplifier::Second);
    EXPECT_EQ(op.texts(), (std::vector<std::string>{"Orvid Fault : Orvid Set to Manual Mode.",
                                                    "Stop Test and switch Orvid to Auto",
                                                    "Orvid Fault : Orvid Range Error."}));
    EXPECT_EQ(st.instruments.link().amplifierSelection(), 0);
}

TEST_F(Orvid, WrongRoutingInAutomaticMode) {
    key("orvid.routing", "3"); // a relay stuck on amplifier 2
    fit(SynthModel::KX300);
    clearRecords();
    selectAmplifier(st.instruments, Amplifier::First);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Orvid Fault : Orvid Range Error."});
    // The fault forgets the selection, so the next one is sent again.
    EXPECT_EQ(st.instruments.link().amplifierSelection(), 0);
    clearRecords();
    selectAmplifier(st.instruments, Amplifier::First);
    EXPECT_EQ(orvidPackets().front(), "01,03,40,02,04");
}

TEST_F(Orvid, ValidAnswerHidesTheWarningLabel) {
    // An Orvid unit alone: the label keeps "Simulation" until the Orvid unit answers.
    fit(SynthModel::KX300, true, false);
    EXPECT_EQ(st.instruments.panel().warnLabel, "Simulation");
    EXPECT_FALSE(st.instruments.panel().warnLabelVisible);
    EXPECT_EQ(st.instruments.panel().deviceGrid[test::kOrvidInstance][4], "2.1");
    EXPECT_EQ(st.instruments.panel().aboutHardwareLabel, "Hardware Version 2.1");

    adapters.injectFault(test::kOrvidInstance, sim::AdapterFault::ShortRead);
    sendOrvidPacket(st.instruments, "01,03,20,00,04");
    time.advanceTo(time.nowMs() + 50);
    pollOrvidAnswers(st.instruments);
    EXPECT_EQ(st.instruments.panel().warnLabel, "Orvid I2C Error");
    EXPECT_TRUE(st.instruments.panel().warnLabelVisible);
    sendOrvidPacket(st.instruments, "01,03,21,00,04");
    time.advanceTo(time.nowMs() + 50);
    pollOrvidAnswers(st.instruments);
    EXPECT_FALSE(st.instruments.panel().warnLabelVisible);
}

TEST_F(Orvid, StatusAndVersionAnswers) {
    key("synth.version", "3.2");
    key("orvid.version", "5.9");
    fit(SynthModel::KX300);
    EXPECT_EQ(st.instruments.panel().aboutHardwareLabel, "Hardware Version 3.2");
    // The About window shows whichever unit answered last.
    sendOrvidPacket(st.instruments, "01,03,20,00,04");
    time.advanceTo(time.nowMs() + 50);
    pollOrvidAnswers(st.instruments);
    EXPECT_EQ(st.instruments.panel().aboutHardwareLabel, "Hardware Version 5.9");
    sendOrvidPacket(st.instruments, "01,03,40,07,04"); // no such routing
    time.advanceTo(time.nowMs() + 50);
    pollOrvidAnswers(st.instruments);
    EXPECT_EQ(diag.value("Status"), "2");
}

} // namespace
