#pragma once

#include "foundation/FutureHelpers.h"

#include <QFuture>
#include <QObject>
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
// back, on the thread of the given context object, always on a later turn of its event loop
// than the call that asked for it (however fast the work), so what the caller does right after
// asking is never overwritten by an answer it has not seen yet.
class NewestOnlyWorker final {
public:
    explicit NewestOnlyWorker(const QString& name);
    // What is still queued is skipped; a request running is waited for; an answer not yet
    // delivered is dropped.
    ~NewestOnlyWorker();
    NewestOnlyWorker(const NewestOnlyWorker&) = delete;
    NewestOnlyWorker& operator=(const NewestOnlyWorker&) = delete;

    // Makes every request asked for so far overtaken, as a newer one would.
    void overtake();

    // Runs `work()` on the worker unless a newer request comes before its turn, then
    // `deliver(answer)` on `context`'s thread if no newer request came meanwhile. The returned
    // future finishes there, after the delivery (or when the answer is dropped). Call it on
    // `context`'s thread; `context` must outlive the worker, as the object owning it does.
    template <typename Work, typename Deliver> QFuture<void> run(QObject* context, Work work, Deliver deliver)
    {
        using Answer = decltype(work());
        const std::uint64_t request = nextRequest();
        // Handed over on a later turn, never in place: a delivery made at once when the work is
        // done before run() returns would come before what its caller does next.
        return plimsworth::runThenOnLaterTurn(
            &m_pool, context,
            [newest = m_newest, request, work = std::move(work)]() mutable -> std::optional<Answer> {
                if (newest->load() != request) {
                    return std::nullopt;
                }
                return work();
            },
            [newest = m_newest, request, deliver = std::move(deliver)](std::optional<Answer> answer) mutable {
                if (answer && newest->load() == request) {
                    deliver(std::move(*answer));
                }
            });
    }

private:
    std::uint64_t nextRequest();

    std::uint64_t m_latest = 0;
    // The newest request (0 once the worker is gone), read by the worker to skip overtaken
    // requests and by deliveries to drop overtaken answers.
    std::shared_ptr<std::atomic<std::uint64_t>> m_newest;
    QThreadPool m_pool;
};

} // namespace brindlet
