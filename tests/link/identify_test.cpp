/*
 * Runs UnitSession::identifyUnits over virtual adapters and checks how each adapter ident is
 * classified, what the details grid row shows, which handles stay open, and the order of startup
 * exchanges on the wire. The fixture supplies simulated time, a scripted operator and a front
 * panel. Each test adds adapters by instance, ident and serial id, may inject faults or hook
 * session events, then calls identifyUnits. It inspects session state, panel fields, operator
 * messages and the virtual wire log.
 */
#include "link_fixture.h"

#include <gtest/gtest.h>

using namespace vx;
using vx::test::LinkFixture;

namespace {

// One row of the ident table: where the adapter sits, which ident it reports, and the session
// state expected after identification.
struct IdentCase {
    int instance; // the cases spread over the searched instances 0 to 20
    uint8_t ident;
    const char* name; // Details grid column 2
    bool serialShown; // column 3 holds the serial id
    bool synth, orvid;
    const char* unitName; // after identification
    uint8_t synthModel;   // starting from 2; KX100 leaves it as it was
    float minFrequency;
};

class IdentTable : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentTable, ClassifiesTheAdapterAndFillsTheDetailsRow) {
    const IdentCase c = GetParam();
    LinkFixture f;
    f.adapters.addAdapter(c.instance, c.ident, "SER123456789");
    f.link.identifyUnits();

    // The grid is indexed by instance, so this is the adapter's own row: column 0 holds the
    // instance number, column 1 some non-empty text, and column 2 the classified name.
    const auto& row = f.panel.deviceGrid[size_t(c.instance)];
    EXPECT_EQ(row[0], std::to_string(c.instance));
    EXPECT_FALSE(row[1].empty());
    EXPECT_EQ(row[2], c.name);
    // Serial ids show at most 9 characters.
    EXPECT_EQ(row[3], c.serialShown ? "SER123456" : "");
    EXPECT_EQ(f.link.synthPresent(), c.synth);
    EXPECT_EQ(f.link.orvidPresent(), c.orvid);
    // A present unit has a non-zero transport handle, and an absent one keeps handle 0.
    EXPECT_EQ(f.transport.synthHandle() != 0, c.synth);
    EXPECT_EQ(f.transport.orvidHandle() != 0, c.orvid);
    if (c.synth) {
        EXPECT_EQ(f.link.synthInstance(), c.instance);
    }
    if (c.orvid) {
        EXPECT_EQ(f.link.orvidInstance(), c.instance);
    }
    EXPECT_EQ(f.link.unitName(), c.unitName);
    EXPECT_EQ(f.link.synthModel(), c.synthModel);
    EXPECT_FLOAT_EQ(f.link.minFrequency(), c.minFrequency);
    // The title is built from the unit name, so every ident that does not name a synthesiser still
    // shows Veltrix3 here.
    EXPECT_EQ(f.link.appTitle(),
              std::string("Halvorn Vuvezeriziv Ltd - ") + c.unitName + " v2.80g");
    // One unit is always missing here, so the way back is offered.
    EXPECT_TRUE(f.panel.reconnectVisible);
    // A known ident gives the operator no message.
    EXPECT_TRUE(f.messages().empty());
}

