/*
 * Drives the unit link against simulated adapters to check what it writes, logs and reports for
 * each outgoing packet, and how it frames the byte stream read back from each unit. Sending goes
 * through the link's send methods into the adapter wire log and the diagnostics list. Receiving
 * goes from queued simulator blocks through the receive ring and the assembler to the packets the
 * fixture collects. Fault injection on adapter 0, the synthesiser, or adapter 1, the Orvid, shows
 * how write and read errors turn into messages, lamps, given-up units and the warning label.
 */
#include "engine/setup/setup_writes.h"
#include "link_fixture.h"
#include "platform/formats.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx;
using vx::test::LinkFixture;

namespace {

// A link with both units identified and the start-up traffic forgotten.
struct Traffic : ::testing::Test {
    LinkFixture f;
    // identifyUnits sends start-up packets itself, so every log is cleared afterwards. Without
    // this, each expectation on counts and first lines would also see that traffic.
    void SetUp() override {
        f.fitDefault();
        f.link.identifyUnits();
        f.adapters.clearWireLog();
        f.diag.clearLines();
        f.synthPackets.clear();
    }
    std::vector<std::string> lines() const {
        return {f.diag.lines().begin(), f.diag.lines().end()};
    }
};

TEST_F(Traffic, PacketIsLoggedWithPhaseAndRunTimeAndWrittenWhole) {
    // Date times count days, so 2 minutes 7.412 seconds is 127.412 / 86400. The run context then
    // shows that elapsed time as "02;07.412 ;" after the phase "Ph1".
    const double start = f.time.nowDateTime() - (2 * 60 + 7.412) / 86400.0;
    f.link.setTrafficContext({1, start});
    f.link.sendSynthPacket("01,03,22,00,04");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], "Ph1 02;07.412 ;01,03,22,00,04");
    EXPECT_EQ(f.diag.value("TX String"), "01,03,22,00,04");
    ASSERT_EQ(f.adapters.wireLog().size(), 1u);
    const auto& w = f.adapters.wireLog()[0];
    // The whole packet must go out in one I2C write of five bytes, and the adapter reports all
    // five as written.
    EXPECT_EQ(w.kind, sim::WireEvent::Kind::I2cWrite);
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{1, 3, 0x22, 0, 4}));
    EXPECT_EQ(w.result, 5);
}

TEST_F(Traffic, BeforeAnyRunThePrefixShowsTheClock) {
    EXPECT_EQ(f.transport.trafficPrefix(), "Ph0 " + fmt::trafficTime(f.time.nowDateTime()));
}

TEST_F(Traffic, SendingWaitsOneDelayUnit) {
    const int64_t t0 = f.time.nowMs();
    f.link.sendSynthPacket("01,03,22,00,04");
    // A synthesiser packet advances the simulated clock by exactly one delay pass. An Orvid packet
    // neither waits nor appears in the traffic log.
    EXPECT_EQ(f.time.nowMs() - t0, AdapterTransport::kDelayPassMs);
    const int64_t t1 = f.time.nowMs();
    f.link.sendOrvidPacket("01,03,21,00,04");
    EXPECT_EQ(f.time.nowMs(), t1);
    EXPECT_EQ(f.adapters.writtenPackets(1), std::vector<std::string>{"01,03,21,00,04"});
    EXPECT_EQ(lines().size(), 1u); // Orvid packets are not logged
}

TEST_F(Traffic, PacketOfSixtyFivePairsIsNotSent) {
    std::string s64, s65;
    // s64 holds 64 hex pairs, the largest packet allowed. One more pair makes the packet refused
    // for either unit, with a diagnostic line only and never an operator message or a write.
    for (int i = 0; i < 64; ++i) s64 += (i ? ",AB" : "AB");
    s65 = s64 + ",CD";
    f.link.sendSynthPacket(s64);
    ASSERT_EQ(f.adapters.writtenPackets(0).size(), 1u);
    EXPECT_EQ(f.adapters.writtenPackets(0)[0], s64);
    f.adapters.clearWireLog();
    f.link.sendSynthPacket(s65);
    f.link.sendOrvidPacket(s65);
    EXPECT_TRUE(f.adapters.wireLog().empty());
    EXPECT_TRUE(f.diag.contains("Packet Not Sent : 65 bytes, at most 64 : " + s65));
    EXPECT_TRUE(f.messages().empty());
}

