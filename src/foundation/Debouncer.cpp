#include "foundation/Debouncer.h"

#include <algorithm>
#include <cmath>

namespace plimsworth {

namespace {

Scheduler::Duration toDuration(double seconds)
{
    if (!(seconds > 0)) { // negative, zero and NaN delays all mean "as soon as possible"
        return Scheduler::Duration(0);
    }
    return Scheduler::Duration(static_cast<Scheduler::Duration::rep>(std::llround(std::min(seconds, 1e12) * 1000.0)));
}

} // namespace

Debouncer::Debouncer(double delay, std::optional<double> maximumWait)
    : m_delay(delay)
    , m_maximumWait(maximumWait)
{
}

Debouncer::~Debouncer()
{
    cancel();
}

void Debouncer::schedule(std::function<void()> action)
{
    Scheduler& scheduler = Scheduler::main();
    const Scheduler::Duration now = scheduler.now();
    // A request replaced on the same scheduler keeps the wait it started.
    const Scheduler::Duration firstRequest
        = m_pending && m_pending->scheduler == &scheduler ? std::min(m_pending->firstRequest, now) : now;
    cancel();
    Scheduler::Duration delay = toDuration(m_delay);
    if (m_maximumWait) {
        const Scheduler::Duration deadline = firstRequest + toDuration(*m_maximumWait);
        delay = std::max(Scheduler::Duration(0), std::min(delay, deadline - now));
    }
    const Scheduler::TimerId id = scheduler.schedule(delay, [this, action = std::move(action)] {
        m_pending.reset();
        action();
    });
    m_pending = Pending { &scheduler, scheduler.lifetime(), id, firstRequest };
}

void Debouncer::cancel()
{
    if (m_pending) {
        if (!m_pending->schedulerLifetime.expired()) {
            m_pending->scheduler->cancel(m_pending->id);
        }
        m_pending.reset();
    }
}

Throttler::Throttler(double timeFrame)
    : m_timeFrame(timeFrame)
{
}

Throttler::~Throttler()
{
    if (m_scheduler != nullptr && !m_schedulerLifetime.expired()) {
        for (const Scheduler::TimerId id : m_queued) {
            m_scheduler->cancel(id);
        }
    }
}

void Throttler::throttle(std::function<void()> block)
{
    Scheduler& scheduler = Scheduler::main();
    const Scheduler::Duration now = scheduler.now();
    if (m_runAt) {
        const double elapsed = std::chrono::duration<double>(now - *m_runAt).count();
        if (m_timeFrame > elapsed) {
            return;
        }
    }
    if (m_scheduler != &scheduler) {
        // Blocks queued on a scheduler that is no longer in force are left to it.
        m_queued.clear();
        m_scheduler = &scheduler;
        m_schedulerLifetime = scheduler.lifetime();
    }
    // The id is known only after schedule() returns; the block finds it through a shared slot.
    auto slot = std::make_shared<Scheduler::TimerId>(0);
    const Scheduler::TimerId id = scheduler.schedule(Scheduler::Duration(0), [this, slot, block = std::move(block)] {
        forget(*slot);
        block();
    });
    *slot = id;
    m_queued.push_back(id);
    m_runAt = now;
}

void Throttler::forget(Scheduler::TimerId id)
{
    m_queued.erase(std::remove(m_queued.begin(), m_queued.end(), id), m_queued.end());
}

void Once::run(const std::function<void()>& block)
{
    if (m_already) {
        return;
    }
    block();
    m_already = true;
}

DebounceObject::DebounceObject(double delay, QObject* parent)
    : QObject(parent)
    , m_debouncer(delay)
{
    // The pipeline starts with the current (empty) text, like every later change.
    receive(m_text);
}

void DebounceObject::setText(const QString& text)
{
    m_text = text;
    emit textChanged(m_text);
    receive(m_text);
}

void DebounceObject::receive(const QString& value)
{
    if (m_lastReceived && *m_lastReceived == value) {
        return;
    }
    m_lastReceived = value;
    m_debouncer.schedule([this, value] {
        m_debouncedText = value;
        emit debouncedTextChanged(m_debouncedText);
    });
}

} // namespace plimsworth
