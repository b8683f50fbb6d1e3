/*
 * Draws a row of page dots and turns a click on one into a page change. The current page is not
 * stored here: painting reads it through the binding and clicks write it back, so the owner must
 * call update() when the page changes. Painting and hit testing both take their positions from
 * dotRect() and therefore agree.
 */
#include "onboarding/PageControl.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace brindlet {

PageControl::PageControl(int numberOfPages, plimsworth::Binding<int> currentPage, QWidget* parent)
    : QWidget(parent)
    , m_numberOfPages(std::max(numberOfPages, 0))
    , m_currentPage(std::move(currentPage))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    QObject::connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, [this] { update(); });
}

QSize PageControl::sizeHint() const
{
    // Three dots have two gaps between them; the inner max keeps zero pages from giving a negative
    // width.
    const int width = m_numberOfPages * dotSize + std::max(m_numberOfPages - 1, 0) * spacing;
    // A taller strip than the dots, so they are easy to hit.
    return { width, dotSize * 3 };
}

QRect PageControl::dotRect(int index) const
{
    // Centres the row when the widget is wider than its hint.
    const int left = (width() - sizeHint().width()) / 2;
    return { left + index * (dotSize + spacing), (height() - dotSize) / 2, dotSize, dotSize };
}

int PageControl::dotAt(const QPoint& point) const
{
    for (int index = 0; index < m_numberOfPages; ++index) {
        // The hit area takes half the gap on either side and the strip's full height.
        const QRect dot = dotRect(index);
        // The area is as wide as the step from one dot to the next, so neighbouring areas meet
        // without overlapping.
        const QRect area(dot.left() - spacing / 2, 0, dotSize + spacing, height());
        if (area.contains(point)) {
            return index;
        }
    }
    return -1;
}

void PageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int current = m_currentPage.get();
    for (int index = 0; index < m_numberOfPages; ++index) {
        const QRectF dot = QRectF(dotRect(index));
        if (index == current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(plimsworth::Color::accentColor().toQColor());
        } else {
            // A white dot needs an edge to show on a light window.
            painter.setPen(QPen(plimsworth::Color::separator().toQColor(), 1));
            painter.setBrush(Qt::white);
        }
        // The outline straddles its path, so the half-pixel inset keeps it inside the dot's
        // square.
        painter.drawEllipse(index == current ? dot : dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PageControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The point of release decides which dot is meant; one outside the hit areas gives -1 and is
    // ignored below.
    const int index = dotAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0) {
        m_currentPage.set(index);
    }
}

} // namespace brindlet
