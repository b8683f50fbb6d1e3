/*
 * Puts off the window lookup to a later main-queue turn, when a parent chain still being built
 * during construction can be complete.
 */
#include "ui-kit/desktop/WindowAccessor.h"

#include "foundation/Scheduler.h"

#include <QPointer>

namespace plimsworth {

WindowAccessor::WindowAccessor(std::function<void(QWidget* window)> onWindow, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Becomes null if the widget is destroyed before that turn.
    QPointer<WindowAccessor> self(this);
    runOnMainQueue([self, onWindow = std::move(onWindow)] {
        if (self == nullptr || self->parentWidget() == nullptr) {
            return;
        }
        if (onWindow) {
            onWindow(self->window());
        }
    });
}

} // namespace plimsworth
