/*
 * Paints a translucent rounded panel behind a single editor widget, reading its colours afresh at
 * each paint so that the repaint requested on an appearance change picks up the new ones.
 */
#include "tools/framework/EditorRoundedBox.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brindlet {

EditorRoundedBox::EditorRoundedBox(QWidget* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    auto* layout = new QVBoxLayout(this);
    // The editor sits inside the outline, clear of the rounded corners.
    layout->setContentsMargins(2, 2, 2, 2);
    // Adding the editor to the layout makes it a child of this box, which then deletes it.
    layout->addWidget(m_editor);
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
}

void EditorRoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the 1-wide stroke, centred on the path, within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    QColor fill = plimsworth::Color::separator().toQColor();
    // Scales the colour's own alpha instead of replacing it: 0.4 becomes 0.2.
    fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.fillPath(shape, fill);
    QColor stroke = plimsworth::Color::separator().toQColor();
    stroke.setAlphaF(stroke.alphaF() * 0.3f);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(shape);
}

} // namespace brindlet
