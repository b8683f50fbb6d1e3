#include "ui-kit/WindowCloseKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace plimsworth {

namespace {

// Before any shortcut, the key is offered to the widget that would get it: while a list is open,
// the list's own widget. A combo box's list closes itself there on Esc but leaves the offer
// unanswered, so the shortcuts of the window under it took the same key and closed the window.
// Answered here for the list, Esc reaches the list alone.
class OpenListEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() != nullptr
            && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void WindowCloseKeys::keepEscapeInOpenLists()
{
    static QPointer<OpenListEscape> filter;
    if (filter != nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    filter = new OpenListEscape(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void WindowCloseKeys::install(QWidget* window)
{
    keepEscapeInOpenLists();
    for (const QKeySequence& key : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
        auto* close = new QShortcut(key, window);
        close->setContext(Qt::WindowShortcut);
        QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    }
}

} // namespace plimsworth