TEST_F(Traffic, SynthFaultsCountThenGiveUpSilently) {
    // The first failed send raises a warning and a red hardware lamp while the synthesiser still
    // counts as present. The second failed send is silent but gives the unit up and shows the
    // reconnect control.
    f.adapters.injectFault(0, sim::AdapterFault::ShortWrite, 2);
    f.link.sendSynthPacket("01,03,22,00,04");
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Veltrix3 Fault : I2C Write Error. #2"});
    EXPECT_EQ(f.op.shown()[0].kind, MessageKind::Warning);
    EXPECT_TRUE(f.link.synthPresent());
    EXPECT_TRUE(f.link.faultRaised());
    EXPECT_EQ(f.panel.lamps[LampHardware], LampColour::Red);
    EXPECT_FALSE(f.panel.reconnectVisible);

    f.link.sendSynthPacket("01,03,22,00,04");
    EXPECT_EQ(f.messages().size(), 1u);
    EXPECT_FALSE(f.link.synthPresent());
    EXPECT_TRUE(f.panel.reconnectVisible);
    // told.faultReports counts both failed writes, even though only the first produced a message.
    EXPECT_EQ(f.told.faultReports, 2);
}

TEST_F(Traffic, OrvidFaultResetsTheSelectionAndFromTheFourthFaultTheSynthIsGivenUp) {
    // Every Orvid write fails. Each failure clears the recorded amplifier selection, and the
    // fourth one also gives up the synthesiser, not just the Orvid.
    f.adapters.injectFault(1, sim::AdapterFault::ShortWrite, sim::kFaultAlways);
    for (int i = 0; i < 4; ++i) {
        f.link.recordAmplifierSelection(3);
        f.link.sendOrvidPacket("01,03,40,02,04");
        EXPECT_EQ(f.link.amplifierSelection(), 0);
        EXPECT_EQ(f.link.synthPresent(), i < 3) << "fault " << i + 1;
    }
    EXPECT_EQ(f.messages(), std::vector<std::string>(4, "Orvid Fault : I2C Write Error."));
    EXPECT_EQ(f.link.faultCount(), 4);
    EXPECT_TRUE(f.panel.reconnectVisible);
}

TEST_F(Traffic, OutputLinesFollowTheShadow) {
    f.link.setOutputLine(OutputLine::AmplifierEnable);
    f.link.setOutputLine(OutputLine::EutPrompt);
    f.link.clearOutputLine(OutputLine::AmplifierEnable);
    // The line numbers are bit positions: EutPrompt is bit 12 and AmplifierEnable is bit 8. After
    // clearing the latter only 1 << 12 remains, both on the adapter and in the transport's
    // per-line state bytes.
    EXPECT_EQ(f.adapters.outputLines(0), 1u << 12);
    EXPECT_EQ(f.synth->lastOutputs(), 1u << 12);
    EXPECT_EQ(f.transport.outputLines()[8], 0);
    EXPECT_EQ(f.transport.outputLines()[12], 1);
    EXPECT_TRUE(f.link.outputLineSet(OutputLine::EutPrompt));
    EXPECT_FALSE(f.link.outputLineSet(OutputLine::AmplifierEnable));

    // When the output write fails, the per-line state byte for AmSelect (bit 11) stays 0 while the
    // shadow already holds the bit.
    f.adapters.injectFault(0, sim::AdapterFault::WriteIo);
    f.link.setOutputLine(OutputLine::AmSelect);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Veltrix3 Fault : Write Error. #2"});
    EXPECT_EQ(f.transport.outputLines()[11], 0); // the state byte keeps its value
    EXPECT_EQ(f.transport.outputShadow(), (1u << 12) | (1u << 11)); // the shadow does not
    f.link.setOutputLine(OutputLine(20));                           // not a line: nothing happens
    EXPECT_EQ(f.transport.outputShadow(), (1u << 12) | (1u << 11));
}

