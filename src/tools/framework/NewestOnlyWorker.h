#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace brindlet {

// One thread for a tool's long work, such as a script run: requests run one after the other, a
// request overtaken before its turn never runs, and only the newest request's answer is handed
// back, on the thread of the given context object.
class NewestOnlyWorker final {
public:
    explicit NewestOnlyWorker(const QString& name);
    // What is still queued is skipped; a request running is waited for.
    ~NewestOnlyWorker();
    NewestOnlyWorker(const NewestOnlyWorker&) = delete;
    NewestOnlyWorker& operator=(const NewestOnlyWorker&) = delete;

    // Makes every request asked for so far overtaken, as a newer one would.
    void overtake();

    // Runs `work()` on the worker unless a newer request comes before its turn, then
    // `deliver(answer)` on `context`'s thread if no newer request came meanwhile.
    template <typename Work, typename Deliver> QFuture<void> run(QObject* context, Work work, Deliver deliver)
    {
        const std::uint64_t request = nextRequest();
        using Answer = std::optional<decltype(work())>;
        auto promise = std::make_shared<QPromise<Answer>>();
        QFuture<Answer> future = promise->future();
        promise->start();
        m_pool.start([promise, newest = m_newest, request, work = std::move(work)]() mutable {
            promise->addResult(newest->load() == request ? Answer(work()) : Answer());
            promise->finish();
        });
        return future.then(context, [this, request, deliver = std::move(deliver)](const Answer& answer) {
            if (answer && request == m_latest) {
                deliver(*answer);
            }
        });
    }

private:
    std::uint64_t nextRequest();

    std::uint64_t m_latest = 0;
    // The newest request, read by the worker to skip overtaken ones.
    std::shared_ptr<std::atomic<std::uint64_t>> m_newest;
    QThreadPool m_pool;
};

} // namespace brindlet
