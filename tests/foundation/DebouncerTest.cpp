/*
 * Checks the helpers that delay, thin out or limit repeated work. A virtual scheduler stands in
 * for real time: nothing moves until advance() is called, and due actions run during that call, so
 * exact milliseconds can be expected. Actions capture local variables by reference and run later,
 * which makes the lifetime of owners, schedulers and pending actions part of what is tested.
 */
#include "foundation/Debouncer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using plimsworth::DebounceObject;
using plimsworth::Debouncer;
using plimsworth::Once;
using plimsworth::ScopedVirtualScheduler;
using plimsworth::Throttler;

TEST(Debouncer, RunsOnlyTheLastActionDelayAfterTheLastRequest)
{
    ScopedVirtualScheduler clock;
    Debouncer debouncer(5.0);
    std::vector<std::pair<int, std::chrono::milliseconds>> ran;
    for (int call = 1; call <= 3; ++call) {
        // The counter is captured by value because the action runs after the loop has ended.
        debouncer.schedule([&, call] { ran.emplace_back(call, clock->now()); });
        clock->advance(1s);
    }
    // The third request was made at t = 2 s.
    clock->advance(3999ms);
    // Requests came at 0, 1 and 2 s, and the loop left the clock at 3 s. It now stands at 6.999 s,
    // one millisecond before 2 + 5.
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(debouncer.isPending());
    clock->advance(1ms);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, 3);
    EXPECT_EQ(ran[0].second, 7s);
    EXPECT_FALSE(debouncer.isPending());
    clock->advance(60s);
    // A long quiet time brings no second run.
    EXPECT_EQ(ran.size(), 1u);
}

TEST(Debouncer, AStreamOfRequestsRunsAtTheLatestAfterTheMaximumWait)
{
    ScopedVirtualScheduler clock;
    // The second number caps the wait, counted from the first request that has not yet been
    // served.
    Debouncer debouncer(5.0, 30.0);
    std::vector<std::chrono::milliseconds> ran;
    // A request every 100 ms for 70 s: without the cap the action would never run.
    for (int tick = 0; tick < 700; ++tick) {
        debouncer.schedule([&] { ran.push_back(clock->now()); });
        clock->advance(100ms);
    }
    // Requests at 0 s and every 100 ms after it keep pushing the 5 s delay back, so the cap fires
    // at 30 s. The request made at 30 s, just after that run, opens the next wait, which ends at
    // 60 s.
    EXPECT_EQ(ran, (std::vector<std::chrono::milliseconds> { 30s, 60s }))
        << "the second wait starts with the first request after the first run";
    // Once the stream stops, the last request runs after the usual delay.
    clock->advance(10s);
    ASSERT_EQ(ran.size(), 3u);
    // The last of the 700 requests was made at 69.9 s. Its delay ends at 74.9 s, well before the
    // third cap at 90 s.
    EXPECT_EQ(ran.back(), 69900ms + 5s);

    // A quiet request on its own still waits the delay, not the maximum.
    debouncer.schedule([&] { ran.push_back(clock->now()); });
    const auto requested = clock->now();
    clock->advance(10s);
    EXPECT_EQ(ran.back(), requested + 5s);
    // After cancel() the next request starts a fresh maximum wait.
    debouncer.schedule([] {});
    clock->advance(20s - 100ms);
    debouncer.cancel();
    for (int tick = 0; tick < 40; ++tick) {
        debouncer.schedule([&] { ran.push_back(clock->now()); });
        clock->advance(1s);
    }
    // The loop's first request falls at requested + 29.9 s, and requests every second hold the
    // delay off until the cap 30 s later. Those made after that run are still waiting when the
    // loop ends.
    EXPECT_EQ(ran.back(), requested + 10s + 20s - 100ms + 30s);
}

TEST(Debouncer, CancelStopsThePendingActionAndLaterSchedulesWork)
{
    ScopedVirtualScheduler clock;
    Debouncer debouncer(0.5);
    int runs = 0;
    debouncer.cancel(); // nothing pending: no effect
    debouncer.schedule([&] { runs += 1; });
    debouncer.cancel();
    clock->advance(1s);
    EXPECT_EQ(runs, 0);
    // Cancelling must also take the entry out of the scheduler, not just make it do nothing.
    EXPECT_EQ(clock->pendingCount(), 0u);

    // Adds 10 instead of 1, so the total shows which action ran.
    debouncer.schedule([&] { runs += 10; });
    clock->advance(500ms);
    EXPECT_EQ(runs, 10);
}

TEST(Debouncer, AnActionThatSchedulesAgainRunsOnceMoreAfterAnotherDelay)
{
    ScopedVirtualScheduler clock;
    Debouncer debouncer(2.0);
    std::vector<std::chrono::milliseconds> ran;
    // Kept in a named function object so that it can schedule itself again; the size check ends
    // the chain after two runs.
    std::function<void()> action = [&] {
        ran.push_back(clock->now());
        if (ran.size() == 1) {
            debouncer.schedule(action);
        }
    };
    debouncer.schedule(action);
    clock->advance(10s);
    // A request made while the action runs counts as a new one and waits the full delay: 2 s, then
    // 2 + 2 = 4 s.
    EXPECT_EQ(ran, (std::vector<std::chrono::milliseconds> { 2s, 4s }));
}

