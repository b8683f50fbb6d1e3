/*
 * Checks delayed work on a virtual clock and on the real main loop. ScopedVirtualScheduler stands
 * in as Scheduler::main(), so work scheduled there runs only when the test advances the clock.
 * Without it, the work runs once the main loop turns.
 */
#include "foundation/Scheduler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using plimsworth::ScopedVirtualScheduler;
using plimsworth::Scheduler;

TEST(VirtualScheduler, RunsDueWorkInTimeOrderOnlyWhenAdvanced)
{
    ScopedVirtualScheduler scheduler;
    std::vector<int> ran;
    Scheduler::main().schedule(300ms, [&] { ran.push_back(3); });
    Scheduler::main().schedule(100ms, [&] { ran.push_back(1); });
    Scheduler::main().schedule(100ms, [&] { ran.push_back(2); }); // same time: scheduling order
    EXPECT_TRUE(ran.empty());

    scheduler->advance(99ms);
    EXPECT_TRUE(ran.empty());
    scheduler->advance(1ms);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    scheduler->advance(1s);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The clock moves by the full amount asked for, not just to the last due item: 99 + 1 + 1000
    // ms.
    EXPECT_EQ(scheduler->now(), 1100ms);
}

TEST(VirtualScheduler, CancelledWorkNeverRunsAndWorkScheduledWhileAdvancingRunsWhenDue)
{
    ScopedVirtualScheduler scheduler;
    int cancelled = 0;
    int chained = 0;
    const auto id = Scheduler::main().schedule(50ms, [&] { ++cancelled; });
    Scheduler::main().cancel(id);
    Scheduler::main().cancel(12345); // unknown ids are ignored
    // The inner work falls due at 10 + 10 = 20 ms, inside the single advance of 100 ms, so advance
    // must also pick up work added while it runs.
    Scheduler::main().schedule(10ms, [&] { Scheduler::main().schedule(10ms, [&] { ++chained; }); });

    scheduler->advance(100ms);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(scheduler->pendingCount(), 0u);
}

TEST(RealScheduler, RunsOnTheMainLoop)
{
    bool ran = false;
    Scheduler::main().schedule(0ms, [&] { ran = true; });
    EXPECT_FALSE(ran) << "work never runs inside schedule()";
    // Waiting also keeps ran alive until the work, which refers to it, has finished.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }));

    bool queued = false;
    plimsworth::runOnMainQueue([&] { queued = true; });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(testsupport::waitUntil([&] { return queued; }));
}
