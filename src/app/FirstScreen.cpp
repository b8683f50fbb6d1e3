/*
 * Releases waiting work in two stages. The first paint, or the patience running out, lets go the
 * work given to whenPainted(); the display's answer, or the patience again, lets go the work given
 * to whenShown(). m_painted and m_shown only turn from false to true, so the timer, the event
 * filter and the poll may each report a stage in whatever order they arrive.
 */
#include "app/FirstScreen.h"

#include "foundation/Scheduler.h"
#include "ui-kit/desktop/X11.h"

#include <QEvent>

#include <utility>

namespace brindlet {

FirstScreen::FirstScreen(QWidget* window, std::chrono::milliseconds patience, DisplayQuestion askDisplay)
    : QObject(window)
    , m_window(window)
    , m_askDisplay(std::move(askDisplay))
{
    window->installEventFilter(this);
    QPointer<FirstScreen> self(this);
    // When nothing was painted, markPainted() only queues its turn while markShown() sets m_shown
    // at once, so that turn finds the flag set and does not ask the display.
    plimsworth::Scheduler::main().schedule(patience, [self] {
        if (self != nullptr) {
            self->markPainted();
            self->markShown();
        }
    });
}

FirstScreen::DisplayQuestion FirstScreen::x11Question()
{
    return [] {
        // std::function copies its callable, so the round trip is shared: each copy of the check
        // polls the same one.
        auto roundTrip = std::make_shared<plimsworth::X11::RoundTrip>(plimsworth::X11::connection());
        return [roundTrip] { return roundTrip->isAnswered(); };
    };
}

void FirstScreen::whenPainted(std::function<void()> work)
{
    if (m_painted) {
        plimsworth::runOnMainQueue(std::move(work));
        return;
    }
    m_afterPaint.push_back(std::move(work));
}

void FirstScreen::whenShown(std::function<void()> work)
{
    m_held->waiting.push_back(std::move(work));
    if (m_shown) {
        runHeld();
    }
}

bool FirstScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Paint) {
        markPainted();
    }
    return QObject::eventFilter(watched, event);
}

void FirstScreen::markPainted()
{
    if (m_painted) {
        return;
    }
    m_painted = true;
    if (m_window != nullptr) {
        m_window->removeEventFilter(this);
    }
    // The next turn: the paint has been sent to the display by then.
    QPointer<FirstScreen> self(this);
    plimsworth::runOnMainQueue([self] {
        if (self == nullptr) {
            return;
        }
        // The list is taken out of the object first, because a piece of work may delete this
        // object; the loop then still has its list, and self is tested again afterwards.
        for (std::function<void()>& work : std::exchange(self->m_afterPaint, {})) {
            work();
        }
        if (self != nullptr && !self->m_shown) {
            self->waitForDisplay(self->m_askDisplay ? self->m_askDisplay() : DrawnCheck());
        }
    });
}

void FirstScreen::waitForDisplay(DrawnCheck drawn)
{
    if (m_shown) {
        return;
    }
    // An empty check counts as drawn.
    if (!drawn || drawn()) {
        markShown();
        return;
    }
    QPointer<FirstScreen> self(this);
    plimsworth::Scheduler::main().schedule(displayPoll, [self, drawn = std::move(drawn)]() mutable {
        if (self != nullptr) {
            self->waitForDisplay(std::move(drawn));
        }
    });
}

void FirstScreen::markShown()
{
    if (m_shown) {
        return;
    }
    m_shown = true;
    runHeld();
}

void FirstScreen::runHeld()
{
    if (m_held->steps.isRunning() || m_held->waiting.empty()) {
        return; // the running steps take what was added
    }
    // The steps hold the work until the last piece has run, also when this object goes first.
    m_held->steps.start([held = m_held] { return runNext(*held); });
}

bool FirstScreen::runNext(Held& held)
{
    // The piece leaves the queue before it runs, so work it adds through whenShown() lands behind
    // the rest and is counted in the result.
    std::function<void()> work = std::move(held.waiting.front());
    held.waiting.pop_front();
    work();
    return !held.waiting.empty();
}

} // namespace brindlet
