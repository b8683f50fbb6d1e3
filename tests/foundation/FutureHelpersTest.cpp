/*
 * Checks that work finished elsewhere comes back on a later turn of the receiver's thread, and not
 * at all once the receiver is gone. The first tests continue a QFuture or hand its end to a
 * handler, for tasks that succeeded, failed or were canceled. The later ones run the work as well,
 * through a pool or a posting function, and deliver to a QObject or a Lifetime. Flags set right
 * after a call returns show whether a callback ran inside it, and the tests turn the main thread's
 * queue by hand to let callbacks through.
 */
#include "foundation/FutureHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace plimsworth;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a task may already be over when its continuation is attached.
struct FinishedTask {
    const char* name;
    // A factory rather than a future, so that a test can attach to a fresh task more than once per
    // row.
    std::function<QFuture<int>()> make;
    // What the continued future ends with: the continuation's answer, a failure, a cancellation.
    std::optional<int> answer;
    // Tells apart the two rows without an answer: a failure is expected as a thrown Failure, a
    // cancellation as a canceled future.
    bool fails;
};

QFuture<int> canceledTask()
{
    QPromise<int> promise;
    promise.start();
    // Canceled while running and finished afterwards, so the future is over but holds neither a
    // result nor an exception.
    promise.future().cancel();
    promise.finish();
    return promise.future();
}

QFuture<int> failedTask()
{
    QPromise<int> promise;
    promise.start();
    // The exception is stored in the shared state, which the returned future keeps alive after the
    // promise is gone.
    promise.setException(std::make_exception_ptr(Failure("no answer")));
    promise.finish();
    return promise.future();
}

QFuture<int> finishedOnAWorker()
{
    QFuture<int> task = QtConcurrent::run([] { return 20; });
    // Without the wait the task could still be running when the continuation is attached, which is
    // another case with its own test.
    task.waitForFinished();
    return task;
}

} // namespace

TEST(FutureHelpers, ATaskAlreadyOverIsContinuedOnALaterTurnOfTheContextsThreadNeverInsideTheCall)
{
    // The answers are those of the continued future: the task gives 20 and the continuation adds
    // 1, hence 21.
    const FinishedTask tasks[] = {
        { "made ready", [] { return QtFuture::makeReadyFuture(20); }, 21, false },
        { "finished on a worker", finishedOnAWorker, 21, false },
        { "failed", failedTask, std::nullopt, true },
        { "canceled", canceledTask, std::nullopt, false },
    };
    for (const FinishedTask& task : tasks) {
        SCOPED_TRACE(task.name);
        QObject context;
        // Three states: empty when the continuation has not run, false when it ran inside the
        // call, true when it ran afterwards.
        std::optional<bool> ranAfterTheCall;
        QThread* ranOn = nullptr;
        bool callReturned = false;
        QFuture<int> continued = thenOnLaterTurn(task.make(), &context, [&](int value) {
            ranAfterTheCall = callReturned;
            ranOn = QThread::currentThread();
            return value + 1;
        });
        // Must follow the call directly; a continuation run inside it would have seen false.
        callReturned = true;
        EXPECT_FALSE(ranAfterTheCall.has_value());
        EXPECT_FALSE(continued.isFinished());

        testsupport::drainMainQueue(1);
        // Stops here if the future is not over, because result() and waitForFinished() below would
        // block the very thread that has to run the continuation.
        ASSERT_TRUE(continued.isFinished());
        // After a failure or a cancellation the continuation must be skipped, so the record stays
        // empty.
        EXPECT_EQ(ranAfterTheCall, task.answer ? std::optional<bool>(true) : std::nullopt);
        if (task.answer) {
            EXPECT_EQ(ranOn, context.thread());
            EXPECT_EQ(continued.result(), *task.answer);
        } else if (task.fails) {
            // Waiting rethrows the stored exception with its own type, not a general one.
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
        // Holds the worker until the continuation is attached, so the task cannot be over too
        // early.
        mayEnd.acquire();
        return QStringLiteral("done");
    }),
        &context, [&](const QString& answer) {
            ranOn = QThread::currentThread();
            EXPECT_EQ(answer, QStringLiteral("done"));
        });
    // Comes only after the attachment; waiting for the future before this would never end.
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
    // Both futures are assigned on the worker and read here only after join(), so they need no
    // lock.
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
    // This thread handles no event while it joins, so the continuations get their turn only in the
    // wait below.
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered.isFinished() && failed.isFinished(); }));
    EXPECT_EQ(ranOn, context.thread());
    EXPECT_EQ(answered.result(), 21);
    EXPECT_THROW(failed.waitForFinished(), Failure);
}