// --- framing

TEST_F(Traffic, PacketSplitAcrossTwoReadsCompletesWithTheSecond) {
    // The block holds zero filler, the first answer at bytes 50 to 54 and the first five bytes of
    // the second answer at 59 to 63; the second answer's last four bytes arrive in the next read.
    // The zeros are skipped without a log line, and the second answer is only delivered by the
    // second poll.
    std::vector<uint8_t> block(64, 0);
    const std::vector<uint8_t> first = {1, 3, 0xC3, 0x41, 4};
    const std::vector<uint8_t> second = {1, 7, 0xC0, 0, 0, 0, 2, 7, 4};
    std::copy(first.begin(), first.end(), block.begin() + 50);
    std::copy(second.begin(), second.begin() + 5, block.begin() + 59);
    f.synth->queue(block);
    f.synth->queue(std::vector<uint8_t>(second.begin() + 5, second.end()));
    f.link.pollSynthAnswers();
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_EQ(f.synthPackets[0], first);
    f.link.pollSynthAnswers();
    ASSERT_EQ(f.synthPackets.size(), 2u);
    EXPECT_EQ(f.synthPackets[1], second);
    EXPECT_TRUE(lines().empty());
}

TEST_F(Traffic, LeadingGarbageIsDropped) {
    f.adapters.injectFault(0, sim::AdapterFault::Garbage);
    f.synth->queue({1, 3, 0xC3, 0x41, 4});
    f.link.pollSynthAnswers();
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_EQ(f.synthPackets[0], (std::vector<uint8_t>{1, 3, 0xC3, 0x41, 4}));
    EXPECT_TRUE(lines().empty());
}

TEST_F(Traffic, WrongEndByteLogsTwoLinesAndFramingResumes) {
    // The logged bytes show 05 where the first answer's end byte should be 04. That frame is
    // logged as "Invalid Packet" followed by its bytes, the line ends with the next 01, and the
    // second answer is still framed.
    f.adapters.injectFault(0, sim::AdapterFault::BadEndByte);
    f.synth->queue({1, 3, 0xC3, 0x41, 4, 1, 3, 0xC3, 0x40, 4});
    f.link.pollSynthAnswers();
    const std::string prefix = f.transport.trafficPrefix();
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0], prefix + "Invalid Packet");
    EXPECT_EQ(lines()[1], prefix + "01,03,C3,41,05,01");
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_EQ(f.synthPackets[0], (std::vector<uint8_t>{1, 3, 0xC3, 0x40, 4}));
}

// A bad frame is dropped by its announced length L and framing resumes at the next 0x01, so the
// answer right behind it is kept even when the bad frame was shorter or longer than announced.
struct ResyncCase {
    const char* name;
    std::vector<uint8_t> block;
};

class BadFrameThenAnswer : public Traffic, public ::testing::WithParamInterface<ResyncCase> {};

TEST_P(BadFrameThenAnswer, TheAnswerBehindItIsKept) {
    f.synth->queue(GetParam().block);
    f.link.pollSynthAnswers();
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_EQ(f.synthPackets[0], (std::vector<uint8_t>{1, 3, 0xC3, 0x40, 4}));
    EXPECT_TRUE(f.diag.contains(f.transport.trafficPrefix() + "Invalid Packet"));
}

