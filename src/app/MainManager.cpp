/*
 * Keeps a guarded pointer to the main window, brings it forward on request, and acts as event
 * filter on it so that a close applies the dock rule from the tray item's presence and the stored
 * preference.
 */
#include "app/MainManager.h"

#include "app/ActivationPolicy.h"
#include "app/MenuBarService.h"
#include "preferences/Store.h"

#include <QEvent>

namespace brindlet {

MainManager& MainManager::shared()
{
    // Created on the first call and never deleted, so it stays usable while other statics are
    // destroyed at exit.
    static MainManager* instance = new MainManager;
    return *instance;
}

MainManager::MainManager(QObject* parent)
    : QObject(parent)
{
}

void MainManager::setWindow(QWidget* window)
{
    if (window == m_window) {
        return;
    }
    // Every window handed over keeps reporting its close here, like the most recent one.
    if (window != nullptr) {
        window->installEventFilter(this);
    }
    m_window = window;
}

void MainManager::windowWillClose()
{
    ActivationPolicy::shared().applyDockRule(MenuBarService::shared().hasStatusItem(), Store::shared().hideDock());
}

void MainManager::makeKeyAndOrderFront()
{
    if (m_window == nullptr) {
        return;
    }
    if (m_window->isMinimized()) {
        m_window->showNormal();
    } else {
        m_window->show();
    }
    m_window->raise();
    m_window->activateWindow();
}

bool MainManager::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the window handles it. isWidgetType() makes the static_cast
    // valid.
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        windowWillClose();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brindlet
