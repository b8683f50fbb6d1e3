#pragma once

// Small helpers shared by the tests.

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>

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

// Ends every running animation below `root` at once, as if its time had passed, then deletes
// what the ends handed to deleteLater. Tests end animations this way instead of waiting for them;
// an animation that loops forever is left running.
inline void finishAnimations(QObject* root)
{
    QList<QPointer<QAbstractAnimation>> running;
    for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>()) {
        if (animation->group() == nullptr && animation->state() == QAbstractAnimation::Running
            && animation->totalDuration() >= 0) {
            running.append(animation);
        }
    }
    for (const QPointer<QAbstractAnimation>& animation : running) {
        if (animation) {
            const bool forward = animation->direction() == QAbstractAnimation::Forward;
            animation->setCurrentTime(forward ? animation->totalDuration() : 0);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testsupport
