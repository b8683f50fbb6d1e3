#include "foundation/FutureHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace plimsworth;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a task may already be over when its continuation is attached.
struct FinishedTask {
    const char* name;
    std::function<QFuture<int>()> make;
    // What the continued future ends with: the continuation's answer, a failure, a cancellation.
    std::optional<int> answer;
    bool fails;
};

QFuture<int> canceledTask()
{
    QPromise<int> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    return promise.future();
}

QFuture<int> failedTask()
{
    QPromise<int> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(Failure("no answer")));
    promise.finish();
    return promise.future();
}

QFuture<int> finishedOnAWorker()
{
    QFuture<int> task = QtConcurrent::run([] { return 20; });
    task.waitForFinished();
    return task;
}

} // namespace

TEST(FutureHelpers, ATaskAlreadyOverIsContinuedOnALaterTurnOfTheContextsThreadNeverInsideTheCall)
{
    const FinishedTask tasks[] = {
        { "made ready", [] { return QtFuture::makeReadyFuture(20); }, 21, false },
        { "finished on a worker", finishedOnAWorker, 21, false },
        { "failed", failedTask, std::nullopt, true },
        { "canceled", canceledTask, std::nullopt, false },
    };
    for (const FinishedTask& task : tasks) {
        SCOPED_TRACE(task.name);
        QObject context;
        std::optional<bool> ranAfterTheCall;
        QThread* ranOn = nullptr;
        bool callReturned = false;
        QFuture<int> continued = thenOnLaterTurn(task.make(), &context, [&](int value) {
            ranAfterTheCall = callReturned;
            ranOn = QThread::currentThread();
            return value + 1;
        });
        callReturned = true;
        EXPECT_FALSE(ranAfterTheCall.has_value());
        EXPECT_FALSE(continued.isFinished());

        testsupport::drainMainQueue(1);
        ASSERT_TRUE(continued.isFinished());
        EXPECT_EQ(ranAfterTheCall, task.answer ? std::optional<bool>(true) : std::nullopt);
        if (task.answer) {
            EXPECT_EQ(ranOn, context.thread());
            EXPECT_EQ(continued.result(), *task.answer);
        } else if (task.fails) {
            EXPECT_THROW(continued.waitForFinished(), Failure);
        } else {
            EXPECT_TRUE(continued.isCanceled());
        }
    }
}

TEST(FutureHelpers, ATaskFinishingLaterOnAWorkerIsContinuedOnTheContextsThread)
{
    QObject context;
    QSemaphore mayEnd;
    QThread* ranOn = nullptr;
    QFuture<void> continued = thenOnLaterTurn(QtConcurrent::run([&] {
        mayEnd.acquire();
        return QStringLiteral("done");
    }),
        &context, [&](const QString& answer) {
            ranOn = QThread::currentThread();
            EXPECT_EQ(answer, QStringLiteral("done"));
        });
    mayEnd.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return continued.isFinished(); }));
    EXPECT_EQ(ranOn, context.thread());
    EXPECT_FALSE(continued.isCanceled());
}

// Called on a worker (as a request is sent from one), the continuation still runs on the
// context's thread, and a failure still reaches the future the worker holds.
TEST(FutureHelpers, ACallFromAWorkerIsContinuedOnTheContextsThread)
{
    QObject context;
    QThread* ranOn = nullptr;
    QFuture<int> answered;
    QFuture<int> failed;
    // A thread of its own: waiting for a pool's task may run it on the waiting thread instead.
    std::thread worker([&] {
        answered = thenOnLaterTurn(QtFuture::makeReadyFuture(20), &context, [&](int value) {
            ranOn = QThread::currentThread();
            return value + 1;
        });
        failed = thenOnLaterTurn(failedTask(), &context, [](int value) { return value; });
    });
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered.isFinished() && failed.isFinished(); }));
    EXPECT_EQ(ranOn, context.thread());
    EXPECT_EQ(answered.result(), 21);
    EXPECT_THROW(failed.waitForFinished(), Failure);
}

TEST(FutureHelpers, AContextGoneBeforeItsTurnNeverRunsTheContinuationAndCancelsWhatFollows)
{
    auto context = std::make_unique<QObject>();
    bool ran = false;
    QFuture<void> continued = thenOnLaterTurn(QtFuture::makeReadyFuture(1), context.get(), [&](int) { ran = true; });
    context.reset();
    testsupport::drainMainQueue();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(continued.isFinished());
    EXPECT_TRUE(continued.isCanceled());
}

TEST(FutureHelpers, EveryEndOfATaskReachesTheHandlerOnceOnALaterTurnWhileTheContextLives)
{
    const FinishedTask tasks[] = {
        { "made ready", [] { return QtFuture::makeReadyFuture(20); }, 20, false },
        { "finished on a worker", finishedOnAWorker, 20, false },
        { "failed", failedTask, std::nullopt, true },
        { "canceled", canceledTask, std::nullopt, false },
    };
    for (const FinishedTask& task : tasks) {
        SCOPED_TRACE(task.name);
        QObject context;
        bool callReturned = false;
        int calls = 0;
        std::optional<bool> afterTheCall;
        QFuture<int> seen;
        whenOverOnLaterTurn(task.make(), &context, [&](const QFuture<int>& done) {
            ++calls;
            afterTheCall = callReturned;
            seen = done;
        });
        callReturned = true;
        testsupport::drainMainQueue();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(afterTheCall, true);
        ASSERT_TRUE(seen.isFinished());
        if (task.answer) {
            EXPECT_EQ(seen.result(), *task.answer);
        } else if (task.fails) {
            EXPECT_THROW(seen.waitForFinished(), Failure);
        } else {
            EXPECT_TRUE(seen.isCanceled());
        }

        auto gone = std::make_unique<QObject>();
        bool calledAfterGone = false;
        whenOverOnLaterTurn(task.make(), gone.get(), [&](const QFuture<int>&) { calledAfterGone = true; });
        gone.reset();
        testsupport::drainMainQueue();
        EXPECT_FALSE(calledAfterGone);
    }
}
