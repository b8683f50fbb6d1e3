#include "editors/web/ForwardedKeys.h"

#include <QApplication>
#include <QChildEvent>
#include <QWidget>

#include <algorithm>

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

void ForwardedKeys::waitForPage()
{
    m_waitingForPage = true;
}

void ForwardedKeys::pageCanTakeKeys()
{
    if (!m_waitingForPage) {
        return;
    }
    m_waitingForPage = false;
    // Keys held for the page go on now, their presses counted as they go (when the page can
    // count them); keys still on their way (the transit delay) go when they are due.
    const plimsworth::Scheduler::Duration now = plimsworth::Scheduler::main().now();
    for (HeldKey& key : m_held) {
        if (!key.due) {
            key.due = now;
        }
    }
    releaseDue();
}

bool ForwardedKeys::holdsKeysForPage() const
{
    return std::any_of(m_held.begin(), m_held.end(), [](const HeldKey& key) { return !key.due; });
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
    // counted again. A key on its way back from being held has been counted already. The view
    // itself takes keys only before its page has made a widget of its own: they are for the
    // page only while they can be held for it.
    if (m_releasing || watched != QApplication::focusWidget() || (watched == m_view && !m_waitingForPage)) {
        return false;
    }
    const bool holding = m_waitingForPage || transitDelay.count() > 0 || !m_held.empty();
    if (type == QEvent::ShortcutOverride) {
        // The view takes a key it wants for itself (an editing shortcut) together with the key's
        // press: a held key is asked again when it goes on.
        return holding;
    }
    if (type == QEvent::KeyPress && m_onKeyPress && !m_waitingForPage) {
        m_onKeyPress();
    }
    if (!holding) {
        return false;
    }
    hold(watched, *event, m_waitingForPage);
    return true;
}

void ForwardedKeys::hold(QObject* receiver, const QEvent& event, bool forPage)
{
    if (forPage) {
        const bool first = !holdsKeysForPage();
        m_held.push_back({ receiver, std::unique_ptr<QEvent>(event.clone()), std::nullopt, false });
        if (first && onKeyHeldForPage) {
            onKeyHeldForPage();
        }
        return;
    }
    plimsworth::Scheduler& scheduler = plimsworth::Scheduler::main();
    const auto delay = std::chrono::duration_cast<plimsworth::Scheduler::Duration>(transitDelay);
    m_held.push_back({ receiver, std::unique_ptr<QEvent>(event.clone()), scheduler.now() + delay, true });
    const std::weak_ptr<int> alive = m_lifetime;
    scheduler.schedule(delay, [this, alive] {
        if (!alive.expired()) {
            releaseDue();
        }
    });
}

QObject* ForwardedKeys::target(QObject* receiver) const
{
    if (receiver != m_view) {
        return receiver;
    }
    QWidget* widget = m_view;
    while (widget->focusProxy() != nullptr) {
        widget = widget->focusProxy();
    }
    return widget;
}

void ForwardedKeys::releaseDue()
{
    const plimsworth::Scheduler::Duration now = plimsworth::Scheduler::main().now();
    while (!m_held.empty() && m_held.front().due && *m_held.front().due <= now) {
        HeldKey key = std::move(m_held.front());
        m_held.pop_front();
        if (key.receiver) {
            if (!key.counted && key.event->type() == QEvent::KeyPress && m_onKeyPress) {
                m_onKeyPress();
            }
            m_releasing = true;
            QCoreApplication::sendEvent(target(key.receiver), key.event.get());
            m_releasing = false;
        }
    }
}

} // namespace brindlet
