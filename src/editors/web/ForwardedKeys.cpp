#include "editors/web/ForwardedKeys.h"

#include <QApplication>
#include <QChildEvent>
#include <QWidget>

namespace brindlet {

namespace {

std::chrono::milliseconds transitDelay { 0 };

} // namespace

ForwardedKeys::ForwardedKeys(QWidget* view, std::function<void()> onKeyPress)
    : QObject(view)
    , m_view(view)
    , m_onKeyPress(std::move(onKeyPress))
{
    watch(view);
    for (QWidget* child : view->findChildren<QWidget*>()) {
        watch(child);
    }
}

ForwardedKeys::~ForwardedKeys() = default;

void ForwardedKeys::setTransitDelay(std::chrono::milliseconds delay)
{
    transitDelay = delay;
}

void ForwardedKeys::watch(QObject* widget)
{
    if (widget->isWidgetType()) {
        widget->installEventFilter(this);
    }
}

bool ForwardedKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
        return false;
    }
    // A key goes to the focus widget first; one it leaves goes on to its parents and is not
    // counted again. A key on its way back from being held has been counted already.
    if (m_releasing || watched == m_view || watched != QApplication::focusWidget()) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // The view takes a key it wants for itself (an editing shortcut) together with the key's
        // press: a held key is asked again when it goes on.
        return transitDelay.count() > 0 || !m_held.empty();
    }
    if (type == QEvent::KeyPress && m_onKeyPress) {
        m_onKeyPress();
    }
    if (transitDelay.count() <= 0 && m_held.empty()) {
        return false;
    }
    hold(watched, *event);
    return true;
}

void ForwardedKeys::hold(QObject* receiver, const QEvent& event)
{
    plimsworth::Scheduler& scheduler = plimsworth::Scheduler::main();
    const auto delay = std::chrono::duration_cast<plimsworth::Scheduler::Duration>(transitDelay);
    m_held.push_back({ receiver, std::unique_ptr<QEvent>(event.clone()), scheduler.now() + delay });
    const std::weak_ptr<int> alive = m_lifetime;
    scheduler.schedule(delay, [this, alive] {
        if (!alive.expired()) {
            releaseDue();
        }
    });
}

void ForwardedKeys::releaseDue()
{
    const plimsworth::Scheduler::Duration now = plimsworth::Scheduler::main().now();
    while (!m_held.empty() && m_held.front().due <= now) {
        HeldKey key = std::move(m_held.front());
        m_held.pop_front();
        if (key.receiver) {
            m_releasing = true;
            QCoreApplication::sendEvent(key.receiver, key.event.get());
            m_releasing = false;
        }
    }
}

} // namespace brindlet