TEST(Debouncer, DestroyingTheOwnerBeforeTheDelayRunsNothing)
{
    ScopedVirtualScheduler clock;
    // The action holds a bare pointer to its owner, so destroying the debouncer along with the
    // owner must drop it; a later run would use freed memory.
    struct Owner {
        explicit Owner(int* runs)
            : runs(runs)
        {
        }
        int* runs;
        Debouncer debouncer { 3.0 };
        void poke()
        {
            debouncer.schedule([this] { ++*runs; });
        }
    };
    int runs = 0;
    auto owner = std::make_unique<Owner>(&runs);
    owner->poke();
    clock->advance(1s);
    owner.reset();
    clock->advance(10s);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST(Debouncer, OutlivingTheSchedulerItWaitsOnIsSafe)
{
    // A test's scheduler may go before an owner that still waits on it (a store saved later).
    Debouncer debouncer { 3.0 };
    Throttler throttler(1.0);
    int runs = 0;
    {
        ScopedVirtualScheduler clock;
        debouncer.schedule([&] { ++runs; });
        throttler.throttle([&] { ++runs; });
    }
    // The scheduler that held the request is gone by now, so cancelling must not reach into it.
    debouncer.cancel();
    ScopedVirtualScheduler next;
    debouncer.schedule([&] { ++runs; });
    next->advance(3s);
    // Counts only the action scheduled on the new clock; the two left with the old scheduler never
    // ran.
    EXPECT_EQ(runs, 1);
}

TEST(Debouncer, DelaysAreRoundedToMillisecondsAndNonPositiveMeansNextTurn)
{
    ScopedVirtualScheduler clock;
    struct Case {
        double delay;
        std::chrono::milliseconds runsAt;
    };
    // 0.0004 s is 0.4 ms and rounds down to 0. Zero and negative delays also run at the current
    // time, but only once the clock is advanced.
    for (const Case& c : { Case { 0.1, 100ms }, Case { 0.0004, 0ms }, Case { 0.0, 0ms }, Case { -1.0, 0ms } }) {
        Debouncer debouncer(c.delay);
        // The clock carries on from case to case, so times are measured from here.
        const auto start = clock->now();
        std::optional<std::chrono::milliseconds> ranAt;
        debouncer.schedule([&] { ranAt = clock->now() - start; });
        EXPECT_FALSE(ranAt) << "never runs inside schedule(), delay " << c.delay;
        clock->advance(1s);
        EXPECT_EQ(ranAt, c.runsAt) << "delay " << c.delay;
    }
}

TEST(Throttler, AdmitsTheFirstRequestAndThenOnePerWindowCountedFromTheRequest)
{
    ScopedVirtualScheduler clock;
    Throttler throttler(1.0);
    std::vector<int> ran;
    // t = 0, 0.5, 1.0 (exactly one window after the first), 1.5, 2.0
    for (int step = 0; step <= 4; ++step) {
        throttler.throttle([&ran, step] { ran.push_back(step); });
        EXPECT_TRUE(ran.empty() || ran.back() != step) << "blocks run asynchronously";
        clock->advance(500ms);
    }
    // Requests at 0, 1.0 and 2.0 s are admitted, and those at 0.5 and 1.5 s are dropped rather
    // than postponed. A gap of exactly one window is enough.
    EXPECT_EQ(ran, (std::vector<int> { 0, 2, 4 }));
    // Still 2000 ms, although the clock has already reached 2500 ms.
    EXPECT_EQ(throttler.runAt(), 2000ms);
}

TEST(Throttler, DestroyingTheThrottlerDropsAQueuedBlock)
{
    ScopedVirtualScheduler clock;
    int runs = 0;
    {
        Throttler throttler(1.0);
        throttler.throttle([&] { ++runs; });
    }
    clock->advance(1s);
    EXPECT_EQ(runs, 0);
}

TEST(Once, RunsItsBlockOnlyTheFirstTimePerInstance)
{
    int runs = 0;
    Once once;
    once.run([&] { ++runs; });
    once.run([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(once.already());

    // The memory belongs to the instance, so another one runs its block again.
    Once other;
    other.run([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST(DebounceObject, FollowsTheTextOnceItIsQuiet)
{
    ScopedVirtualScheduler clock;
    DebounceObject object(0.3);
    QSignalSpy changes(&object, &DebounceObject::debouncedTextChanged);
    for (const char* text : { "a", "ab", "abc" }) {
        object.setText(QString::fromLatin1(text));
        clock->advance(100ms);
    }
    EXPECT_EQ(object.debouncedText(), QString());
    // Changes came at 0, 0.1 and 0.2 s and the clock stood at 0.3 s, so this reaches 0.5 s, when
    // the 0.3 s of quiet are over.
    clock->advance(200ms); // 0.3 s after the last change
    EXPECT_EQ(object.debouncedText(), QStringLiteral("abc"));
    // The initial empty text was still waiting when the first change replaced it, so it caused no
    // signal of its own.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("abc"));

    // Setting the same text again is not a change.
    object.setText(QStringLiteral("abc"));
    clock->advance(1s);
    EXPECT_EQ(changes.count(), 1);
}

TEST(DebounceObject, TheInitialEmptyTextPassesThroughAndReleasedObjectsReceiveNothing)
{
    ScopedVirtualScheduler clock;
    auto object = std::make_unique<DebounceObject>(0.5);
    QSignalSpy changes(object.get(), &DebounceObject::debouncedTextChanged);
    clock->advance(500ms);
    EXPECT_EQ(changes.count(), 1) << "the initial empty text is delivered once";

    object->setText(QStringLiteral("x"));
    // Destroyed with a change still waiting; the entry must leave the scheduler with it.
    object.reset();
    clock->advance(1s);
    EXPECT_EQ(clock->pendingCount(), 0u);
}