TEST(FutureHelpers, AContextGoneBeforeItsTurnNeverRunsTheContinuationAndCancelsWhatFollows)
{
    // Held by pointer so that it can be destroyed between the attachment and the turn.
    auto context = std::make_unique<QObject>();
    bool ran = false;
    QFuture<void> continued = thenOnLaterTurn(QtFuture::makeReadyFuture(1), context.get(), [&](int) { ran = true; });
    context.reset();
    testsupport::drainMainQueue();
    EXPECT_FALSE(ran);
    // The future has to finish as well as be canceled, or whoever waits for it would wait forever.
    EXPECT_TRUE(continued.isFinished());
    EXPECT_TRUE(continued.isCanceled());
}

TEST(FutureHelpers, EveryEndOfATaskReachesTheHandlerOnceOnALaterTurnWhileTheContextLives)
{
    // The handler receives the task itself, not a continued value, so the answers here are 20 and
    // not 21.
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
        // A default-constructed future already counts as canceled, so it is this count that proves
        // the handler ran for the canceled row.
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

        // The same end once more, with the context destroyed before the turn: here even a failure
        // or a cancellation must go unreported.
        auto gone = std::make_unique<QObject>();
        bool calledAfterGone = false;
        whenOverOnLaterTurn(task.make(), gone.get(), [&](const QFuture<int>&) { calledAfterGone = true; });
        gone.reset();
        testsupport::drainMainQueue();
        EXPECT_FALSE(calledAfterGone);
    }
}

namespace {

// An answer that counts its copies and tells on which thread it is let go of.
struct Answer {
    int value = 0;
    // Shared by an answer and its copies, so the count can still be read after the answer itself
    // is gone.
    std::shared_ptr<std::atomic<int>> copies = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<QThread*>> releasedOn = std::make_shared<std::atomic<QThread*>>(nullptr);

    explicit Answer(int value)
        : value(value)
    {
    }
    Answer(const Answer& other)
        : value(other.value)
        , copies(other.copies)
        , releasedOn(other.releasedOn)
    {
        ++*copies;
    }
    // Leaves the source's pointers empty, so a move is not counted and the destructor of the
    // emptied source records nothing.
    Answer(Answer&& other) noexcept = default;
    Answer& operator=(const Answer&) = delete;
    Answer& operator=(Answer&&) = delete;
    ~Answer()
    {
        if (releasedOn) { // not a moved-from one
            // A later release overwrites an earlier one, so the last holder of the value decides
            // the thread.
            releasedOn->store(QThread::currentThread());
        }
    }
};

// A receiver of either kind: a QObject, or the Lifetime of a part that is not one.
class Receiver {
public:
    explicit Receiver(bool isLifetime)
    {
        if (isLifetime) {
            m_lifetime = std::make_unique<Lifetime>();
        } else {
            m_object = std::make_unique<QObject>();
        }
    }

    // The place to run is passed on as given, either a pool or a function that posts a job. Call
    // it before end(), while one of the two receivers exists.
    template <class Where, class Work, class Deliver> QFuture<void> run(Where&& where, Work work, Deliver deliver)
    {
        if (m_lifetime) {
            return runThenOnLaterTurn(std::forward<Where>(where), *m_lifetime, std::move(work), std::move(deliver));
        }
        return runThenOnLaterTurn(std::forward<Where>(where), m_object.get(), std::move(work), std::move(deliver));
    }