// Ident 36 gives model 3, and its minimum frequency is 19.97 like every non-KX200/KX100 row, while
// KX200 and KX100 give 29.97. Orvid and the remaining idents keep Veltrix3 with model 2. Ident 40
// is the only row whose serial id stays hidden.
INSTANTIATE_TEST_SUITE_P(
    AllIdents, IdentTable,
    ::testing::Values(IdentCase{0, 0, "KX200", true, true, false, "KX200", 2, 29.97f},
                      IdentCase{3, 4, "KX100", true, true, false, "KX100", 2, 29.97f},
                      IdentCase{20, 36, "KX300", true, true, false, "Veltrix3", 3, 19.97f},
                      IdentCase{20, 8, "Orvid", true, false, true, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 12, "Pre Selector", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 24, "Pre Selector", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 28, "Pre Selector", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 32, "Pre Selector", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 16, "Fieldwright", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{19, 20, "QS300", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 44, "QS102/300", true, false, false, "Veltrix3", 2, 19.97f},
                      IdentCase{3, 40, "Dorna-46", false, false, false, "Veltrix3", 2, 19.97f}),
    [](const auto& info) {
        // Names each case after its ident and instance, for example Ident36AtInstance20, so a
        // failure points at its row.
        return "Ident" + std::to_string(info.param.ident) + "AtInstance" +
               std::to_string(info.param.instance);
    });

// Instance 21 is beyond the search, so nothing reaches the wire and no synthesiser is found.
TEST(Identify, AdaptersAboveInstanceTwentyAreNotSearched) {
    LinkFixture f;
    f.adapters.addAdapter(21, 36, "SYN000021");
    f.link.identifyUnits();
    EXPECT_FALSE(f.link.synthPresent());
    EXPECT_TRUE(f.adapters.wireLog().empty());
}

// The KX100 at 2 is found after the KX300 at 0, so it becomes the unit name and the synthesiser
// instance. The model stays 3 from the KX300 because a KX100 does not set it.
TEST(Identify, Kx100KeepsTheModelOfAnEarlierKx300) {
    LinkFixture f;
    f.adapters.addAdapter(0, 36, "A");
    f.adapters.addAdapter(2, 4, "B");
    f.link.identifyUnits();
    EXPECT_EQ(f.link.unitName(), "KX100");
    EXPECT_EQ(f.link.synthModel(), 3);
    EXPECT_EQ(f.link.synthInstance(), 2);
}

// Ident 48 matches no known unit: the operator gets one message naming ident and serial id, and
// the row gets its instance but no name.
TEST(Identify, UnknownIdentShowsItsSerialId) {
    LinkFixture f;
    f.adapters.addAdapter(5, 48, "XY77");
    f.link.identifyUnits();
    EXPECT_EQ(f.messages(), std::vector<std::string>{
                                "Unknown USB Device Found. Halvorn Ident = 48 Serial ID XY77"});
    EXPECT_EQ(f.panel.deviceGrid[5][0], "5");
    EXPECT_EQ(f.panel.deviceGrid[5][2], "");
}

// The Orvid adapter at 1 receives only the version request sent from the orvidFound hook. The
// synthesiser adapter at 0 gets three startup packets, then the one sent from the synthStarted
// hook. The Orvid event is told before the synthesiser one.
TEST(Identify, StartupExchangesRunInOrderOnTheWire) {
    LinkFixture f;
    f.fitDefault();
    // The Orvid event runs its exchange through the session, as the instruments do.
    f.told.onOrvidFound = [&] { f.link.sendOrvidPacket("01,03,20,00,04"); };
    f.told.onSynthStarted = [&] {
        f.link.sendSynthPacket("01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04");
    };
    // Queued as the synthesiser's answer. Its byte 2, 0xC0, is what the test later finds in the
    // single parsed packet.
    f.synth->queue({0x01, 0x07, 0xC0, 0, 0, 0, 2, 7, 0x04});
    f.link.identifyUnits();

    EXPECT_EQ(f.adapters.writtenPackets(1), std::vector<std::string>{"01,03,20,00,04"});
    EXPECT_EQ(f.adapters.writtenPackets(0),
              (std::vector<std::string>{"01,03,31,00,04", "01,03,20,00,04", "01,03,3E,A5,04",
                                        "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04"}));
    EXPECT_EQ(f.events, (std::vector<std::string>{"orvid startup", "synth startup done"}));
    // The version answer, read right after the version request, reached the parser.
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_EQ(f.synthPackets[0][2], 0xC0);
    EXPECT_FALSE(f.panel.warnLabelVisible);

    // The synthesiser adapter is set to its working directions before the first packet.
    using K = sim::WireEvent::Kind;
    // Walks the wire log for instance 0 and keeps the last direction configuration seen before the
    // first I2C write, which must be 0xF00FC.
    uint32_t lastDirection = 0;
    for (const auto& e : f.adapters.wireLog()) {
        if (e.instance != 0) continue;
        if (e.kind == K::Config) lastDirection = e.value;
        if (e.kind == K::I2cWrite) break;
    }
    EXPECT_EQ(lastDirection, 0xF00FCu);
    EXPECT_TRUE(f.link.synthPresent());
    EXPECT_TRUE(f.link.orvidPresent());
    EXPECT_FALSE(f.panel.reconnectVisible);
    // Diagnostics keep the text of the last packet transmitted.
    EXPECT_EQ(f.diag.value("TX String"), "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04");
}

// With no adapters the session falls back to simulation: the warning label reads Simulation, the
// hardware lamp is red and reconnect is offered. No events are told and nothing reaches the wire.
TEST(Identify, NoAdaptersLeavesSimulationAndReconnect) {
    LinkFixture f;
    f.link.identifyUnits();
    EXPECT_FALSE(f.link.synthPresent());
    EXPECT_FALSE(f.link.orvidPresent());
    EXPECT_TRUE(f.panel.reconnectVisible);
    EXPECT_TRUE(f.panel.warnLabelVisible);
    EXPECT_EQ(f.panel.warnLabel, "Simulation");
    EXPECT_EQ(f.panel.lamps[LampHardware], LampColour::Red);
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.adapters.wireLog().empty());
}

