/*
 * Draws a line edit over a custom rounded background with a search symbol. The base colour of the
 * palette is kept transparent, so that the stock painting, which runs second, leaves the
 * background visible.
 */
#include "snippets/library/SearchLineEdit.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"

#include <QEvent>
#include <QPainter>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {
constexpr int kLeadingRoom = 28;
constexpr int kCornerRadius = 8;
constexpr int kSymbolSize = 14;
} // namespace

SearchLineEdit::SearchLineEdit(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setFrame(false);
    setClearButtonEnabled(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The text begins 26 pixels in, clear of the symbol, which spans 6 to 20.
    setTextMargins(kLeadingRoom - 2, 5, 6, 5);
    applyPalette();
    // Colours are fetched in paintEvent(), so a repaint is enough to follow a new appearance.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SearchLineEdit::applyPalette()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
}

void SearchLineEdit::changeEvent(QEvent* event)
{
    // setPalette() raises PaletteChange again; testing for a base that is already transparent ends
    // that loop.
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::Base) != Qt::transparent) {
        applyPalette();
    }
    QLineEdit::changeEvent(event);
}

void SearchLineEdit::paintEvent(QPaintEvent* event)
{
    {
        // This painter must be gone before QLineEdit::paintEvent() opens its own on the same
        // widget, hence the inner block.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor background = plimsworth::Color::separator().toQColor();
        background.setAlphaF(background.alphaF() * 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        const QImage symbol = plimsworth::SymbolIcons::image("magnifyingglass"_sym, QSize(kSymbolSize, kSymbolSize),
            plimsworth::Color::secondaryLabel().toQColor(), devicePixelRatioF());
        painter.drawImage(QRectF(6, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize), symbol);
    }
    QLineEdit::paintEvent(event);
}

} // namespace brindlet
