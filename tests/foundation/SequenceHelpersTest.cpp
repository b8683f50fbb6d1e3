/*
 * Checks helpers over sequences: arithmetic, removal of duplicates, guarded access, clamping, and
 * walks that call a closure for each element. The async walks wait for one element's future before
 * starting the next, while the concurrent ones run closures at the same time. Small factories
 * supply futures that are ready, failed or finished on another thread, so both the immediate and
 * the waiting path are used. The last test drives sleepFor with a virtual clock.
 */
#include "foundation/SequenceHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <vector>

using namespace plimsworth;

namespace {

// A type of its own, so EXPECT_THROW can tell the error raised by a test from any other.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

// The promise is started before the exception is stored and finished after it, so the future is
// already complete when it is returned.
template <class T> QFuture<T> failed(const char* what)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(Failure(what)));
    promise.finish();
    return promise.future();
}

// A future finished later, from another thread.
template <class T> QFuture<T> later(T value)
{
    return QtConcurrent::run([value] { return value; });
}

struct Record {
    QString name;
    int id = 0;
};

} // namespace

TEST(SequenceHelpers, ArithmeticAndUnique)
{
    EXPECT_EQ(sum(QList<int> {}), 0);
    EXPECT_EQ(sum(std::vector<int> { 1, 2, 3 }), 6);
    // The average of nothing is defined as 0, which avoids a division by zero.
    EXPECT_EQ(average(QList<double> {}), 0.0);
    EXPECT_EQ(average(QList<double> { 1, 2 }), 1.5);
    EXPECT_EQ(unique(QList<int> { 3, 1, 3, 2, 1 }), (QList<int> { 3, 1, 2 }));
    EXPECT_EQ(unique(QStringList { "b", "a", "b" }), (QList<QString> { "b", "a" }));

    const QList<Record> records { { "ada", 1 }, { "bob", 2 }, { "ada", 3 }, { "cy", 4 }, { "bob", 5 } };
    QList<int> ids;
    // Uniqueness is decided by name alone and the first record of each name stays, so ids 3 and 5
    // drop out.
    for (const Record& record : unique(records, &Record::name)) {
        ids.append(record.id);
    }
    EXPECT_EQ(ids, (QList<int> { 1, 2, 4 }));
}

TEST(SequenceHelpers, SafeSubscriptsNeverTrapOrRemove)
{
    QList<int> list { 10, 20, 30 };
    EXPECT_EQ(safeAt(list, 1), 20);
    EXPECT_EQ(safeAt(list, 3), std::nullopt);
    EXPECT_EQ(safeAt(list, -1), std::nullopt);

    // An empty optional is refused even at a valid index: it does not remove the element, and 20
    // stays.
    EXPECT_FALSE(setSafe(list, 1, std::optional<int>()));
    EXPECT_FALSE(setSafe(list, 3, std::optional<int>(99)));
    EXPECT_TRUE(setSafe(list, 0, std::optional<int>(11)));
    modifySafe(list, 2, [](std::optional<int>& value) { *value += 1; });
    // Clearing the value inside the closure leaves the element as it was, in line with setSafe.
    modifySafe(list, 1, [](std::optional<int>& value) { value.reset(); });
    EXPECT_EQ(list, (QList<int> { 11, 20, 31 }));
}

TEST(SequenceHelpers, Clamping)
{
    EXPECT_EQ(clamped(15, 0, 10), 10);
    EXPECT_EQ(clamped(-3, 0, 10), 0);
    EXPECT_EQ(clamped(7, 0, 10), 7);
    EXPECT_EQ(atLeast(3, 5), 5);
    EXPECT_EQ(atMost(3, 5), 3);
    // Works on any ordered type: "m" sorts after the upper bound "k".
    EXPECT_EQ(clamped(QString("m"), QString("a"), QString("k")), QString("k"));
}

TEST(SequenceHelpers, AsyncMembersWalkInOrderOneAtATime)
{
    QList<int> started;
    auto doubled = asyncMap(QList<int> { 1, 2, 3 }, [&](int value) {
        started.append(value);
        return later(value * 2);
    });
    EXPECT_EQ(doubled.result(), (QList<int> { 2, 4, 6 }));
    EXPECT_EQ(started, (QList<int> { 1, 2, 3 }));

    EXPECT_EQ(asyncCompactMap(QList<int> { 1, 2, 3, 4 },
                  [](int value) { return ready(value % 2 ? std::optional<int>(value) : std::nullopt); })
                  .result(),
        (QList<int> { 1, 3 }));
    // The closure gives value copies of value: one 1, then two 2s, joined in order.
    EXPECT_EQ(asyncFlatMap(QList<int> { 1, 2 }, [](int value) { return later(QList<int>(value, value)); }).result(),
        (QList<int> { 1, 2, 2 }));

    QList<int> visited;
    asyncForEach(QList<int> { 1, 2, 3 }, [&](int value) {
        visited.append(value);
        return QtFuture::makeReadyFuture();
    }).waitForFinished();
    EXPECT_EQ(visited, (QList<int> { 1, 2, 3 }));

    // Ten thousand ready futures run inline without growing the stack.
    QList<int> many(10000, 1);
    EXPECT_EQ(sum(asyncMap(many, [](int value) { return ready(value); }).result()), 10000);
}

