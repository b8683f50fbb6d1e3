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
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>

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

// Runs `continuation` on `context`'s thread once `future` has finished, as
// future.then(context, continuation) does (with its result, or the future itself, as argument;
// a failure or a cancellation passes on to the returned future without calling it), but always on
// a later turn of that thread's event loop than this call, also when `future` has already finished.
// When `context` is destroyed first, the continuation never runs and the returned future is
// canceled.
template <class T, class Continuation>
auto thenOnLaterTurn(QFuture<T> future, QObject* context, Continuation&& continuation)
{
    auto relay = std::make_shared<QPromise<T>>();
    relay->start();
    // Attached before anything can finish the relay; the relay is finished only by the call
    // posted below, so the continuation runs inside that call, on the context's thread.
    auto continued = relay->future().then(QtFuture::Launch::Sync, std::forward<Continuation>(continuation));
    auto post = [relay, target = QPointer<QObject>(context)](const QFuture<T>& done) {
        // Dropped unrun, and the relay canceled as it goes, when the context is gone.
        QMetaObject::invokeMethod(
            target.get(), [relay, done] { detail::settleFrom(*relay, done); }, Qt::QueuedConnection);
    };
    // A canceled task skips a continuation; its cancellation is posted all the same.
    future.then(QtFuture::Launch::Sync, post).onCanceled([post, future] { post(future); });
    return continued;
}

} // namespace plimsworth
