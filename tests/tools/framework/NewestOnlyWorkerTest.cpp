#include "tools/framework/NewestOnlyWorker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

using namespace brindlet;

namespace {

// A work that holds back the main thread until it is entirely over: each of its copies the
// main thread destroys (as run() does with what is left once it has handed the work over)
// waits there until the copy the worker ran is gone, which is after the worker has done all
// it does with the request. So the work finishes before run() returns, every time, as it may
// on a busy machine by chance.
class OverBeforeRunReturns {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool workerCopyGone = false;
        bool timedOut = false;
    };

    explicit OverBeforeRunReturns(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
    }
    // Moves copy, so that every copy left behind still holds the main thread back.
    OverBeforeRunReturns(const OverBeforeRunReturns&) = default;
    OverBeforeRunReturns& operator=(const OverBeforeRunReturns&) = default;

    ~OverBeforeRunReturns()
    {
        std::unique_lock lock(m_gate->mutex);
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            m_gate->workerCopyGone = true;
            m_gate->changed.notify_all();
        } else if (!m_gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_gate->workerCopyGone; })) {
            m_gate->timedOut = true;
        }
    }

    int operator()() const { return 42; }

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace

TEST(NewestOnlyWorker, AnAnswerReadyBeforeRunReturnsIsDeliveredOnALaterTurnOfTheMainQueue)
{
    NewestOnlyWorker worker(QStringLiteral("test"));
    QObject context;
    auto gate = std::make_shared<OverBeforeRunReturns::Gate>();
    bool runReturned = false;
    std::optional<bool> deliveredAfterRunReturned;
    QThread* deliveredOn = nullptr;
    QFuture<void> run = worker.run(&context, OverBeforeRunReturns(gate), [&](int answer) {
        deliveredAfterRunReturned = runReturned;
        deliveredOn = QThread::currentThread();
        EXPECT_EQ(answer, 42);
    });
    runReturned = true;
    EXPECT_FALSE(gate->timedOut);
    EXPECT_FALSE(deliveredAfterRunReturned.has_value());

    ASSERT_TRUE(testsupport::waitUntil([&] { return run.isFinished(); }));
    ASSERT_TRUE(deliveredAfterRunReturned.has_value());
    EXPECT_TRUE(*deliveredAfterRunReturned);
    EXPECT_EQ(deliveredOn, context.thread());
}

TEST(NewestOnlyWorker, OnlyTheNewestAnswerIsDeliveredAndAnOvertakenRequestStillQueuedNeverRuns)
{
    NewestOnlyWorker worker(QStringLiteral("test"));
    QObject context;
    QSemaphore started;
    QSemaphore mayEnd;
    QMutex ranMutex;
    QList<int> ran; // written by the worker, read once every request is over
    QList<int> delivered;
    auto request = [&](int number, bool waits) {
        return worker.run(
            &context,
            [&, number, waits] {
                if (waits) {
                    started.release();
                    mayEnd.acquire();
                }
                const QMutexLocker lock(&ranMutex);
                ran.append(number);
                return number;
            },
            [&](int answer) { delivered.append(answer); });
    };
    // The first runs and waits; the second is overtaken by the third before its turn.
    QFuture<void> first = request(1, true);
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    QFuture<void> second = request(2, false);
    QFuture<void> third = request(3, false);
    mayEnd.release();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return first.isFinished() && second.isFinished() && third.isFinished(); }));
    EXPECT_EQ(ran, (QList<int> { 1, 3 }));
    EXPECT_EQ(delivered, QList<int> { 3 });

    // Overtaken while running: it runs to its end, and its answer is dropped.
    QFuture<void> running = request(4, true);
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    worker.overtake();
    mayEnd.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return running.isFinished(); }));
    EXPECT_EQ(ran, (QList<int> { 1, 3, 4 }));
    EXPECT_EQ(delivered, QList<int> { 3 });
}

TEST(NewestOnlyWorker, AnAnswerNotYetDeliveredWhenTheWorkerGoesIsDropped)
{
    QObject context;
    bool delivered = false;
    QFuture<void> run;
    {
        NewestOnlyWorker worker(QStringLiteral("test"));
        run = worker.run(
            &context, [] { return 1; }, [&](int) { delivered = true; });
    } // waits for the work, whose answer is then waiting on the main queue
    testsupport::drainMainQueue();
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(run.isFinished());
}
