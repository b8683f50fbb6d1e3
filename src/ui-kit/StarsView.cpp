/*
 * Draws a rating as a row of outlined stars with filled ones painted over them, clipped to the
 * rated share of the row. sizeHint() and paintEvent() work out the row's width from the same star
 * size and gap(), so the two must change together.
 */
#include "ui-kit/StarsView.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/SymbolIcons.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace plimsworth {

namespace {

constexpr int starSize = 16;

} // namespace

StarsView::StarsView(double value, int total, std::optional<double> spacing, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_total(std::max(total, 0))
    , m_spacing(spacing)
    , m_color(Color::label())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The colour is resolved in paintEvent(), so a repaint is enough to follow a new appearance.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void StarsView::setColor(const Color& color)
{
    m_color = color;
    update();
}

double StarsView::gap() const
{
    if (m_spacing) {
        return *m_spacing;
    }
    // A style may answer with a negative number when it has no single spacing value; 8 is used
    // then.
    const int metric = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    return metric >= 0 ? metric : 8;
}

double StarsView::filledWidth(double width) const
{
    if (m_total == 0) {
        return 0;
    }
    // The share is taken of the whole row, gaps included: 3.5 of 5 with gaps of 8 fills 78.4 of
    // 112 pixels, which ends 6.4 pixels into the fourth star. Values below 0 or above the total
    // give an empty or a full row.
    return std::clamp(width * m_value / m_total, 0.0, width);
}

QSize StarsView::sizeHint() const
{
    if (m_total == 0) {
        return QSize(0, starSize);
    }
    // Rounded up so that a fractional gap does not cut off the last star.
    return QSize(static_cast<int>(std::ceil(m_total * starSize + (m_total - 1) * gap())), starSize);
}

void StarsView::paintEvent(QPaintEvent*)
{
    if (m_total == 0) {
        return;
    }
    QPainter painter(this);
    const QColor color = m_color.toQColor();
    const qreal dpr = devicePixelRatioF();
    const QImage outline = SymbolIcons::image("star"_sym, QSize(starSize, starSize), color, dpr);
    const QImage filled = SymbolIcons::image("star.fill"_sym, QSize(starSize, starSize), color, dpr);
    const double rowWidth = m_total * starSize + (m_total - 1) * gap();
    const double left = (width() - rowWidth) / 2;
    const double top = (height() - starSize) / 2.0;
    for (int i = 0; i < m_total; ++i) {
        painter.drawImage(QPointF(left + i * (starSize + gap()), top), outline);
    }
    painter.setClipRect(QRectF(left, 0, filledWidth(rowWidth), height()));
    for (int i = 0; i < m_total; ++i) {
        painter.drawImage(QPointF(left + i * (starSize + gap()), top), filled);
    }
}

} // namespace plimsworth
