#pragma once

#include "foundation/Scheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {

// Runs an action once, `delay` seconds after the last request, on the main queue
// (Scheduler::main()). A new request replaces the pending one:
//
//     Debouncer m_saveDebouncer{5.0};
//     m_saveDebouncer.schedule([this] { save(); });   // restarts the 5 s wait
//
// With a maximum wait, a stream of requests cannot put the action off for ever: it runs at the
// latest `maximumWait` seconds after the first request that is still waiting.
//
//     Debouncer m_saveDebouncer{5.0, 30.0};   // 5 s after the last change, and at least every 30 s
//
// Destroying the debouncer cancels its pending action, so an owner that keeps its debouncer
// as a member can capture `this` safely. Use from the main thread only.
class Debouncer {
public:
    explicit Debouncer(double delay, std::optional<double> maximumWait = std::nullopt);
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    double delay() const { return m_delay; }
    std::optional<double> maximumWait() const { return m_maximumWait; }

    // Cancels the pending action, if any, and runs `action` `delay` seconds from now (or earlier,
    // when the maximum wait of a waiting request ends first).
    void schedule(std::function<void()> action);
    // Cancels the pending action, if any. A later schedule() works as usual.
    void cancel();
    // Whether an action waits for its deadline.
    bool isPending() const { return m_pending.has_value(); }

private:
    struct Pending {
        Scheduler* scheduler;
        std::weak_ptr<const void> schedulerLifetime;
        Scheduler::TimerId id;
        Scheduler::Duration firstRequest; // of the requests replaced since the last run
    };
    double m_delay;
    std::optional<double> m_maximumWait;
    std::optional<Pending> m_pending;
};

// Leading-edge throttling: the first request runs (on a later turn of the main queue), and
// a request is admitted again once `timeFrame` seconds have passed since the last admitted
// request was made. Dropped requests never run and do not move the window.
class Throttler {
public:
    explicit Throttler(double timeFrame);
    ~Throttler();
    Throttler(const Throttler&) = delete;
    Throttler& operator=(const Throttler&) = delete;

    double timeFrame() const { return m_timeFrame; }
    // When the last admitted request was made, on the scheduler's clock.
    std::optional<Scheduler::Duration> runAt() const { return m_runAt; }

    void throttle(std::function<void()> block);

private:
    void forget(Scheduler::TimerId id);

    double m_timeFrame;
    std::optional<Scheduler::Duration> m_runAt;
    Scheduler* m_scheduler = nullptr;
    std::weak_ptr<const void> m_schedulerLifetime;
    std::vector<Scheduler::TimerId> m_queued;
};

// Runs a block the first time run() is called, and never again.
class Once {
public:
    bool already() const { return m_already; }
    // Calls `block` synchronously unless a block ran before.
    void run(const std::function<void()>& block);

private:
    bool m_already = false;
};

// An observable pair of texts: debouncedText follows text once text has been quiet for
// `delay` seconds (consecutive equal values count as one).
class DebounceObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString debouncedText READ debouncedText NOTIFY debouncedTextChanged)
public:
    explicit DebounceObject(double delay, QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString debouncedText() const { return m_debouncedText; }

signals:
    void textChanged(const QString& text);
    void debouncedTextChanged(const QString& debouncedText);

private:
    void receive(const QString& value);

    QString m_text;
    QString m_debouncedText;
    std::optional<QString> m_lastReceived;
    Debouncer m_debouncer;
};

} // namespace plimsworth
