/*
 * Paints a translucent rounded panel with a spinner child in its centre, and repaints it whenever
 * the shared appearance changes.
 */
#include "ui-kit/HUDView.h"

#include "ui-kit/ActivityIndicator.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/ViewModifiers.h"
#include "ui-kit/desktop/VisualEffectView.h"

#include <QGridLayout>
#include <QPainter>

#include <cmath>

namespace plimsworth {

HUDView::HUDView(const QSizeF& size, QWidget* parent)
    : QWidget(parent)
    , m_spinner(new ActivityIndicator(this, 1.5))
{
    // Leaves the corners outside the rounded path see-through instead of filled with the window's
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    // Fractional sizes go to the nearest whole unit: 99.5 by 80.4 becomes 100 by 80.
    setFixedSize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    setAccessibleName(tr("Busy"));
    continuousCornerRadius(this, cornerRadius);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void HUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The regular material: a translucent panel in the appearance's own shade.
    QColor material = VisualEffectView::materialColor(VisualEffectView::Material::popover).toQColor();
    // Set on each paint, as the colour is looked up afresh for the current appearance.
    material.setAlphaF(0.82F);
    painter.setBrush(material);
    painter.drawPath(continuousRoundedRect(QRectF(rect()), cornerRadius));
}

} // namespace plimsworth
