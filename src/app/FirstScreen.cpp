#include "app/FirstScreen.h"

#include "foundation/Scheduler.h"

#include <QEvent>

#include <utility>

namespace brindlet {

FirstScreen::FirstScreen(QWidget* window, std::chrono::milliseconds patience)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    QPointer<FirstScreen> self(this);
    plimsworth::Scheduler::main().schedule(patience, [self] {
        if (self != nullptr) {
            self->markShown();
        }
    });
}

void FirstScreen::whenShown(std::function<void()> work)
{
    if (m_shown) {
        plimsworth::runOnMainQueue(std::move(work));
        return;
    }
    m_waiting.push_back(std::move(work));
}

bool FirstScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Paint) {
        // After this paint has reached the screen: the next turn.
        markShown();
    }
    return QObject::eventFilter(watched, event);
}

void FirstScreen::markShown()
{
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (m_window != nullptr) {
        m_window->removeEventFilter(this);
    }
    for (std::function<void()>& work : std::exchange(m_waiting, {})) {
        plimsworth::runOnMainQueue(std::move(work));
    }
}

} // namespace brindlet
