/*
 * Renders its source into an image, adjusts the saturation pixel by pixel and paints the result
 * scaled about its centre. The setters store a value and request a repaint, and animateTo drives
 * them through the Qt properties of the same names. With both values at 1, draw hands the source
 * straight to the painter.
 */
#include "ui-kit/TransformEffect.h"

#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace plimsworth {

TransformEffect::TransformEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void TransformEffect::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void TransformEffect::setSaturation(qreal saturation)
{
    m_saturation = saturation;
    update();
}

void TransformEffect::animateTo(qreal scale, qreal saturation, int milliseconds)
{
    auto* group = new QParallelAnimationGroup(this);
    for (const auto& [property, target] :
        { std::pair<const char*, qreal> { "scale", scale }, { "saturation", saturation } }) {
        auto* animation = new QPropertyAnimation(this, property, group);
        animation->setDuration(milliseconds);
        animation->setEasingCurve(QEasingCurve::InQuad);
        // No start value is set, so each animation begins at the property's value when it starts.
        animation->setEndValue(target);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QRgb TransformEffect::saturated(QRgb color, qreal saturation)
{
    const qreal grey = 0.2126 * qRed(color) + 0.7152 * qGreen(color) + 0.0722 * qBlue(color);
    const auto channel = [&](int c) {
        // The pixels from draw are premultiplied, so a channel may not exceed alpha, hence that
        // upper bound instead of 255. Opaque red at saturation 0.5 has a grey of 54.2 and becomes
        // 155, 27, 27.
        return std::clamp(static_cast<int>(std::lround(grey + (c - grey) * saturation)), 0, qAlpha(color));
    };
    return qRgba(channel(qRed(color)), channel(qGreen(color)), channel(qBlue(color)), qAlpha(color));
}

QRectF TransformEffect::boundingRectFor(const QRectF& rect) const
{
    // Shrinking stays within the source rectangle; enlarging grows it about the centre, 100 x 40
    // at 1.1 becoming 110 x 44.
    if (m_scale <= 1) {
        return rect;
    }
    const QPointF centre = rect.center();
    return QRectF(centre - QPointF(rect.width() * m_scale / 2, rect.height() * m_scale / 2), rect.size() * m_scale);
}

void TransformEffect::draw(QPainter* painter)
{
    if (m_scale == 1 && m_saturation == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) {
        return;
    }
    // The loop below needs 32-bit pixels that can be read as QRgb.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_saturation != 1) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = saturated(line[x], m_saturation);
            }
        }
    }
    const qreal dpr = source.devicePixelRatio();
    // The pixmap is in device pixels: 200 x 80 at ratio 2 covers 100 x 40 logical units.
    const QSizeF logical = QSizeF(image.size()) / dpr;
    const QPointF centre = QPointF(offset) + QPointF(logical.width() / 2, logical.height() / 2);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre before scaling keeps the centre in place.
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->drawImage(QRectF(QPointF(-logical.width() / 2, -logical.height() / 2), logical), image);
    painter->restore();
}

} // namespace plimsworth
