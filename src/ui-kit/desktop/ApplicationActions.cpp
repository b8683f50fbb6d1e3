/*
 * Both actions start from the active window's focus widget and do nothing without one; ending
 * editing is handed to the main queue, while toggling the sidebar runs in the caller.
 */
#include "ui-kit/desktop/ApplicationActions.h"

#include "foundation/Scheduler.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace plimsworth {

void ApplicationActions::endEditing()
{
    runOnMainQueue([] {
        QWidget* window = QApplication::activeWindow();
        if (window == nullptr) {
            return;
        }
        if (QWidget* focused = window->focusWidget()) {
            focused->clearFocus();
        }
    });
}

void ApplicationActions::toggleSidebar()
{
    QWidget* window = QApplication::activeWindow();
    QWidget* responder = window != nullptr ? window->focusWidget() : nullptr;
    // The nearest widget with the method wins, starting at the focused one. The lookup needs the
    // full signature, the call only the name.
    for (QWidget* current = responder; current != nullptr; current = current->parentWidget()) {
        if (current->metaObject()->indexOfMethod("toggleSidebar()") >= 0) {
            QMetaObject::invokeMethod(current, "toggleSidebar");
            return;
        }
    }
}

} // namespace plimsworth
