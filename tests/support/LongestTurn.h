#pragma once

// The most work the main thread did without giving its loop a turn while watched: the largest
// main-thread processor time between the ticks of a timer that asks for one every 5 ms. Processor
// time rather than the clock: on a processor shared with other programs the clock also counts
// the time the thread waited to be run, which is the machine's, not what the window held it for.

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace testsupport {

class LongestTurn {
public:
    LongestTurn()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_last = threadMilliseconds();
        m_timer.start();
    }
    double milliseconds()
    {
        tick();
        return m_longest;
    }

private:
    static double threadMilliseconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }
    void tick()
    {
        const double now = threadMilliseconds();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    double m_last = 0;
    double m_longest = 0;
};

} // namespace testsupport
