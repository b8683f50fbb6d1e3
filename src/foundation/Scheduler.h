#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace plimsworth {

// The clock and timers behind every delay of the application (debounced saves, toast
// timeouts, search delays...). Work always runs on the main thread.
//
// Production code uses Scheduler::main(), backed by Qt timers. Tests install a
// VirtualScheduler with Scheduler::setMain() and move time forward by hand, so no test
// waits for real seconds.
class Scheduler {
public:
    using Duration = std::chrono::milliseconds;
    using TimerId = std::uint64_t;

    virtual ~Scheduler() = default;

    // Runs `work` once, `delay` from now. Call on the main thread.
    virtual TimerId schedule(Duration delay, std::function<void()> work) = 0;
    // Forgets the work of `id` if it has not run. Unknown ids are ignored.
    virtual void cancel(TimerId id) = 0;
    // Monotonic time since an arbitrary start.
    virtual Duration now() const = 0;

    // The scheduler in force: the installed one, else the real one.
    static Scheduler& main();
    // Installs `scheduler` (not owned); nullptr restores the real one.
    static void setMain(Scheduler* scheduler);

    // Expires when this scheduler is destroyed: what keeps the id of a timer can tell whether the
    // scheduler it came from is still there to cancel it (a test's scheduler may go first).
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};

// Runs `work` on a later turn of the main event loop ("the main queue"). Safe from any thread.
void runOnMainQueue(std::function<void()> work);

// A scheduler whose time only moves when advance() is called.
class VirtualScheduler final : public Scheduler {
public:
    TimerId schedule(Duration delay, std::function<void()> work) override;
    void cancel(TimerId id) override;
    Duration now() const override { return m_now; }

    // Moves time forward by `by`, running due work in time order (work scheduled while
    // advancing runs too when it falls due within the span).
    void advance(Duration by);
    // Number of scheduled works that have not run.
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Key {
        Duration due;
        TimerId id;
        bool operator<(const Key& other) const { return due != other.due ? due < other.due : id < other.id; }
    };
    Duration m_now{0};
    TimerId m_nextId = 1;
    std::map<Key, std::function<void()>> m_pending;
};

// Installs a VirtualScheduler for the life of this object (tests).
class ScopedVirtualScheduler {
public:
    ScopedVirtualScheduler() { Scheduler::setMain(&m_scheduler); }
    ~ScopedVirtualScheduler() { Scheduler::setMain(nullptr); }
    ScopedVirtualScheduler(const ScopedVirtualScheduler&) = delete;
    ScopedVirtualScheduler& operator=(const ScopedVirtualScheduler&) = delete;

    VirtualScheduler* operator->() { return &m_scheduler; }
    VirtualScheduler& operator*() { return m_scheduler; }

private:
    VirtualScheduler m_scheduler;
};

} // namespace plimsworth