// In "Truncated", the announced length 3 takes the frame to 01,03,C3,01,03, whose last byte is not
// 04, so framing restarts at the 0x01 at index 3. In "LengthTooLong", length 5 makes the frame
// 01,05,C3,41,04,01,03, so framing restarts at index 5.
INSTANTIATE_TEST_SUITE_P(Framing, BadFrameThenAnswer,
                         ::testing::Values(
                             // The last two bytes of the first answer were lost on the way.
                             ResyncCase{"Truncated", {1, 3, 0xC3, 1, 3, 0xC3, 0x40, 4}},
                             // The length byte announces two bytes more than the frame holds.
                             ResyncCase{"LengthTooLong",
                                        {1, 5, 0xC3, 0x41, 4, 1, 3, 0xC3, 0x40, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Traffic, OversizedLengthIsRejectedWithoutSwallowingTheNextPacket) {
    // Length 0x50 is beyond what the parser holds, so the frame is rejected at once instead of
    // waiting for 80 more bytes, which would swallow the answer that follows.
    f.synth->queue({1, 0x50, 0xC3, 0, 0, 1, 3, 0xC3, 0x40, 4});
    f.link.pollSynthAnswers();
    EXPECT_TRUE(f.diag.contains(f.transport.trafficPrefix() + "Invalid Packet"));
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_EQ(f.synthPackets[0], (std::vector<uint8_t>{1, 3, 0xC3, 0x40, 4}));

    // A 17-byte Orvid packet fits its parser; an 18-byte one does not.
    std::vector<uint8_t> fits = {1, 15, 0xC1};
    // fits is 17 bytes: 01, length 15, the code, 13 zeros and the end byte. It is delivered as 16
    // bytes and then 1, so assembly must carry over between polls.
    fits.resize(16, 0);
    fits.push_back(4);
    // Length 16 would make an 18-byte frame, one byte too many, and it must be rejected without an
    // operator message.
    f.orvid->queue({1, 16, 0xC1, 0, 0, 0});
    f.link.pollOrvidAnswers(); // 16 bytes: the too-long frame, then nothing
    f.orvid->queue(std::vector<uint8_t>(fits.begin(), fits.begin() + 16));
    f.link.pollOrvidAnswers();
    f.orvid->queue({fits.back()});
    f.link.pollOrvidAnswers();
    ASSERT_EQ(f.probePackets.size(), 1u);
    EXPECT_EQ(f.probePackets[0], fits);
    EXPECT_TRUE(f.messages().empty());
}

TEST_F(Traffic, ZeroLengthFrameDoesNotStallFraming) {
    // A zero length must not stop framing at the start byte, and afterwards at most six bytes may
    // remain unframed.
    f.synth->queue({1, 0, 0, 0, 0, 0, 1, 3, 0xC3, 0x40, 4});
    f.link.pollSynthAnswers();
    ASSERT_EQ(f.synthPackets.size(), 1u);
    EXPECT_LE(f.transport.unframed(UnitAdapter::Synth).size(), 6u);
}

TEST_F(Traffic, RingOverrunIsReportedOnTheTwoHundredFiftySixthByte) {
    // 192 bytes already waiting unframed: the poll's 64th byte is the ring's 256th.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(f.transport.receiveBlock(UnitAdapter::Synth).value(), 0);
    f.link.pollSynthAnswers();
    EXPECT_EQ(lines(), std::vector<std::string>{"Buffer Full"});

    ReceiveRing ring;
    // A ReceiveRing accepts 255 bytes and put refuses the 256th.
    for (int i = 1; i <= 256; ++i) EXPECT_EQ(ring.put(uint8_t(i)), i < 256) << "byte " << i;
    uint8_t b;
    EXPECT_FALSE(ring.get(b)); // the overrun leaves the ring reading as empty

    // For the Orvid, the overrun on the poll after 15 blocks comes as an operator message rather
    // than a log line.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(f.transport.receiveBlock(UnitAdapter::Orvid).value(), 0);
    f.link.pollOrvidAnswers();
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Orvid Buffer Full"});
}

TEST_F(Traffic, ShortReadsShowOnTheWarningLabelAndDiscardTheBlock) {
    // A short read discards the whole block, so the queued answer is never framed, and it names
    // the failing unit on the warning label.
    f.adapters.injectFault(0, sim::AdapterFault::ShortRead);
    f.synth->queue({1, 3, 0xC3, 0x41, 4});
    f.link.pollSynthAnswers();
    EXPECT_TRUE(f.panel.warnLabelVisible);
    EXPECT_EQ(f.panel.warnLabel, "Veltrix I2C Error");
    EXPECT_TRUE(f.synthPackets.empty());

    f.adapters.injectFault(1, sim::AdapterFault::ShortRead);
    f.link.pollOrvidAnswers();
    EXPECT_EQ(f.panel.warnLabel, "Orvid I2C Error");

    // A valid Orvid answer hides the label again.
    f.orvid->queue({1, 3, 0xC4, 9, 4});
    f.link.pollOrvidAnswers();
    EXPECT_FALSE(f.panel.warnLabelVisible);
    ASSERT_EQ(f.probePackets.size(), 1u);
}

TEST_F(Traffic, ErrorsInsidePollsBecomeLogLines) {
    // An exception thrown while an answer is handled is caught inside the poll and turned into a
    // fixed log line per unit. The Orvid poll after the synthesiser poll still runs.
    f.told.onAnswer = [](const FramedPacket&) { throw std::out_of_range("index"); };
    f.synth->queue({1, 3, 0xC3, 0x41, 4});
    f.orvid->queue({1, 3, 0xC4, 9, 4});
    f.link.pollSynthAnswers();
    f.link.pollOrvidAnswers();
    EXPECT_EQ(lines(), (std::vector<std::string>{" here is an Veltrix i2c error",
                                                 " here is a Orvid i2c error"}));
}

TEST_F(Traffic, EveryRawBlockIsToldAsRead) {
    f.told.synthBlocks.clear();
    f.synth->queue({1, 3, 0xC3, 0xAB, 4});
    f.link.pollSynthAnswers();
    ASSERT_EQ(f.told.synthBlocks.size(), 1u);
    // The told block is the raw 64-byte read, zero padding included, before any framing.
    std::array<uint8_t, 64> expected{};
    const uint8_t answer[] = {1, 3, 0xC3, 0xAB, 4};
    std::copy(std::begin(answer), std::end(answer), expected.begin());
    EXPECT_EQ(f.told.synthBlocks[0], expected);
    // A short read is told too, before it is refused.
    f.adapters.injectFault(0, sim::AdapterFault::ShortRead);
    f.link.pollSynthAnswers();
    EXPECT_EQ(f.told.synthBlocks.size(), 2u);
}

TEST_F(Traffic, ResetEmptiesRingAndAssembler) {
    // A block that ends in the start of a packet: framed as far as it goes, "01,06" waits.
    std::vector<uint8_t> block(64, 0);
    block[62] = 1;
    block[63] = 6;
    f.synth->queue(block);
    // The zeros are consumed, but "01,06" starts a frame that needs more bytes, so no packet comes
    // back and those two bytes stay unframed.
    ASSERT_TRUE(f.transport.receiveBlock(UnitAdapter::Synth));
    EXPECT_FALSE(f.transport.nextPacket(UnitAdapter::Synth));
    ASSERT_TRUE(f.transport.unframed(UnitAdapter::Synth).ends_with("\x01\x06"));
    ASSERT_NE(f.transport.ring(UnitAdapter::Synth).writeIndex, 0);
    // The reset must zero both ring indexes and empty the assembler, or a stale partial frame
    // would remain ahead of new data.
    f.link.resetSynthReceive();
    EXPECT_EQ(f.transport.ring(UnitAdapter::Synth).writeIndex, 0);
    EXPECT_EQ(f.transport.ring(UnitAdapter::Synth).readIndex, 0);
    EXPECT_TRUE(f.transport.unframed(UnitAdapter::Synth).empty());
}

} // namespace
