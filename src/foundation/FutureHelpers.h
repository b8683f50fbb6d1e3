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

#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <exception>
#include <memory>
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

} // namespace plimsworth
