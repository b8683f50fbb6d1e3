/*
 * Builds a row of up to two small buttons that move text between the clipboard and the binding or
 * callback handed in. The constructor makes a button only for an optional that holds a value, and
 * a click runs the matching slot, which goes through the shared CopyService. The slots test the
 * optionals again because they are public and can be called when no button exists. The buttons
 * paint themselves and take their colours afresh at each paint.
 */
#include "settings/ActionButtons.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/Image.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"
#include "ui-kit/Toaster.h"
#include "ui-kit/desktop/CopyService.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ActionButtons::ActionButtons(
    std::optional<CopySource> copy, std::optional<plimsworth::Binding<QString>> paste, QWidget* parent)
    : QWidget(parent)
    , m_copySource(std::move(copy))
    , m_pasteTarget(std::move(paste))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (m_pasteTarget) {
        m_paste = new ActionButton(QStringLiteral("Paste"), this);
        m_paste->setToolTip(QStringLiteral("Paste from clipboard"));
        connect(m_paste, &QAbstractButton::clicked, this, &ActionButtons::pasteFromClipboard);
        row->addWidget(m_paste);
    }
    if (m_copySource) {
        m_copy = new ActionButton(QStringLiteral("Copy"), this);
        m_copy->setToolTip(QStringLiteral("Copy"));
        connect(m_copy, &QAbstractButton::clicked, this, &ActionButtons::copyToClipboard);
        row->addWidget(m_copy);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActionButtons::pasteFromClipboard()
{
    if (!m_pasteTarget) {
        return;
    }
    const std::optional<QString> text = plimsworth::CopyService::shared().paste();
    // No result and an empty string are treated alike, so a paste can't wipe the bound text.
    if (text && !text->isEmpty()) {
        m_pasteTarget->set(*text);
    }
}

void ActionButtons::copyToClipboard()
{
    if (!m_copySource) {
        return;
    }
    // The source is called at the click, so it gives the text of that moment and not of the time
    // the row was built.
    plimsworth::CopyService::shared().copy((*m_copySource)());
    plimsworth::Toaster::Banner banner;
    banner.title = QStringLiteral("Copied");
    banner.image = plimsworth::Image::system("doc.on.doc"_sym);
    banner.color = plimsworth::Color::accentColor();
    banner.alignment = Qt::AlignTop | Qt::AlignHCenter;
    plimsworth::Toaster::shared().show(banner);
}

ActionButton::ActionButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(plimsworth::font(plimsworth::TextStyle::footnote));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // paintEvent() looks the colours up itself, so a repaint is all an appearance change needs.
    // qOverload<> picks the update() that takes no arguments.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize ActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 12 and 4 are totals for both sides, as the title is drawn centred: 6 px left and right,
    // 2 above and below. A title 30 wide in a font 14 high gives 42 by 18.
    return { metrics.horizontalAdvance(text()) + 12, metrics.height() + 4 };
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = plimsworth::Color::separator().toQColor();
    if (isDown()) {
        // A pressed button gets 1.8 times the opacity, capped at 1: 0.2 becomes 0.36, while 0.6
        // would give 1.08 and becomes 1.
        fill.setAlphaF(std::min(1.0f, fill.alphaF() * 1.8f));
    }
    painter.fillPath(background, fill);
    QColor ink = plimsworth::Color::link().toQColor();
    if (!isEnabled()) {
        ink.setAlphaF(0.4f);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(plimsworth::Color::accentColor().toQColor(), 1));
        // The half pixel inset keeps the 1 px line inside the widget; drawn on the very edge, half
        // of it would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

} // namespace brindlet