TEST(SequenceHelpers, FirstErrorEndsTheWalkExceptForFilter)
{
    QList<int> started;
    auto mapped = asyncMap(QList<int> { 1, 2, 3 }, [&](int value) {
        started.append(value);
        // The future for 2 fails, so the closure is never called for 3.
        return value == 2 ? failed<int>("second") : later(value);
    });
    EXPECT_THROW(mapped.waitForFinished(), Failure);
    EXPECT_EQ(started, (QList<int> { 1, 2 }));

    // A closure that throws before giving a future counts the same.
    auto thrown = asyncForEach(QList<int> { 1, 2 }, [&](int) -> QFuture<void> { throw Failure("now"); });
    EXPECT_THROW(thrown.waitForFinished(), Failure);

    // A failure in the filter counts as a no and the walk goes on: 2 is turned down, 3 fails, and
    // 4 is still asked and kept.
    auto kept = asyncFilter(QList<int> { 1, 2, 3, 4 }, [](int value) {
        if (value == 3) {
            return failed<bool>("third");
        }
        return value == 2 ? later(false) : ready(true);
    });
    EXPECT_EQ(kept.result(), (QList<int> { 1, 4 }));
}

TEST(SequenceHelpers, ConcurrentCompactMapCollectsInCompletionOrder)
{
    EXPECT_TRUE(concurrentCompactMap(QList<int> {}, [](int v) { return std::optional<int>(v); }).result().isEmpty());
    // An element whose closure throws is left out, and the call as a whole still succeeds.
    EXPECT_TRUE(concurrentCompactMap(QList<int> { 1, 2, 3 }, [](int) -> std::optional<int> { throw Failure("x"); })
                    .result()
                    .isEmpty());

    // Element i starts its work once element i + 1 has been collected: they finish in reverse
    // order, which needs all four running at once. A Token signals when the one the closure
    // returned has been collected (taking a copy hands no signal on).
    struct Token {
        int value = 0;
        QSemaphore* collected = nullptr;
        Token(int value, QSemaphore* collected)
            : value(value)
            , collected(collected)
        {
        }
        // A copy starts without a semaphore, so one token gives one signal however often it is
        // copied. Declaring this constructor also means there is no implicit move; moving copies.
        Token(const Token& other)
            : value(other.value)
        {
        }
        Token& operator=(const Token& other)
        {
            value = other.value;
            return *this;
        }
        ~Token()
        {
            // Only the token built by the closure gets here with a semaphore, and it is destroyed
            // after its value has been taken.
            if (collected) {
                collected->release();
            }
        }
    };
    QList<std::shared_ptr<QSemaphore>> collected;
    for (int i = 0; i < 5; ++i) {
        collected.append(std::make_shared<QSemaphore>());
    }
    // Starts the chain: element 3 waits on this one, its token then releases entry 3 for element
    // 2, and so on down to 0.
    collected[4]->release();
    // The list is captured by value, and its shared pointers keep the semaphores alive as long as
    // the closure.
    auto reversed = concurrentCompactMap(QList<int> { 0, 1, 2, 3 }, [collected](int value) {
        collected[value + 1]->acquire();
        // Built in place, because copying a finished Token into the optional would lose the
        // semaphore and signal too early.
        return std::optional<Token>(std::in_place, value, collected[value].get());
    });
    QList<int> order;
    for (const Token& token : reversed.result()) {
        order.append(token.value);
    }
    EXPECT_EQ(order, (QList<int> { 3, 2, 1, 0 }));
}

TEST(SequenceHelpers, ConcurrentForEachWaitsForTheSlowest)
{
    // Starts at zero, so element 3 blocks until the test releases it.
    QSemaphore gate;
    std::atomic<int> finished { 0 };
    auto all = concurrentForEach(QList<int> { 1, 2, 3 }, [&](int value) {
        if (value == 3) {
            gate.acquire();
        }
        if (value == 2) {
            throw Failure("dropped");
        }
        ++finished;
    });
    // Element 1 is the only one that can be counted before the gate opens: 2 throws and 3 is
    // waiting.
    while (finished.load() < 1) {
        QThread::yieldCurrentThread();
    }
    EXPECT_FALSE(all.isFinished());
    gate.release();
    // Besides completing the count, this keeps gate and finished alive until the closures that
    // refer to them are done.
    all.waitForFinished();
    EXPECT_EQ(finished.load(), 2);
}

TEST(SequenceHelpers, SleepForUsesTheMainScheduler)
{
    EXPECT_EQ(sleepNanoseconds(0.5), 500'000'000u);
    EXPECT_EQ(sleepNanoseconds(0), 0u);
    // Fractions of a nanosecond are cut off, not rounded, or this would give two full seconds.
    EXPECT_EQ(sleepNanoseconds(1.9999999999), 1'999'999'999u);

    VirtualScheduler scheduler;
    Scheduler::setMain(&scheduler);
    auto half = sleepFor(0.5);
    auto zero = sleepFor(0);
    // A sleep of zero also goes through the scheduler, so it needs an advance, though by no time
    // at all.
    scheduler.advance(std::chrono::milliseconds(0));
    EXPECT_TRUE(zero.isFinished());
    scheduler.advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(half.isFinished());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(half.isFinished());
    EXPECT_FALSE(half.isCanceled());

    bool continued = false;
    auto cancelled = sleepFor(10);
    // A continuation of a cancelled future is not called; the cancellation passes on to the future
    // it returned.
    auto after = cancelled.then([&] { continued = true; });
    cancelled.cancel();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cancelled.isFinished());
    // The other two sleeps have already run, so zero shows that cancelling also took the third off
    // the schedule.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    after.waitForFinished();
    EXPECT_TRUE(after.isCanceled());
    EXPECT_FALSE(continued);
    // The scheduler is a local, so it must be unset before it goes out of scope.
    Scheduler::setMain(nullptr);
}
