// The engineering test window on the virtual installation: raw packets and their history, raw
// reads, the output lines and their lamps, the input lines, the wider adapter search, the status
// poll kept off the bus while the window is open, and the probe scale written on "Back".
#include "../engine/run_fixture.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/setup/setup_writes.h"
#include "service/details_window.h"
#include "service/engineering_test_window.h"
#include "service_fixture.h"

#include <QComboBox>

#include <fstream>
#include <sstream>

namespace vx::testing {
namespace {

using test::RunBench;

// The lamp colours the checks expect: lime for lamp 6 after a read, green for amp on, and red for
// set output lines and amp off.
const QColor kLime(0, 255, 0), kGreen(0, 128, 0), kRed(255, 0, 0);

class EngineeringTestWindowTest : public ::testing::Test {
protected:
    // Derived fixtures pass a scenario describing the virtual adapters; the default constructor
    // passes an empty one.
    explicit EngineeringTestWindowTest(const std::string& scenario = "") : bench(scenario) {}

    // Declared before bench and form, so by member order qtApp() runs before any widget is built.
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    RunBench bench;
    // A reference into the bench, valid as long as the fixture lives.
    Station& st = bench.st();
    // Built last, on the bench's station.
    EngineeringTestWindow form{st};

    // The packets written to the adapter at an instance.
    std::vector<std::string> packetsTo(int instance) const {
        // Read from the virtual adapters' wire log, which clearWireLog empties.
        return bench.inst->adapters.writtenPackets(instance);
    }
    int countTo(int instance, const std::string& packet) const {
        const auto v = packetsTo(instance);
        // Counts exact matches only.
        return int(std::count(v.begin(), v.end(), packet));
    }
    void send(const std::string& text) {
        // Typed into the combo's edit text and then sent with the button, as an operator would do
        // it.
        form.packetBox->setEditText(QString::fromStdString(text));
        form.sendPacketButton->click();
    }
    QStringList history() const {
        QStringList items;
        // Items in combo order; the checks below expect the oldest first and the newest last.
        for (int i = 0; i < form.packetBox->count(); ++i) items << form.packetBox->itemText(i);
        return items;
    }
};

TEST_F(EngineeringTestWindowTest,
       SentPacketsGoToTheTargetAndTheHistoryKeepsTwentyDroppingTheSecond) {
    form.show();
    // Gives 01,03,20,00,04 through 01,03,20,14,04, with i as the fourth byte in two hex digits.
    const auto packet = [](int i) {
        char b[32];
        std::snprintf(b, sizeof b, "01,03,20,%02X,04", i);
        return std::string(b);
    };
    for (int i = 0; i < 20; ++i) send(packet(i));
    // A repeat of packet 5 leaves the count at 20.
    send(packet(5)); // again: kept once
    ASSERT_EQ(history().size(), 20);
    // With 20 items kept, a new packet drops the item at index 1 and is appended at the end.
    send(packet(20)); // the 21st distinct one
    const QStringList items = history();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items.front().toStdString(), packet(0)) << "the first item stays";
    EXPECT_FALSE(items.contains(QString::fromStdString(packet(1)))) << "the second goes";
    EXPECT_EQ(items.back().toStdString(), packet(20));
    EXPECT_EQ(items.count(QString::fromStdString(packet(5))), 1);

    // Sent twice: once in the loop and once as the repeat.
    EXPECT_EQ(countTo(0, packet(5)), 2) << "a packet in the history is still sent each time";
    EXPECT_EQ(form.responseLabel->text(), "Response : ");
    // Packets sent from here are not written to the diagnostics lines.
    for (const auto& line : bench.diag.lines())
        EXPECT_EQ(line.find("01,03,20,05,04"), std::string::npos) << "not in the traffic log";

