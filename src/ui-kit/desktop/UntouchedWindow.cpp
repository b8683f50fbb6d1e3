/*
 * Tracks whether the user has pressed anything in a marked window. Marking attaches a watch object
 * to the window as a child, and the watch filters the events of the whole application until the
 * first real press arrives there. It then stays as a record of the touch, which isUntouched looks
 * up, and marking again rearms it.
 */
#include "ui-kit/desktop/UntouchedWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace plimsworth {

namespace {

bool isUserInput(const QEvent& event)
{
    if (!event.spontaneous()) {
        return false; // sent by the program itself
    }
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key that ends up as a shortcut reaches no widget as a press
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

UntouchedWindow::UntouchedWindow(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void UntouchedWindow::mark(QWidget* window)
{
    if (window == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    // Direct children only, so a watch on a nested widget is not taken for this window's own.
    if (auto* watch = window->findChild<UntouchedWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        // An untouched watch still has its filter installed; a touched one removed it and needs it
        // back.
        if (watch->m_touched) {
            watch->m_touched = false;
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return;
    }
    new UntouchedWindow(window);
}

bool UntouchedWindow::isUntouched(const QWidget* window)
{
    if (window == nullptr) {
        return false;
    }
    const auto* watch = window->findChild<UntouchedWindow*>(QString(), Qt::FindDirectChildrenOnly);
    return watch != nullptr && !watch->m_touched;
}

bool UntouchedWindow::isInWindow(QObject* receiver) const
{
    if (m_window == nullptr) {
        return false;
    }
    // A press on any child widget counts, while a dialog is a window of its own and does not.
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        return widget->window() == m_window;
    }
    return receiver->isWindowType() && receiver == m_window->windowHandle();
}

bool UntouchedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_touched && isUserInput(*event) && isInWindow(watched)) {
        m_touched = true;
        // Watching every event of the application only as long as needed.
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // Only observes: the event goes on to its receiver.
    return false;
}

} // namespace plimsworth
