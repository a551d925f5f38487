/*
 * Exercises VirtualAdapters, the simulated I2C and IO adapter layer, against a ByteQueueUnit that
 * records writes and serves queued bytes. The fixture fits adapter instance 2 with ident 36 and a
 * serial, attaches the unit and opens a handle. Each test then goes through handle calls (open, IO
 * ports, I2C write and read) and checks what the unit received and what came back. Other checks
 * cover the wire log and how injected faults or removal change results.
 */
#include "virtual/virtual_adapters.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::sim;

namespace {

struct Adapters : ::testing::Test {
    int64_t now = 1000;
    // The lambda reads now at call time, so a test sets now before a call to stamp that call's log
    // entry.
    VirtualAdapters adapters{[this] { return now; }};
    std::shared_ptr<ByteQueueUnit> unit = std::make_shared<ByteQueueUnit>();
    int32_t h = -1;
    void SetUp() override {
        adapters.addAdapter(2, 36, "SER42");
        adapters.attachUnit(2, unit);
        h = adapters.openDeviceInstance("UsbI2cIo", 2);
        // A handle is positive on success, and a refused open comes back negative.
        ASSERT_GT(h, 0);
    }
    I2cTransaction packet(std::vector<uint8_t> bytes) {
        I2cTransaction t;
        std::copy(bytes.begin(), bytes.end(), t.data);
        t.count = uint16_t(bytes.size());
        return t;
    }
};

// Only a fitted instance under the UsbI2cIo name opens, and opening the same instance twice gives
// a second, distinct handle.
TEST_F(Adapters, OnlyFittedInstancesOpen) {
    EXPECT_LT(adapters.openDeviceInstance("UsbI2cIo", 3), 0);
    EXPECT_LT(adapters.openDeviceInstance("Other", 2), 0);
    const int32_t again = adapters.openDeviceInstance("UsbI2cIo", 2);
    EXPECT_GT(again, 0);
    EXPECT_NE(again, h);
    adapters.closeDeviceInstance(again);
    uint32_t v;
    EXPECT_FALSE(adapters.readIoPorts(again, &v)); // a closed handle answers nothing
}

TEST_F(Adapters, PortReportsIdentOnInputLinesAndLatchOnOutputs) {
    unit->setInputs(1u << 17 | 0xFF);
    uint32_t v = 0;
    ASSERT_TRUE(adapters.readIoPorts(h, &v));
    EXPECT_EQ(v, 36u | 1u << 17 | 0x03); // lines 2..7 always carry the ident

    ASSERT_TRUE(adapters.configIoPorts(h, 0xF00FC));
    ASSERT_TRUE(adapters.writeIoPorts(h, 1u << 8 | 1u << 12 | 1u << 17, 0xFFFFFFFF));
    EXPECT_EQ(adapters.outputLines(2), 1u << 8 | 1u << 12); // line 17 is an input
    EXPECT_EQ(unit->lastOutputs(), 1u << 8 | 1u << 12);
    ASSERT_TRUE(adapters.readIoPorts(h, &v));
    EXPECT_EQ(v, 36u | 1u << 17 | 1u << 8 | 1u << 12);

    adapters.driveInputs(2, 1u << 17, 0);
    ASSERT_TRUE(adapters.readIoPorts(h, &v));
    EXPECT_EQ(v & 1u << 17, 0u);
}

TEST_F(Adapters, WritesReachTheUnitAndReadsArePaddedWithZeros) {
    auto t = packet({1, 3, 0x22, 0, 4});
    now = 1234;
    EXPECT_EQ(adapters.writeI2c(h, &t), 5);
    ASSERT_EQ(unit->writes().size(), 1u);
    EXPECT_EQ(unit->writes()[0], (std::vector<uint8_t>{1, 3, 0x22, 0, 4}));

    // The queued reply is shorter than the 64-byte read, and r is prefilled with 0xEE, so the
    // zeros at 5 and 63 show that readI2c pads.
    unit->queue({1, 3, 0xC3, 0x41, 4});
    I2cTransaction r;
    std::fill(std::begin(r.data), std::end(r.data), 0xEE);
    r.count = 64;
    EXPECT_EQ(adapters.readI2c(h, &r), 64);
    EXPECT_EQ(r.data[2], 0xC3);
    EXPECT_EQ(r.data[5], 0);
    EXPECT_EQ(r.data[63], 0);

    const auto& log = adapters.wireLog();
    // The write is the log's second entry and the read its third; the write's text carries the
    // clock value, the instance and the bytes in hex.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].text(), "1234 #2 i2c write 5/5 01,03,22,00,04");
    EXPECT_EQ(log[2].kind, WireEvent::Kind::I2cRead);
    EXPECT_EQ(log[2].bytes.size(), 64u);
    EXPECT_EQ(adapters.writtenPackets(2), std::vector<std::string>{"01,03,22,00,04"});
}

TEST_F(Adapters, FaultsLastForTheirCountOrForGood) {
    auto t = packet({1, 3, 0x22, 0, 4});
    // A count of 2 makes the next two writes return 4 of 5 bytes, and the third goes through
    // whole.
    adapters.injectFault(2, AdapterFault::ShortWrite, 2);
    EXPECT_EQ(adapters.writeI2c(h, &t), 4);
    EXPECT_EQ(adapters.writeI2c(h, &t), 4);
    EXPECT_EQ(adapters.writeI2c(h, &t), 5);
    EXPECT_EQ(unit->writes().size(), 1u); // short writes deliver nothing

    char serial[kSerialIdBufferSize] = {};
    // kFaultAlways keeps the fault in place until clearFaults removes it.
    adapters.injectFault(2, AdapterFault::SerialId, kFaultAlways);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(adapters.getSerialId(h, serial));
    adapters.clearFaults(2);
    ASSERT_TRUE(adapters.getSerialId(h, serial));
    EXPECT_STREQ(serial, "SER42");

    // Without a count each fault hits once: the first config fails and the retry succeeds.
    adapters.injectFault(2, AdapterFault::ConfigIo);
    adapters.injectFault(2, AdapterFault::WriteIo);
    EXPECT_FALSE(adapters.configIoPorts(h, 0xF00FC));
    EXPECT_EQ(adapters.direction(2), 0xFFFFFu); // a failed setup changes nothing
    EXPECT_TRUE(adapters.configIoPorts(h, 0xF00FC));
    EXPECT_FALSE(adapters.writeIoPorts(h, 1u << 8, 0xFFFFFFFF));
    EXPECT_EQ(adapters.outputLines(2), 0u);
}

TEST_F(Adapters, CorruptedReads) {
    I2cTransaction r;
    r.count = 64;
    unit->queue({1, 3, 0xC3, 0x41, 4});
    // BadEndByte turns the trailing 04 into 05.
    adapters.injectFault(2, AdapterFault::BadEndByte);
    adapters.readI2c(h, &r);
    EXPECT_EQ(std::vector<uint8_t>(r.data, r.data + 5),
              (std::vector<uint8_t>{1, 3, 0xC3, 0x41, 5}));

    unit->queue({1, 3, 0xC3, 0x41, 4});
    // Garbage puts the three bytes 55,AA,33 before the reply.
    adapters.injectFault(2, AdapterFault::Garbage);
    adapters.readI2c(h, &r);
    EXPECT_EQ(std::vector<uint8_t>(r.data, r.data + 8),
              (std::vector<uint8_t>{0x55, 0xAA, 0x33, 1, 3, 0xC3, 0x41, 4}));

    unit->queue(std::vector<uint8_t>(64, 7));
    // ShortRead returns 32 bytes, and the other 32 stay queued, so the next read puts them at
    // 0..31 with zero padding from 32 on.
    adapters.injectFault(2, AdapterFault::ShortRead);
    EXPECT_EQ(adapters.readI2c(h, &r), 32);
    EXPECT_EQ(adapters.readI2c(h, &r), 64); // the unit kept what the short read did not take
    EXPECT_EQ(r.data[31], 7);
    EXPECT_EQ(r.data[32], 0);
}

TEST_F(Adapters, OversizedTransfersAreRefused) {
    I2cTransaction t;
    // A write of more than 64 bytes is refused whole with 0, while a read asking for 500 is cut to
    // 64.
    t.count = 65;
    EXPECT_EQ(adapters.writeI2c(h, &t), 0);
    EXPECT_TRUE(unit->writes().empty());
    t.count = 500;
    EXPECT_EQ(adapters.readI2c(h, &t), 64);
}

TEST_F(Adapters, UnpluggedAdapterStopsAnswering) {
    // Removing the adapter drops its handles: the old handle reads 0 bytes and the open-handle
    // count falls to 0.
    adapters.removeAdapter(2);
    I2cTransaction t;
    t.count = 64;
    EXPECT_EQ(adapters.readI2c(h, &t), 0);
    EXPECT_LT(adapters.openDeviceInstance("UsbI2cIo", 2), 0);
    EXPECT_EQ(adapters.openHandleCount(), 0);
}

} // namespace