    // The Orvid unit as the target.
    form.orvidRadio->click();
    send("01,03,21,00,04");
    EXPECT_EQ(countTo(1, "01,03,21,00,04"), 1);
    EXPECT_EQ(countTo(0, "01,03,21,00,04"), 0);
}

TEST_F(EngineeringTestWindowTest, TextThePacketParserRefusesIsNotSentAndTheReasonShows) {
    form.show();
    // 01 followed by 64 more bytes makes 65 in all, one over the limit.
    const std::string tooLong = [] {
        std::string s = "01";
        for (int i = 1; i < 65; ++i) s += ",01";
        return s;
    }();
    const struct {
        std::string text, shown;
    } cases[] = {
        {"01,03,2", "Packet Not Sent : incomplete byte \"2\" at the end"},
        {"01,0G,20,00,04", "Packet Not Sent : \"0G\" is not a hexadecimal byte"},
        {tooLong, "Packet Not Sent : 65 bytes, at most 64"},
    };
    for (const auto& c : cases) {
        // Both logs are cleared for each case, so each case sees only its own message and traffic.
        bench.op.clear();
        bench.inst->adapters.clearWireLog();
        send(c.text);
        // Exactly one message: the parser's reason after "Packet Not Sent : ".
        EXPECT_EQ(bench.op.texts(), std::vector<std::string>{c.shown}) << c.text;
        EXPECT_TRUE(packetsTo(0).empty()) << c.text;
    }
    // The history keeps only text that was sent.
    EXPECT_TRUE(history().isEmpty()) << "refused text is not kept";
}

TEST_F(EngineeringTestWindowTest, RawReadShowsTheHandleTheCountAndTwoLinesOfTheBlock) {
    form.show();
    form.i2cReadButton->click();
    // The handle shown is the synthesiser transport's handle.
    EXPECT_EQ(form.handleLabel->text().toStdString(),
              "USBHandle " + std::to_string(st.instruments.link().transport().synthHandle()));
    // One raw read returns a 64-byte block.
    EXPECT_EQ(form.bytesReadLabel->text(), "64 Bytes Read");
    const QStringList lines = form.rawPacketMemo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        // Two lines of 32 bytes each, at three characters per byte, the last one a comma: 96
        // characters per line.
        EXPECT_EQ(line.size(), 32 * 3);
        EXPECT_TRUE(line.endsWith(',')) << line.toStdString();
    }
}

TEST_F(EngineeringTestWindowTest, OpenWindowStopsTheStatusPollAndEchoesSynthesiserReads) {
    // The exact packet a status poll sends, used to count polls in the wire log.
    const std::string status = st.instruments.link().synthCommands().statusRequest();
    enableStatusPoll(st.instruments, true);
    const auto polls = [&] { return countTo(0, status); };
    // Advances the bench's virtual clock by ms; polls are counted after each advance.
    const auto wait = [&](int64_t ms) { bench.time.advanceTo(bench.time.nowMs() + ms); };

    wait(20000);
    const int closedBefore = polls();
    // Twenty seconds with the window closed give at least three polls.
    EXPECT_GE(closedBefore, 3);

    form.show();
    // Showing the window marks it open on the instruments.
    EXPECT_TRUE(st.instruments.testWindowOpen());
    wait(20000);
    EXPECT_EQ(polls(), closedBefore) << "no status poll while the window is open";

    // Force Read asks for a status itself; the raw read of the answer shows in the memo.
    form.forceReadButton->click();
    // Exactly one more status request, from the button alone.
    EXPECT_EQ(polls(), closedBefore + 1);
    EXPECT_GE(form.rawPacketMemo->toPlainText().split('\n').size(), 2);

    // done closes the window and clears the flag, and polling picks up again on the next advance.
    form.done(0);
    EXPECT_FALSE(st.instruments.testWindowOpen());
    wait(20000);
    EXPECT_GE(polls(), closedBefore + 1 + 3) << "closing resumes the polls";
}

TEST_F(EngineeringTestWindowTest, OutputLinesToggleAndTheirLampsFollow) {
    form.show();
    // Bit k of instance 0's output lines, giving 0 or 1.
    const auto line = [&](int k) { return bench.inst->adapters.outputLines(0) >> k & 1u; };
    const bool amBefore = line(11);
    form.modulationButton->click(); // Modulation 1KHz
    EXPECT_NE(line(11), amBefore);
    EXPECT_EQ(form.lamps[3]->fill(), line(11) ? kRed : form.palette().button().color());
    form.modulationButton->click();
    EXPECT_EQ(line(11), amBefore) << "twice is back where it was";
    EXPECT_EQ(form.lamps[3]->fill(), line(11) ? kRed : form.palette().button().color());

    form.eutPromptButton->click(); // EUT Prompt
    EXPECT_EQ(line(12), 1u);
    EXPECT_EQ(form.lamps[4]->fill(), kRed);

    EXPECT_EQ(form.lamps[7]->fill(), form.palette().button().color()) << "unlit at first";
    form.ampOnButton->click(); // Amp ON
    EXPECT_EQ(line(8), 1u);
    EXPECT_EQ(form.lamps[7]->fill(), kGreen);
    form.ampOffButton->click(); // Amp OFF
    EXPECT_EQ(line(8), 0u);
    // Amp off turns lamp 7 red rather than back to the unlit colour.
    EXPECT_EQ(form.lamps[7]->fill(), kRed);
}

