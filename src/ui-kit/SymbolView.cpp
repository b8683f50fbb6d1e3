/*
 * Paints one image at a fixed size, so padding shrinks the image and not the widget.
 */
#include "ui-kit/SymbolView.h"

#include "ui-kit/Appearance.h"

#include <QPainter>

namespace plimsworth {

SymbolView::SymbolView(Image image, Color tint, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_tint(std::move(tint))
{
    setFixedSize(size);
    // The tint is resolved in paintEvent, so a repaint is enough to pick up a changed appearance.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolView::setPadding(qreal padding)
{
    m_padding = padding;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_image.draw(painter, QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding), m_tint.toQColor());
}

} // namespace plimsworth
