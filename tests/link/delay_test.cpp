/*
 * Checks the transport's unit delay. Each unit advances the simulated clock by a fixed pass, and
 * scheduled events run only when pumping is asked for. A clock that never moves ends each pass and
 * raises the time factor, and an exception thrown by an event is turned into a log line.
 */
#include "link_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx;
using vx::test::LinkFixture;

namespace {

TEST(DelayUnit, PassesWaitOnTheClockAndLetEventsRunWhenAsked) {
    LinkFixture f;
    bool clicked = false;
    f.time.at(100, [&] { clicked = true; });
    f.link.delayUnit(5, true);
    EXPECT_EQ(f.time.nowMs(), 5 * AdapterTransport::kDelayPassMs);
    EXPECT_TRUE(clicked);

    bool late = false;
    const int64_t t0 = f.time.nowMs();
    f.time.at(t0 + 10, [&] { late = true; });
    f.link.delayUnit(2, false);
    EXPECT_EQ(f.time.nowMs() - t0, 2 * AdapterTransport::kDelayPassMs);
    EXPECT_FALSE(late); // a delay without pumping blocks events

    const int64_t t1 = f.time.nowMs();
    // Zero units leave the clock unchanged, and after ordinary passes the time factor stays at
    // 1000.
    f.link.delayUnit(0, true);
    EXPECT_EQ(f.time.nowMs(), t1);
    EXPECT_EQ(f.transport.timeFactor(), 1000u);
}

// A clock that never moves: every wait returns at once.
class StalledTime : public SimTime {
public:
    void waitUntil(int64_t, bool) override { ++waits; }
    long waits = 0;
};

TEST(DelayUnit, StalledClockEndsThePassAndRaisesTheTimeFactor) {
    StalledTime time;
    Diagnostics diag;
    NoAdapters none;
    AdapterTransport transport(none, time, diag);
    transport.delayUnit(3, true);
    // Against the frozen clock each unit gives up after 1001 waits, so three units make 3003
    // waits, and the time factor then reads 11000 instead of 1000.
    EXPECT_EQ(time.waits, 3 * 1001);
    EXPECT_EQ(transport.timeFactor(), 11000u);
}

TEST(DelayUnit, ErrorInsideBecomesALogLine) {
    LinkFixture f;
    f.time.at(5, [] { throw std::runtime_error("handler"); });
    f.link.delayUnit(2, true);
    EXPECT_EQ(std::vector<std::string>(f.diag.lines().begin(), f.diag.lines().end()),
              std::vector<std::string>{"delay error"});
}

} // namespace