TEST_F(EngineeringTestWindowTest, SetAmplitudeSendsTheLevelCommandForACountOnly) {
    form.show();
    // The command the window must build: the level code, target 1234 from the edit, and range 31.
    DriveCommand level;
    level.code = DriveCommand::kLevel;
    level.target = 1234;
    level.range = 31;
    // The expected packet comes from the link's own command maker, so the check compares exact
    // packets.
    const std::string expected = st.instruments.link().synthCommands().drive(level);
    form.amplitudeEdit->setText("1234");
    form.setAmplitudeButton->click();
    EXPECT_EQ(countTo(0, expected), 1);
    // driveCode reads the command code back from the packet; it is 82 here.
    EXPECT_EQ(test::driveCode(expected), "82");

    // Cleared so that the empty check below covers only the bad inputs.
    bench.inst->adapters.clearWireLog();
    // Empty, non-digit, fractional, negative and one past 65535; none of them is a count.
    for (const char* bad : {"", "12a", "1.5", "-1", "65536"}) {
        form.amplitudeEdit->setText(bad);
        form.setAmplitudeButton->click();
    }
    EXPECT_TRUE(packetsTo(0).empty()) << "nothing is sent for anything but a count 0..65535";
}

TEST_F(EngineeringTestWindowTest, BackTakesTheProbeRangeAndWritesTheSettingsOrRefusesAndStays) {
    form.show();
    // The edit opens on the current probe scale.
    EXPECT_EQ(form.probeRangeEdit->text(), QString::number(own(st.setup).settings.probeScale));
    EXPECT_EQ(form.slaveAddressLabel->text(), "I2C Slave Address = 154");
    const uint16_t before = own(st.setup).settings.probeScale;
    // A settings file of this test's own: ctest runs the tests side by side.
    own(st.setup).settings.path = ::testing::TempDir() + "testunit_back_Veltrix.INI";
    // Removed so that "nothing written" means the file does not exist.
    std::remove(own(st.setup).settings.path.c_str());

    // 70000 exceeds 65535, the largest value a uint16_t probeScale holds.
    form.probeRangeEdit->setText("70000");
    form.backButton->click();
    EXPECT_EQ(bench.op.texts(), std::vector<std::string>{"Invalid Probe Range : 70000"});
    EXPECT_EQ(own(st.setup).settings.probeScale, before);
    EXPECT_TRUE(form.isVisible()) << "the window stays for a corrected value";
    EXPECT_FALSE(std::ifstream(own(st.setup).settings.path).good()) << "nothing written";

    form.probeRangeEdit->setText("30000");
    form.backButton->click();
    // A valid value closes the window.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(own(st.setup).settings.probeScale, 30000);
    std::stringstream ini;
    ini << std::ifstream(own(st.setup).settings.path).rdbuf();
    // The INI file holds the new value under proberange.
    EXPECT_NE(ini.str().find("proberange=30000"), std::string::npos) << ini.str();
}

class PaStatusInput : public EngineeringTestWindowTest {
protected:
    PaStatusInput() : EngineeringTestWindowTest("inputs=0:0x20000") {}
};

TEST_F(PaStatusInput, ForceReadWithInputLine17HighLightsPaStatusLime) {
    form.show();
    // Lamp 6 stays unlit until a read brings the inputs in.
    EXPECT_EQ(form.lamps[6]->fill(), form.palette().button().color());
    form.forceReadButton->click();
    EXPECT_EQ(form.lamps[6]->fill(), kLime);
    EXPECT_EQ(own(st.lifecycle).bench.inputLines[17], 1);
    EXPECT_EQ(own(st.lifecycle).bench.inputLines[16], 0);
}

