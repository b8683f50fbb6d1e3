#pragma once

// Small helpers shared by the tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

namespace testsupport {

// Runs the event loop until `done` holds or `timeoutMs` passes; returns whether it held.
// For waiting on real asynchronous work (a web page, a child process), never for timers:
// timers in tests run on the virtual scheduler.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the queued calls of the main queue (one or more turns of the loop).
inline void drainMainQueue(int turns = 3)
{
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace testsupport