    // Destroys whichever receiver exists; resetting the empty pointer does nothing.
    void end()
    {
        m_object.reset();
        m_lifetime.reset();
    }

private:
    std::unique_ptr<QObject> m_object;
    std::unique_ptr<Lifetime> m_lifetime;
};

using Post = std::function<void(std::function<void()>)>;

void postOnThreadOfItsOwn(std::function<void()> job)
{
    QThread* thread = QThread::create(std::move(job));
    // Connected before the start, so that even a very short job cannot finish unnoticed. The
    // thread object then deletes itself, as nobody keeps or joins it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace

// However the work is run (on a pool, on a thread of its own, or done before the call returns),
// its answer reaches the receiver on a later turn of the receiver's thread, moved, never copied.
TEST(FutureHelpers, WorkDoneElsewhereIsDeliveredOnALaterTurnOfTheReceiversThreadWithoutACopy)
{
    struct Case {
        const char* name;
        Post post;
        bool throughLifetime;
    };
    const Case cases[] = {
        { "on a pool", [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); }, false },
        { "on a thread of its own, to a Lifetime", postOnThreadOfItsOwn, true },
        { "done inside the call", [](std::function<void()> job) { job(); }, false },
        { "done inside the call, to a Lifetime", [](std::function<void()> job) { job(); }, true },
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        Receiver receiver(run.throughLifetime);
        bool callReturned = false;
        std::optional<bool> deliveredAfterTheCall;
        QThread* deliveredOn = nullptr;
        std::shared_ptr<std::atomic<int>> copies;
        QFuture<void> delivered = receiver.run(
            run.post, [] { return Answer(42); },
            [&](Answer answer) {
                deliveredAfterTheCall = callReturned;
                deliveredOn = QThread::currentThread();
                // Keeps the counter beyond the answer, which dies when this callback returns.
                copies = answer.copies;
                EXPECT_EQ(answer.value, 42);
            });
        callReturned = true;
        // Holds even for the rows whose work is already done: the answer waits for a turn this
        // thread has not given yet.
        EXPECT_FALSE(deliveredAfterTheCall.has_value());
        ASSERT_TRUE(testsupport::waitUntil([&] { return delivered.isFinished(); }));
        EXPECT_EQ(deliveredAfterTheCall, true);
        EXPECT_EQ(deliveredOn, QThread::currentThread());
        ASSERT_NE(copies, nullptr);
        // One copy on the way from the work to the receiver would leave 1 here.
        EXPECT_EQ(copies->load(), 0);
        EXPECT_FALSE(delivered.isCanceled());
    }
}

// A receiver gone before its answer arrives is never called, whether it went while the work ran
// or after, with its answer waiting for the turn; an answer nobody takes is let go of on the
// worker when the receiver went first.
TEST(FutureHelpers, AReceiverGoneBeforeItsAnswerArrivesIsNeverCalled)
{
    for (const bool throughLifetime : { false, true }) {
        for (const bool goneWhileWorking : { true, false }) {
            SCOPED_TRACE(std::string(throughLifetime ? "a Lifetime" : "a QObject")
                + (goneWhileWorking ? ", gone while the work runs" : ", gone with the answer waiting"));
            Receiver receiver(throughLifetime);
            QThreadPool pool;
            QSemaphore mayAnswer;
            // Created outside the work, so the test can see the release without ever being handed
            // the answer.
            auto releasedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
            bool called = false;
            QFuture<void> delivered = receiver.run(
                &pool,
                [&mayAnswer, releasedOn] {
                    mayAnswer.acquire();
                    Answer answer(1);
                    // Replaces the answer's own record before the return, so the release of the
                    // moved value lands in the test's.
                    answer.releasedOn = releasedOn;
                    return answer;
                },
                [&called](const Answer&) { called = true; });
            if (goneWhileWorking) {
                // The receiver goes first and the gate opens second; the other order would let the
                // answer arrive in between.
                receiver.end();
                mayAnswer.release();
            } else {
                mayAnswer.release();
                pool.waitForDone(); // the answer is in, its turn not come: this thread handled no event
                receiver.end();
            }
            ASSERT_TRUE(testsupport::waitUntil([&] { return releasedOn->load() != nullptr; }));
            // Gives a delivery queued by mistake its chance to run before the flag is checked.
            testsupport::drainMainQueue();
            EXPECT_FALSE(called);
            EXPECT_TRUE(delivered.isCanceled());
            if (goneWhileWorking) {
                // Checked only in this case; an answer already waiting for the receiver's turn may
                // be let go of on either thread.
                EXPECT_NE(releasedOn->load(), QThread::currentThread());
            }
        }
    }
}

// Work whose job is dropped before it runs (a queue cleared) delivers nothing, and says so.
TEST(FutureHelpers, WorkNeverRunDeliversNothingAndIsCanceled)
{
    QObject receiver;
    bool called = false;
    QFuture<void> delivered = runThenOnLaterTurn(
        [](std::function<void()>) {}, &receiver, [] { return 1; }, [&called](int) { called = true; });
    testsupport::drainMainQueue();
    EXPECT_FALSE(called);
    // Dropping the job unrun must end the future too, not leave it pending.
    EXPECT_TRUE(delivered.isFinished());
    EXPECT_TRUE(delivered.isCanceled());
}
