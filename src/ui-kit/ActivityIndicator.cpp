/*
 * Draws a spinner whose angle comes from an endlessly looping animation: each new value asks for a
 * repaint, and paintEvent() reads the current value back. Showing the widget starts the animation
 * and hiding it stops it, so a hidden spinner causes no ticks.
 */
#include "ui-kit/ActivityIndicator.h"

#include "ui-kit/Color.h"

#include <QPainter>

#include <cmath>

namespace plimsworth {

ActivityIndicator::ActivityIndicator(QWidget* parent, qreal scale)
    : QWidget(parent)
    , m_scale(scale)
{
    const int side = static_cast<int>(std::lround(normalSide * scale));
    setFixedSize(side, side);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ActivityIndicator::showEvent(QShowEvent*)
{
    m_spin.start();
}

void ActivityIndicator::hideEvent(QHideEvent*)
{
    m_spin.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = 3 * m_scale;
    const qreal inset = line;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor faint = Color::secondaryLabel().toQColor();
    faint.setAlphaF(faint.alphaF() * 0.3F);
    painter.setPen(QPen(faint, line));
    painter.drawEllipse(box);
    painter.setPen(QPen(Color::secondaryLabel().toQColor(), line, Qt::SolidLine, Qt::RoundCap));
    // drawArc() takes sixteenths of a degree, counted anticlockwise from three o'clock, so the
    // minus sign makes the arc turn clockwise: 90 degrees gives -1440, which is six o'clock.
    const int start = static_cast<int>(-m_spin.currentValue().toDouble() * 16);
    painter.drawArc(box, start, 100 * 16);
}

} // namespace plimsworth
