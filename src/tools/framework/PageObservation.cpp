/*
 * Runs an action through a debouncer, whose wait is started by announced changes and the page's
 * show events and cancelled by its hide events.
 */
#include "tools/framework/PageObservation.h"

#include <QEvent>

namespace brindlet {

PageObservation::PageObservation(QWidget* page, double seconds, std::function<void()> action)
    : QObject(page)
    , m_page(page)
    , m_action(std::move(action))
    , m_debouncer(seconds)
{
    page->installEventFilter(this);
    // A page already visible gets no Show event to start the first wait.
    if (page->isVisible()) {
        changed();
    }
}

void PageObservation::changed()
{
    if (!m_page->isVisible()) {
        return;
    }
    m_debouncer.schedule([this] { m_action(); });
}

bool PageObservation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page) {
        if (event->type() == QEvent::Show) {
            m_debouncer.schedule([this] { m_action(); });
        } else if (event->type() == QEvent::Hide) {
            m_debouncer.cancel();
        }
    }
    // The base returns false, so the page still receives the event.
    return QObject::eventFilter(watched, event);
}

} // namespace brindlet
