/*
 * Small helpers for widgets: pinning one widget's edges to another's, short animations, and focus
 * handling. EdgePins sets the geometry once when built and again whenever the other widget moves
 * or resizes. The animations run on their own after the call returns and delete themselves when
 * they stop, so a caller must not keep the returned pointer beyond that.
 */
#include "ui-kit/desktop/ViewHelpers.h"

#include "ui-kit/TransformEffect.h"

#include <QEvent>
#include <QPropertyAnimation>

namespace plimsworth {

namespace {

bool inWindow(const QWidget* view)
{
    // A child counts even while hidden; a widget without a parent is its own window and counts
    // only when visible.
    return view->parentWidget() != nullptr || view->isVisible();
}

} // namespace

EdgePins::EdgePins(QWidget* view, QWidget* other, qreal leading, qreal trailing, qreal top, qreal bottom)
    : QObject(view)
    , leading(leading)
    , trailing(trailing)
    , top(top)
    , bottom(bottom)
    , m_view(view)
    , m_other(other)
{
    other->installEventFilter(this);
    apply();
}

bool EdgePins::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        apply();
    }
    return false;
}

void EdgePins::apply()
{
    // Either widget may be gone already; the QPointers are then null.
    if (m_view == nullptr || m_other == nullptr) {
        return;
    }
    // The other view's rectangle in the view's parent's coordinates.
    QRectF frame(m_other->rect());
    // When the other widget is the parent, its rectangle already starts at (0, 0) in the right
    // coordinates. Otherwise both share a parent, and pos() is relative to it.
    if (m_view->parentWidget() != m_other.data()) {
        frame.moveTopLeft(QPointF(m_other->pos()));
    }
    const QRectF pinned(
        QPointF(frame.left() + leading, frame.top() + top), QPointF(frame.right() + trailing, frame.bottom() + bottom));
    // Inside a 100 x 50 parent, an inset of 10 gives corners (10, 10) and (90, 40), so 80 x 30.
    m_view->setGeometry(pinned.toRect());
}

void ViewHelpers::addSubviews(QWidget* parent, const QList<QWidget*>& views)
{
    for (QWidget* view : views) {
        view->setParent(parent);
        // Needed because setParent() hides a widget.
        view->show();
    }
}

QAbstractAnimation* ViewHelpers::shake(QWidget* view)
{
    if (!view->isVisible()) {
        return nullptr;
    }
    const QPoint origin = view->pos();
    auto* animation = new QPropertyAnimation(view, "pos", view);
    // 0.06 s each way, auto-reversing, four times; then back where it was.
    animation->setDuration(480);
    // Nine key values, 60 ms apart, alternate between 10 px left and 10 px right. The last one is
    // off to the left, so the finished handler has to restore the position.
    for (int step = 0; step <= 8; ++step) {
        animation->setKeyValueAt(step / 8.0, origin + QPoint(step % 2 == 0 ? -10 : 10, 0));
    }
    QObject::connect(animation, &QAbstractAnimation::finished, view, [view, origin] { view->move(origin); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QAbstractAnimation* ViewHelpers::pulse(QWidget* view, qreal scale)
{
    auto* effect = new TransformEffect(view);
    // Replaces and deletes an effect the widget already had, along with any animation that effect
    // owns.
    view->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "scale", effect);
    animation->setDuration(250);
    animation->setStartValue(1.0);
    animation->setEndValue(scale);
    QObject::connect(animation, &QAbstractAnimation::finished, view, [view, effect] {
        // Leaves alone an effect that someone else has set in the meantime.
        if (view->graphicsEffect() == effect) {
            view->setGraphicsEffect(nullptr); // back to normal size at once
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void ViewHelpers::focus(QWidget* view)
{
    if (inWindow(view)) {
        view->setFocus(Qt::OtherFocusReason);
    }
}

void ViewHelpers::unfocus(QWidget* view)
{
    if (!inWindow(view)) {
        return;
    }
    if (QWidget* focused = view->window()->focusWidget()) {
        focused->clearFocus();
    }
}

bool ViewHelpers::isFirstResponder(const QWidget* view)
{
    // Asks the window which widget holds its focus, so this can be true while the window itself is
    // inactive.
    return inWindow(view) && view->window()->focusWidget() == view;
}

EdgePins* ViewHelpers::pinEdges(QWidget* view, QWidget* other, qreal inset)
{
    return new EdgePins(view, other, inset, -inset, inset, -inset);
}

EdgePins* ViewHelpers::pinEdges(QWidget* view, QWidget* other, const EdgeInsets& insets)
{
    return new EdgePins(view, other, insets.leading, -insets.trailing, insets.top, -insets.bottom);
}

} // namespace plimsworth
