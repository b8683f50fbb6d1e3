/*
 * The real scheduler gives each work its own single-shot QTimer, found again by id. The virtual
 * one keeps works in a map sorted by due time and runs them inside advance(). Both count ids from
 * 1, so an id means something only to the scheduler that issued it.
 */
#include "foundation/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QTimer>

#include <atomic>

namespace plimsworth {

namespace {

class RealScheduler final : public Scheduler {
public:
    RealScheduler() { m_clock.start(); }

    TimerId schedule(Duration delay, std::function<void()> work) override
    {
        const TimerId id = m_nextId++;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The entry goes before the work runs, so cancelling this id from inside the work finds
        // nothing; deleteLater() is used because the timer is still emitting.
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, work = std::move(work)] {
            m_timers.remove(id);
            timer->deleteLater();
            work();
        });
        m_timers.insert(id, timer);
        timer->start(static_cast<int>(delay.count()));
        return id;
    }

    void cancel(TimerId id) override
    {
        if (QTimer* timer = m_timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

    Duration now() const override { return Duration(m_clock.elapsed()); }

private:
    QElapsedTimer m_clock;
    TimerId m_nextId = 1;
    QHash<TimerId, QTimer*> m_timers;
};

std::atomic<Scheduler*> installed{nullptr};

} // namespace

Scheduler& Scheduler::main()
{
    if (Scheduler* scheduler = installed.load()) {
        return *scheduler;
    }
    static RealScheduler* real = new RealScheduler;
    return *real;
}

void Scheduler::setMain(Scheduler* scheduler) { installed.store(scheduler); }

void runOnMainQueue(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

Scheduler::TimerId VirtualScheduler::schedule(Duration delay, std::function<void()> work)
{
    const TimerId id = m_nextId++;
    // A negative delay counts as zero, and works due together run in the order of their ids.
    m_pending.emplace(Key{m_now + std::max(delay, Duration(0)), id}, std::move(work));
    return id;
}

void VirtualScheduler::cancel(TimerId id)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->first.id == id) {
            m_pending.erase(it);
            return;
        }
    }
}

void VirtualScheduler::advance(Duration by)
{
    const Duration end = m_now + by;
    while (!m_pending.empty() && m_pending.begin()->first.due <= end) {
        auto first = m_pending.begin();
        // Set first, so that delays asked for by the work count from its due time: in advance(100)
        // from 0, work due at 30 that schedules 50 more sees that run at 80.
        m_now = first->first.due;
        // Taken out of the map before it runs, since the work may itself schedule or cancel.
        std::function<void()> work = std::move(first->second);
        m_pending.erase(first);
        work();
    }
    m_now = end;
}

} // namespace plimsworth
