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

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class LongestTurn {
public:
    LongestTurn()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        sample(m_lastWall, m_lastWaited);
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
    // Nanoseconds this thread spent runnable but waiting to be run, as milliseconds. Read without
    // the heap: a tick must not wait for a heap lock that another thread holds (trimming, say),
    // which would count as the window's blocking when the window itself asked for nothing.
    static double waitedMilliseconds()
    {
        const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            return 0;
        }
        char text[96] = {};
        const ssize_t size = ::read(file, text, sizeof text - 1);
        ::close(file);
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        return size > 0 && std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? double(waiting) / 1e6 : 0;
    }
    // The clock and the waiting time, read as one: a wait for a processor that falls between the
    // two reads (the thread put off inside the read of the file) would count in one turn's clock
    // time and in another's waiting, making a turn of nothing look long.
    static void sample(double& wall, double& waited)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const double before = waitedMilliseconds();
            wall = wallMilliseconds();
            waited = waitedMilliseconds();
            if (waited == before) {
                return;
            }
        }
    }
    void tick()
    {
        double wall = 0;
        double waited = 0;
        sample(wall, waited);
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
