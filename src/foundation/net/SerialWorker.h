#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace plimsworth {

// A serial worker off the main thread: the state of a cache lives on it, and its operations
// run there one at a time, in the order they were posted. Work that waits for the network
// continues on the worker with `context()` as its continuation context (QFuture::then), so
// other work may run in between, as it may while an awaiting task is suspended.
class SerialWorker {
public:
    explicit SerialWorker(const QString& name);
    // Stops the worker after the work already posted. Do not destroy it from its own thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Lives on the worker's thread: the context for continuations that must run there.
    QObject* context() const { return m_context; }
    bool isCurrent() const { return QThread::currentThread() == m_thread; }

    // Runs `work` on the worker; an exception it throws is reported on standard error and the
    // worker goes on with the next work.
    void post(std::function<void()> work);

    // Runs `work` on the worker; the future carries its result or the exception it threw.
    template <class Work> auto run(Work work) -> QFuture<std::invoke_result_t<Work>>
    {
        using Result = std::invoke_result_t<Work>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    work();
                } else {
                    promise->addResult(work());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    QThread* m_thread;
    QObject* m_context;
};

} // namespace plimsworth
