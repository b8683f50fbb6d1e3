/*
 * Ties the lifetime of a standalone snippet window to a controller, and the controller's to a
 * shared manager. A close event on the window reaches the controller's event filter, which has the
 * manager drop the controller; its deferred deletion then deletes the window. When the store's
 * objects are replaced, the controller swaps its snippet for the current one or closes the window.
 */
#include "app/StandaloneSnippetManager.h"

#include "store/Database.h"

#include <QEvent>

#include <algorithm>

namespace brindlet {

SnippetWindowController::SnippetWindowController(plimsworth::ObjectRef<Snippet> snippet, QWidget* window)
    : m_snippet(std::move(snippet))
    , m_window(window)
{
    if (m_window != nullptr) {
        m_window->installEventFilter(this);
    }
    Database::shared().observeObjectReplacements(this, [this] { lookUpSnippet(); });
}

void SnippetWindowController::lookUpSnippet()
{
    if (!m_snippet) {
        return;
    }
    if (auto current = Database::shared().current(m_snippet)) {
        m_snippet = current; // the window's page looks up its own objects
    } else if (m_window) {
        // Closing sends the event that eventFilter() waits for, so the controller leaves the
        // manager the same way as when the user closes the window.
        m_window->close(); // the snippet is gone from the new store
    }
}

SnippetWindowController::~SnippetWindowController()
{
    // The pointer is null when the window was destroyed earlier, and deleting null does nothing.
    delete m_window.data();
}

void SnippetWindowController::windowWillClose()
{
    StandaloneSnippetManager::shared().remove(this);
}

bool SnippetWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        windowWillClose();
    }
    return QObject::eventFilter(watched, event);
}

StandaloneSnippetManager& StandaloneSnippetManager::shared()
{
    // Created on first use and not destroyed at exit, so no window is deleted after the
    // application object is gone.
    static StandaloneSnippetManager* instance = new StandaloneSnippetManager;
    return *instance;
}

SnippetWindowController* StandaloneSnippetManager::add(std::unique_ptr<SnippetWindowController> controller)
{
    SnippetWindowController* added = controller.get();
    if (added != nullptr) {
        m_controllers.push_back(std::move(controller));
    }
    return added;
}

void StandaloneSnippetManager::remove(SnippetWindowController* controller)
{
    const auto found = std::find_if(m_controllers.begin(), m_controllers.end(),
        [controller](const std::unique_ptr<SnippetWindowController>& held) { return held.get() == controller; });
    if (found == m_controllers.end()) {
        return;
    }
    // The window may still be inside its close event: release the controller on a later turn.
    found->release()->deleteLater();
    // After release() the slot holds null, so erasing it does not delete the controller a second
    // time.
    m_controllers.erase(found);
}

} // namespace brindlet
