/*
 * Centres an activity indicator over a widget, but only for work that outlasts a delay: starting
 * work sets a timer that shows the indicator, and ending it cancels the timer and hides the
 * indicator.
 */
#include "tools/framework/BusyIndicatorOverlay.h"

#include "foundation/Scheduler.h"
#include "ui-kit/ActivityIndicator.h"

#include <QEvent>
#include <QWidget>

#include <chrono>

namespace brindlet {

BusyIndicatorOverlay::BusyIndicatorOverlay(QWidget* target)
    : QObject(target)
    , m_target(target)
    , m_indicator(new plimsworth::ActivityIndicator(target))
{
    m_indicator->hide();
    target->installEventFilter(this);
}

BusyIndicatorOverlay::~BusyIndicatorOverlay()
{
    // The pending callback captures `this`, so it must not outlive the overlay.
    plimsworth::Scheduler::main().cancel(m_timer);
}

void BusyIndicatorOverlay::setWorking(bool working)
{
    // A repeated true must not restart the delay, or frequent calls could keep putting the
    // indicator off.
    if (working == m_working) {
        return;
    }
    m_working = working;
    plimsworth::Scheduler::main().cancel(m_timer);
    m_timer = 0;
    if (!working) {
        m_indicator->hide();
        return;
    }
    m_timer = plimsworth::Scheduler::main().schedule(std::chrono::milliseconds(delayMs), [this] {
        m_timer = 0;
        place();
        m_indicator->show();
        m_indicator->raise();
    });
}

bool BusyIndicatorOverlay::isShown() const
{
    // Unlike isVisible(), this stays true for a shown indicator while the target itself is off
    // screen.
    return !m_indicator->isHidden();
}

bool BusyIndicatorOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && event->type() == QEvent::Resize) {
        place();
    }
    return QObject::eventFilter(watched, event);
}

void BusyIndicatorOverlay::place()
{
    if (!m_target) {
        return;
    }
    const QSize size = m_indicator->sizeHint().isValid() ? m_indicator->sizeHint() : m_indicator->size();
    m_indicator->resize(size);
    // A target 200 wide and an indicator 32 wide give x = 84; a smaller target gives a negative
    // offset, still centred.
    m_indicator->move((m_target->width() - size.width()) / 2, (m_target->height() - size.height()) / 2);
}

} // namespace brindlet
