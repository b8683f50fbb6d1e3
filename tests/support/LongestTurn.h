#pragma once

// The longest turn the main thread held its loop while watched: the largest gap between the ticks
// of a timer that asks for one every millisecond, less the time the thread only waited for a
// processor in that gap. Both work and blocking count (waiting for a future, a disk write, an X
// round trip), which is what the user feels as a frozen window; time the thread was runnable but
// not running does not, since that is the machine's load, not the window's doing. The kernel
// keeps that waiting time per thread: the second field of /proc/thread-self/schedstat.

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace testsupport {

class LongestTurn {
public:
    LongestTurn()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_lastWall = wallMilliseconds();
        m_lastWaited = waitedMilliseconds();
        m_timer.start();
    }
    double milliseconds()
    {
        tick();
        return m_longest;
    }

private:
    static double wallMilliseconds()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }
    // Nanoseconds this thread spent runnable but waiting to be run, as milliseconds.
    static double waitedMilliseconds()
    {
        std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
        if (!file) {
            return 0;
        }
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        const int read = std::fscanf(file, "%llu %llu", &running, &waiting);
        std::fclose(file);
        return read == 2 ? double(waiting) / 1e6 : 0;
    }
    void tick()
    {
        const double wall = wallMilliseconds();
        const double waited = waitedMilliseconds();
        m_longest = std::max(m_longest, (wall - m_lastWall) - (waited - m_lastWaited));
        m_lastWall = wall;
        m_lastWaited = waited;
    }
    QTimer m_timer;
    double m_lastWall = 0;
    double m_lastWaited = 0;
    double m_longest = 0;
};

} // namespace testsupport
