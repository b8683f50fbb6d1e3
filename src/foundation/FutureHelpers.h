#pragma once

// Continuing a task (a QFuture) on a thread's event loop.
//
//   thenOnLaterTurn(QtConcurrent::run(work), this, [this](const Answer& answer) { show(answer); });
//
// future.then(context, continuation) runs the continuation at once, inside the call, when the
// future has already finished (a quick task on a free processor, or a future made ready): the
// continuation then comes before what the caller does next, and can be overwritten by it.
// thenOnLaterTurn never does: the continuation always runs on a later turn of the context's event
// loop than the call, however soon the task finishes.
//
// Work started on a worker thread comes back the same way, its answer moved and never copied:
//
//     runThenOnLaterTurn(QThreadPool::globalInstance(), this, [text] { return count(text); },
//         [this](Counts counts) { show(counts); });
//
// The receiver of a result is a QObject (nothing is delivered once it is destroyed) or, for a part
// that is not one, its Lifetime (Lifetime.h).

#include "foundation/Lifetime.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace plimsworth {

namespace detail {

// Hands what the finished `done` holds (its results, its failure or its cancellation) to `relay`
// and finishes it.
template <class T> void settleFrom(QPromise<T>& relay, QFuture<T> done)
{
    try {
        done.waitForFinished(); // throws the task's failure, if any
    } catch (...) {
        relay.setException(std::current_exception());
        relay.finish();
        return;
    }
    if constexpr (!std::is_void_v<T>) {
        for (const T& result : done.results()) {
            relay.addResult(result);
        }
    }
    if (done.isCanceled()) {
        relay.future().cancel();
    }
    relay.finish();
}

} // namespace detail

// Calls `handler` with `future` on `context`'s thread once the future has ended, however it ended
// (results, a failure or a cancellation), always on a later turn of that thread's event loop than
// this call. When `context` is destroyed first, `handler` is never called. Call it on `context`'s
// thread.
template <class T, class Handler> void whenOverOnLaterTurn(const QFuture<T>& future, QObject* context, Handler handler)
{
    // A watcher hears of the end always through an event posted to it, also for a task already
    // over. (No continuation is attached to `future` itself: attached while another thread is
    // finishing the task, one may be run twice.) Gone with the context, it takes `handler` with it.
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handler = std::move(handler)] {
        watcher->deleteLater();
        handler(watcher->future());
    });
    watcher->setFuture(future);
}

// Runs `continuation` on `context`'s thread once `future` has finished, as
// future.then(context, continuation) does (with its result, or the future itself, as argument;
// a failure or a cancellation passes on to the returned future without calling it), but always on
// a later turn of that thread's event loop than this call, also when `future` has already finished.
// When `context` is destroyed first, the continuation never runs and the returned future is
// canceled. Call it on any thread while `context` is there: called on another thread than
// `context`'s, it starts watching `future` from `context`'s event loop.
template <class T, class Continuation>
auto thenOnLaterTurn(const QFuture<T>& future, QObject* context, Continuation&& continuation)
{
    auto relay = std::make_shared<QPromise<T>>();
    relay->start();
    // The relay is finished on the context's thread only, by the handler below, so the
    // continuation runs there. Gone with the context, the handler takes the relay with it, canceled.
    auto continued = relay->future().then(QtFuture::Launch::Sync, std::forward<Continuation>(continuation));
    auto watch = [future, context, relay] {
        whenOverOnLaterTurn(future, context, [relay](const QFuture<T>& done) { detail::settleFrom(*relay, done); });
    };
    if (QThread::currentThread() == context->thread()) {
        watch();
    } else {
        QMetaObject::invokeMethod(context, std::move(watch), Qt::QueuedConnection);
    }
    return continued;
}

// Runs `work()` on another thread and hands its answer to `deliver` on `context`'s thread, always
// on a later turn of that thread's event loop than this call, however soon the work is done; not
// at all when `context` is destroyed first. `where` is a QThreadPool* or a callable that runs the
// job it is given on a thread of its own (a serial queue's post). The answer is moved, never
// copied: it is let go of on `context`'s thread once delivered, on the worker when `context` went
// first. Work that answers nothing is delivered as `deliver()`. The returned future finishes after
// the delivery; it is canceled when `context` goes first or the job is dropped without running.
// Call it on `context`'s thread; `work` and `deliver` are copied (a pool takes only copyable jobs).
template <class Where, class Work, class Deliver>
QFuture<void> runThenOnLaterTurn(Where&& where, QObject* context, Work work, Deliver deliver)
{
    using Answer = std::invoke_result_t<Work&>;
    // Written on the worker before it reports the work over, read on `context`'s thread after.
    using Slot = std::conditional_t<std::is_void_v<Answer>, bool, std::optional<Answer>>;
    auto answer = std::make_shared<Slot>();
    auto over = std::make_shared<QPromise<void>>();
    over->start();
    QFuture<void> delivered
        = thenOnLaterTurn(over->future(), context, [answer, deliver = std::move(deliver)]() mutable {
              if constexpr (std::is_void_v<Answer>) {
                  deliver();
              } else {
                  deliver(std::move(**answer));
              }
          });
    // Passed on as it is: the copies of `work` made on the way here go once the job is started.
    auto job = [over, answer, work = std::move(work)]() mutable {
        if constexpr (std::is_void_v<Answer>) {
            work();
        } else {
            answer->emplace(work());
        }
        answer.reset(); // let go of on `context`'s thread, unless it is gone
        over->finish();
    };
    if constexpr (std::is_convertible_v<Where, QThreadPool*>) {
        static_cast<QThreadPool*>(where)->start(std::move(job));
    } else {
        std::forward<Where>(where)(std::move(job));
    }
    return delivered;
}

// The same hand-overs to a part that is not a QObject, through its Lifetime.
template <class T, class Handler>
void whenOverOnLaterTurn(const QFuture<T>& future, const Lifetime& receiver, Handler handler)
{
    whenOverOnLaterTurn(future, receiver.context(), std::move(handler));
}

template <class T, class Continuation>
auto thenOnLaterTurn(const QFuture<T>& future, const Lifetime& receiver, Continuation&& continuation)
{
    return thenOnLaterTurn(future, receiver.context(), std::forward<Continuation>(continuation));
}

template <class Where, class Work, class Deliver>
QFuture<void> runThenOnLaterTurn(Where&& where, const Lifetime& receiver, Work work, Deliver deliver)
{
    return runThenOnLaterTurn(std::forward<Where>(where), receiver.context(), std::move(work), std::move(deliver));
}

} // namespace plimsworth
