/*
 * A sleep is a promise that two events compete to finish, the scheduler's timer and the
 * cancellation of its future, and whichever comes first ends it.
 */
#include "foundation/SequenceHelpers.h"

#include <QFutureWatcher>

#include <cmath>
#include <limits>

namespace plimsworth {

std::uint64_t sleepNanoseconds(double seconds)
{
    const double nanoseconds = seconds * 1'000'000'000.0;
    // Written as a negation so that NaN, for which "greater than" is false, gives 0 too.
    if (!(nanoseconds > 0)) {
        return 0;
    }
    if (nanoseconds >= 18446744073709551616.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return std::uint64_t(nanoseconds);
}

QFuture<void> sleepFor(double seconds)
{
    struct Sleep {
        QPromise<void> promise;
        Scheduler::TimerId timer = 0;
        bool done = false;
        void finish()
        {
            if (!done) {
                done = true;
                promise.finish();
            }
        }
    };
    auto sleep = std::make_shared<Sleep>();
    sleep->promise.start();
    QFuture<void> future = sleep->promise.future();
    // Capped because the nanosecond count is signed here, and rounded up so that the sleep is not
    // cut short: 0.0015 seconds becomes 2 ms.
    const auto delay = std::chrono::ceil<Scheduler::Duration>(std::chrono::nanoseconds(
        std::int64_t(std::min<std::uint64_t>(sleepNanoseconds(seconds), std::numeric_limits<std::int64_t>::max()))));
    sleep->timer = Scheduler::main().schedule(delay, [sleep] { sleep->finish(); });
    // A cancelled sleep ends on the next main-queue turn instead of at its time.
    auto* watcher = new QFutureWatcher<void>;
    QObject::connect(watcher, &QFutureWatcherBase::canceled, watcher, [sleep] {
        Scheduler::main().cancel(sleep->timer);
        sleep->finish();
    });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    watcher->setFuture(future);
    return future;
}

QThreadPool* detail::concurrentPool()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool; // kept until exit
        // Under the default limit, taken from the number of processor cores, further closures
        // would queue until a running one ended.
        created->setMaxThreadCount(std::numeric_limits<int>::max());
        return created;
    }();
    return pool;
}

} // namespace plimsworth
