/*
 * Moves a strip of pages by one number, m_offset, from which layoutPages() places each page. Mouse
 * events reach pressAt(), moveTo() and releaseAt() from the pager itself and, through the event
 * filter, from its pages. A drag sets the offset directly; its release writes the new index
 * through the binding and lets refresh() animate the rest.
 */
#include "ui-kit/PagerView.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace plimsworth {

namespace {

constexpr double minimumDragDistance = 10;

} // namespace

PagerView::PagerView(int pageCount, Binding<int> currentIndex, const QList<QWidget*>& pages, QWidget* parent)
    : QWidget(parent)
    , m_pageCount(pageCount)
    , m_currentIndex(std::move(currentIndex))
    , m_pages(pages)
    , m_settle(this)
{
    for (QWidget* page : m_pages) {
        page->setParent(this);
        page->installEventFilter(this);
    }
    m_settle.setDuration(150);
    m_settle.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toDouble();
        layoutPages();
    });
    m_offset = -m_currentIndex.get() * width();
}

int PagerView::indexAfterDrag(int currentIndex, double translation, double width, int pageCount)
{
    // Without a width there is nothing to divide by; without pages the result is 0.
    if (width <= 0 || pageCount < 1) {
        return std::clamp(currentIndex, 0, std::max(pageCount - 1, 0));
    }
    // Dragging left gives a negative translation and a higher index: from page 1, -200 on a width
    // of 300 gives 1.67, so page 2.
    const double page = std::round(currentIndex - translation / width); // halves away from zero
    return static_cast<int>(std::clamp(page, 0.0, static_cast<double>(pageCount - 1)));
}

void PagerView::refresh()
{
    // Starts from the shown offset, so a change during an animation carries on without a jump.
    m_settle.stop();
    m_settle.setStartValue(m_offset);
    m_settle.setEndValue(-m_currentIndex.get() * static_cast<double>(width()) + m_translation);
    m_settle.start();
}

void PagerView::layoutPages()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setGeometry(static_cast<int>(std::lround(i * width() + m_offset)), 0, width(), height());
    }
}

void PagerView::resizeEvent(QResizeEvent*)
{
    m_settle.stop();
    // The old offset was measured in old page widths, so it is worked out anew and applied without
    // animation.
    m_offset = -m_currentIndex.get() * static_cast<double>(width()) + m_translation;
    layoutPages();
}

void PagerView::pressAt(const QPointF& point)
{
    m_pressedAt = point;
    m_dragging = false;
}

void PagerView::moveTo(const QPointF& point)
{
    if (!m_pressedAt) {
        return;
    }
    const QPointF delta = point - *m_pressedAt;
    // Distance counts in both directions, though only the horizontal part moves the strip. Once
    // begun, a drag goes on even if the pointer comes back within the limit.
    if (!m_dragging && std::hypot(delta.x(), delta.y()) < minimumDragDistance) {
        return;
    }
    m_dragging = true;
    m_translation = delta.x();
    m_settle.stop();
    m_offset = -m_currentIndex.get() * static_cast<double>(width()) + m_translation;
    layoutPages();
}

void PagerView::releaseAt(const QPointF& point)
{
    if (m_pressedAt && m_dragging) {
        const double t = point.x() - m_pressedAt->x();
        m_currentIndex.set(indexAfterDrag(m_currentIndex.get(), t, width(), m_pageCount));
        // Cleared before refresh(), whose target adds it; m_offset still holds the dragged
        // position, where the animation begins.
        m_translation = 0;
        refresh();
    }
    m_pressedAt.reset();
    m_dragging = false;
}

bool PagerView::eventFilter(QObject* watched, QEvent* event)
{
    auto* page = qobject_cast<QWidget*>(watched);
    if (page == nullptr) {
        return false;
    }
    // A page moves with the strip, so its own coordinates would shift under the pointer; the
    // pager's do not.
    const auto position = [&] { return page->mapTo(this, static_cast<QMouseEvent*>(event)->position()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressAt(position());
        break;
    case QEvent::MouseMove:
        moveTo(position());
        break;
    case QEvent::MouseButtonRelease:
        releaseAt(position());
        break;
    default:
        break;
    }
    return false; // the page handles its own events as well
}

void PagerView::mousePressEvent(QMouseEvent* event)
{
    pressAt(event->position());
}
void PagerView::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(event->position());
}
// A release the page ignored arrives here after the filter has handled it; by then no press is
// stored, so it does nothing.
void PagerView::mouseReleaseEvent(QMouseEvent* event)
{
    releaseAt(event->position());
}

} // namespace plimsworth
