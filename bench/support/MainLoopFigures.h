#pragma once

// What a user feels of work on the main thread: the longest time the main loop went without
// running (from a 1 ms timer) and the process's peak memory.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace benchsupport {

// The longest gap between runs of the main loop while it is watched, from a 1 ms timer.
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void tick()
    {
        const double now = m_clock.nsecsElapsed() / 1e6;
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// The watch over the idle loop for `ms` (at most 3 s): the stalls the machine itself causes (a
// loaded one delays every thread), the floor under the figures of the same run.
inline double idleLongestStall(double ms)
{
    StallWatch watch;
    watch.start();
    QDeadlineTimer deadline(qint64(std::min(ms, 3000.0)));
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return watch.stop();
}

// A field of /proc/self/status in kilobytes ("VmHWM:", "VmRSS:"); 0 when unreadable.
inline qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

// Starts the peak memory afresh (Linux keeps a high-water mark per process).
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

inline double peakMemoryMB()
{
    return double(statusKilobytes("VmHWM:")) / 1024.0;
}

} // namespace benchsupport
