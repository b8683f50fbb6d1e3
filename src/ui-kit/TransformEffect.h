#pragma once

#include <QGraphicsEffect>

namespace plimsworth {

// Draws a widget scaled about its centre and with reduced colour saturation, for press and pulse
// feedback. Scale 1 and saturation 1 draw the widget unchanged.
class TransformEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal saturation READ saturation WRITE setSaturation)
public:
    explicit TransformEffect(QObject* parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal saturation() const { return m_saturation; }
    void setSaturation(qreal saturation);

    // Animates both values to the given ones, easing in, over `milliseconds`.
    void animateTo(qreal scale, qreal saturation, int milliseconds);

    // Saturation applied to one colour: 1 keeps it, 0 gives its grey (Rec. 709 luma).
    static QRgb saturated(QRgb color, qreal saturation);

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;

private:
    qreal m_scale = 1;
    qreal m_saturation = 1;
};

} // namespace plimsworth
