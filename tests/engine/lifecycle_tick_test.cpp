/*
 * Tests the tick clock and timer slots. TickClock turns the steady clock's millisecond count into
 * 55 ms ticks that wrap at kTickWrap. tick() may be read only after start() has succeeded, and a
 * failed start reports itself and leaves the ticks at zero. A TimerSlot holds start and end ticks.
 * It expires only after its end tick is passed, with elapsed ticks and seconds counted across the
 * wrap.
 */
#include "engine/tick.h"
#include "platform/sim_time.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// 54 ms is still tick 0, and 55 × 18 + 1 = 991 ms is tick 18.
TEST(TickClock, TicksAre55MsOfTheSteadyClock) {
    SimTime time;
    Diagnostics diag;
    TickClock clock(time, diag);
    std::string failure;
    ASSERT_TRUE(clock.start(failure));
    time.advanceTo(54);
    EXPECT_EQ(clock.tick(), 0u);
    time.advanceTo(55 * 18 + 1);
    EXPECT_EQ(clock.tick(), 18u);
    TimerSlot slot;
    startSlot(clock, slot, 18);
    EXPECT_FALSE(slotExpired(clock, slot));
    time.advanceTo(time.nowMs() + 55 * 18);
    EXPECT_FALSE(slotExpired(clock, slot)); // end tick reached, not passed
    // 18 ticks count as 1 second.
    EXPECT_EQ(slotElapsedSeconds(clock, slot), 1u);
    time.advanceTo(time.nowMs() + 55);
    EXPECT_TRUE(slotExpired(clock, slot));
    EXPECT_TRUE(diag.lines().empty());
}

// At 2^31 − 1 ms the tick reads kTickWrap, and 55 ms past 2^31 it reads 1: the count restarts from
// 0 at 2^31 ms.
TEST(TickClock, TheTickCountWrapsAfter2Pow31Ms) {
    SimTime time;
    Diagnostics diag;
    TickClock clock(time, diag);
    std::string failure;
    ASSERT_TRUE(clock.start(failure));
    time.advanceTo(2147483647); // last millisecond before the wrap
    EXPECT_EQ(clock.tick(), kTickWrap);
    time.advanceTo(2147483648LL + 55);
    EXPECT_EQ(clock.tick(), 1u);
}

// A clock that cannot give a millisecond count.
class BrokenClock : public SimTime {
public:
    // Every reading is negative, so start() cannot accept it.
    int64_t nowMs() const override { return -5; }
};

TEST(TickClock, AnUnusableClockIsReportedAndReadsZero) {
    BrokenClock time;
    Diagnostics diag;
    TickClock clock(time, diag);
    std::string failure;
    EXPECT_FALSE(clock.start(failure));
    // The second figure is −5 printed as an unsigned 32-bit value, 2^32 − 5.
    EXPECT_EQ(failure, "Frequency System Error: 4294967295 4294967291");
    EXPECT_EQ(clock.tick(), 0u);
    EXPECT_EQ(diag.lines().back(), "Major Timer Fault");
}

// A length of 50,000,000 ticks is cut to one wrap, so the end lands back on the start's position.
TEST(TimerSlot, LengthIsLimitedToOneWrap) {
    TimerSlot s = makeSlot(100, 50000000);
    EXPECT_EQ(s.start, 100u);
    EXPECT_EQ(s.end, 100u + kTickWrap);
}

TEST(TimerSlot, ExpiryAndElapsedAcrossTheWrap) {
    // Started 10 ticks before the wrap for 36 ticks: ends at tick 26 after it.
    const uint32_t start = kTickWrap - 10;
    TimerSlot s = makeSlot(start, 36);
    struct Case {
        uint32_t now;
        bool expired;
        uint32_t elapsed;
    };
    // kTickWrap and 0 give the same elapsed count of 10, so they are one tick either side of the
    // wrap. Tick 26 is the end and not yet expired, while 27 is. One tick short of a whole wrap
    // reads kTickWrap − 1 and has expired.
    const Case cases[] = {
        {start, false, 0}, {kTickWrap, false, 10},
        {0, false, 10}, // just wrapped
        {25, false, 35},   {26, false, 36},
        {27, true, 37},    {start - 1, true, kTickWrap - 1}, // a whole wrap later
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(slotExpired(s, c.now), c.expired);
        EXPECT_EQ(slotElapsedTicks(s, c.now), c.elapsed);
    }
    // 36 ticks give 2 seconds. Here and below, the expected seconds match whole 18-tick counts: 18
    // gives 1, 35 gives 1 and 36 gives 2.
    EXPECT_EQ(slotElapsedSeconds(s, 26), 2u);
}

TEST(TimerSlot, ASlotWithinOneWrapExpiresOnlyAfterItsEnd) {
    TimerSlot s = makeSlot(1000, 18);
    EXPECT_FALSE(slotExpired(s, 1000));
    EXPECT_FALSE(slotExpired(s, 1018));
    EXPECT_TRUE(slotExpired(s, 1019));
    EXPECT_EQ(slotElapsedSeconds(s, 1035), 1u);
    EXPECT_EQ(slotElapsedSeconds(s, 1036), 2u);
}

} // namespace
} // namespace vx