// A read fault still lists adapter 0 with its instance but no name. The synthesiser then counts as
// absent, while the Orvid at 1 is still found.
TEST(Identify, FailedPortReadListsTheAdapterUnclassified) {
    LinkFixture f;
    f.fitDefault();
    f.adapters.injectFault(0, sim::AdapterFault::ReadIo);
    f.link.identifyUnits();
    EXPECT_EQ(f.panel.deviceGrid[0][0], "0");
    EXPECT_FALSE(f.panel.deviceGrid[0][1].empty());
    EXPECT_EQ(f.panel.deviceGrid[0][2], "");
    EXPECT_FALSE(f.link.synthPresent());
    EXPECT_TRUE(f.link.orvidPresent());
}

// The hook fires after the identification configuration, so only the later working configuration
// of adapter 0 fails. The operator sees one I/O message, and the synthesiser stays present.
TEST(Identify, FailedDirectionSetupWarnsAndGoesOn) {
    LinkFixture f;
    f.fitDefault();
    // The first configuration (identification) works, the working one fails.
    f.told.onOrvidFound = [&] { f.adapters.injectFault(0, sim::AdapterFault::ConfigIo); };
    f.link.identifyUnits();
    EXPECT_EQ(f.messages(), std::vector<std::string>{"RF I/O Error"});
    EXPECT_TRUE(f.link.synthPresent());
    // Only the three startup packets appear, since no hook here sends a fourth.
    EXPECT_EQ(f.adapters.writtenPackets(0).size(), 3u);
}

// Serial faults on all three adapters: the synthesiser message carries a count, the Orvid message
// carries none, and the Fieldwright at 2 adds no message but is still named in its row.
TEST(Identify, SerialFailuresByUnit) {
    LinkFixture f;
    f.fitDefault();
    f.adapters.addAdapter(2, 16, "AUX");
    f.adapters.injectFault(0, sim::AdapterFault::SerialId);
    f.adapters.injectFault(1, sim::AdapterFault::SerialId);
    f.adapters.injectFault(2, sim::AdapterFault::SerialId);
    f.link.recordAmplifierSelection(2);
    f.link.identifyUnits();
    // Synthesiser: first fault, with its count; Orvid: no count; auxiliary: silent.
    EXPECT_EQ(f.messages(),
              (std::vector<std::string>{"Veltrix3 Fault : Serial Number Not Found. #2",
                                        "Orvid Fault : Serial Number Not Found."}));
    // The amplifier selection recorded as 2 before identification is expected back at 0
    // afterwards.
    EXPECT_EQ(f.link.amplifierSelection(), 0);
    EXPECT_EQ(f.panel.deviceGrid[0][3], "");
    EXPECT_EQ(f.panel.deviceGrid[2][2], "Fieldwright");
}

// A second identification closes the first handles and opens fresh ones for both units, so exactly
// two stay open. The auxiliary adapter at 4 keeps none, and closeAll releases both.
TEST(Identify, ReconnectClosesTheEarlierHandlesAndKeepsOnlyUnitsOpen) {
    LinkFixture f;
    f.fitDefault();
    f.adapters.addAdapter(4, 16, "AUX");
    f.link.identifyUnits();
    EXPECT_EQ(f.adapters.openHandleCount(), 2);
    const int32_t firstSynth = f.transport.synthHandle();
    f.link.identifyUnits();
    EXPECT_EQ(f.adapters.openHandleCount(), 2);
    EXPECT_NE(f.transport.synthHandle(), firstSynth);
    f.link.closeAll();
    EXPECT_EQ(f.adapters.openHandleCount(), 0);
}

} // namespace
