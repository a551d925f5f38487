/*
 * Tests SimTime, a simulated clock whose time moves only through waits and event pumping, so
 * timers and scheduled events fire at exact simulated milliseconds. The cases cover a repeating
 * timer during pumping waits, no re-entry into a handler that waits, the ordering of events
 * scheduled with at(), and a timer whose interval restarts from the moment it is enabled again.
 */
#include "platform/sim_time.h"

#include <gtest/gtest.h>

#include <vector>

using vx::SimTime;

TEST(SimTime, TimersFireInSimulatedTimeDuringWaits) {
    SimTime t;
    std::vector<int64_t> fired;
    auto timer = t.createTimer("statustimer", 5000, true);
    timer->onTimeout([&] { fired.push_back(t.nowMs()); });
    t.waitUntil(12000, true);
    // With a 5000 ms interval, a pumping wait to 12000 fires at 5000 and 10000, and time ends
    // exactly at the target.
    EXPECT_EQ(fired, (std::vector<int64_t>{5000, 10000}));
    EXPECT_EQ(t.nowMs(), 12000);
    // A wait without events lets no timer run.
    t.waitUntil(20000, false);
    EXPECT_EQ(fired.size(), 2u);
}

TEST(SimTime, TimerIsNotReenteredWhileItsHandlerWaits) {
    SimTime t;
    int depth = 0, maxDepth = 0, calls = 0;
    auto timer = t.createTimer("statustimer", 100, true);
    timer->onTimeout([&] {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        t.waitFor(350, true);
        --depth;
    });
    t.waitUntil(1000, true);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(calls, 2);
}

TEST(SimTime, EventsRunInOrderAndPumpAdvances) {
    SimTime t;
    std::vector<int> order;
    t.at(50, [&] { order.push_back(2); });
    t.at(10, [&] { order.push_back(1); });
    int pumps = 0;
    // The pump count is only a guard against a loop that never ends. Events run by due time and
    // not by registration order, and time stops at the later one, 50.
    while (order.size() < 2 && pumps < 1000) {
        t.pumpEvents();
        ++pumps;
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(t.nowMs(), 50);
}

TEST(SimTime, DisabledTimerStaysQuietAndReEnableRestartsInterval) {
    SimTime t;
    int n = 0;
    auto timer = t.createTimer("starttimer", 2500, false);
    timer->onTimeout([&] {
        ++n;
        timer->setEnabled(false);
    });
    t.waitUntil(5000, true);
    EXPECT_EQ(n, 0);
    timer->setEnabled(true);
    // The timer is enabled at 5000 with a 2500 ms interval, so its first firing is due at 7500.
    // Waiting to 7400 falls just short of it.
    t.waitUntil(7400, true);
    EXPECT_EQ(n, 0);
    t.waitUntil(7500, true);
    EXPECT_EQ(n, 1);
}