// A Fieldwright adapter at 5 is all the start-up search sees; the units sit beyond instance 20.
class WideSearch : public EngineeringTestWindowTest {
protected:
    // The serials given here are what the details grid shows for rows 5, 40 and 99.
    WideSearch()
        : EngineeringTestWindowTest(
              "adapter=5:16:FW000005; adapter=40:36:SYN000040; adapter=99:8:ORV000099") {}
};

TEST_F(WideSearch, EnumerateFindsTheUnitsAtTheirInstancesAndFillsTheDetailsGrid) {
    // The start-up search did not reach instance 40, so there is no synthesiser link yet.
    ASSERT_FALSE(st.instruments.link().synthPresent());
    form.show();
    // One delay tick after each instance gives the time check below a known lower bound.
    form.delayTicksEdit->setText("1");
    const int64_t start = bench.time.nowMs();
    form.enumerateButton->click();
    // At least 128 passes of kDelayPassMs on the virtual clock, one for each instance from 0
    // through 127.
    EXPECT_GE(bench.time.nowMs() - start, 128 * AdapterTransport::kDelayPassMs)
        << "one delay tick after each of the 128 instances";
    // The label ends on the last instance searched.
    EXPECT_EQ(form.instanceLabel->text(), "127");

    const UnitSession& link = st.instruments.link();
    EXPECT_TRUE(link.synthPresent());
    EXPECT_TRUE(link.orvidPresent());
    EXPECT_EQ(link.synthInstance(), 40);
    EXPECT_EQ(link.orvidInstance(), 99);
    EXPECT_EQ(link.unitName(), "Veltrix3");
    EXPECT_EQ(link.appTitle(), "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
    // The status poll is enabled after the search.
    EXPECT_TRUE(st.instruments.statusPollEnabled());
    // Each start-up query goes once to instance 40.
    EXPECT_EQ(countTo(40, "01,03,31,00,04"), 1);
    EXPECT_EQ(countTo(40, "01,03,20,00,04"), 1);
    EXPECT_EQ(countTo(40, "01,03,3E,A5,04"), 1);
    EXPECT_EQ(countTo(99, "01,03,20,00,04"), 1) << "the Orvid unit is asked for its version";

    DetailsWindow details(st);
    details.refreshFromState();
    // The row is the instance; the columns are instance, handle, unit name and serial.
    const auto cell = [&](int row, int col) {
        return details.deviceTable->item(row, col)->text().toStdString();
    };
    EXPECT_EQ(cell(40, 0), "40");
    EXPECT_EQ(cell(40, 1), std::to_string(link.transport().synthHandle()));
    EXPECT_EQ(cell(40, 2), "KX300");
    EXPECT_EQ(cell(40, 3), "SYN000040");
    EXPECT_EQ(cell(99, 2), "Orvid");
    EXPECT_EQ(cell(99, 3), "ORV000099");
    EXPECT_EQ(cell(5, 0), "5");
    EXPECT_EQ(cell(5, 2), "") << "only the units are named";
    EXPECT_EQ(cell(41, 0), "");
    // Only the two units' handles stay open, because the adapter at 5 is closed after the search.
    EXPECT_EQ(bench.inst->adapters.openHandleCount(), 2) << "the Fieldwright's handle is closed";

    // The start-up search ("Re Connect") lists what it finds itself: nothing beyond instance 20.
    form.done(0);
    // The start-up sequence rebuilds the grid from its own search, which clears rows 40 and 99 and
    // names the adapter at 5.
    runStartupSequence(st.lifecycle);
    details.refreshFromState();
    EXPECT_EQ(cell(40, 2), "");
    EXPECT_EQ(cell(99, 0), "");
    EXPECT_EQ(cell(5, 2), "Fieldwright");
}

TEST_F(WideSearch, ADelayThatIsNotAFewTicksIsRefusedBeforeAnythingIsOpened) {
    form.show();
    // Empty, non-numeric, too large and negative delays.
    for (const char* bad : {"", "x", "256", "-1"}) {
        bench.op.clear();
        form.delayTicksEdit->setText(bad);
        form.enumerateButton->click();
        EXPECT_EQ(bench.op.texts(),
                  std::vector<std::string>{std::string("Invalid delay Ticks : ") + bad});
    }
    // Refused before any adapter is opened: there is no synthesiser link and no instance is shown.
    EXPECT_FALSE(st.instruments.link().synthPresent());
    EXPECT_EQ(form.instanceLabel->text(), "");
}

} // namespace
} // namespace vx::testing
