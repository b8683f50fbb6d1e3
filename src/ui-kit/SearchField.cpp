#include "ui-kit/SearchField.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace plimsworth {

using namespace symbol_literals;

namespace {
constexpr int kLeadingRoom = 28;
constexpr qreal kCornerRadius = 8;
constexpr int kSymbolSize = 14;
} // namespace

SearchField::SearchField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setFont(plimsworth::font(TextStyle::body));
    setFrame(false);
    // Our own clear button, made when it is first needed: the line edit's standard one asks the
    // style for its icon, which searches the desktop's icon themes while the window is built.
    connect(this, &QLineEdit::textChanged, this, &SearchField::showClearButton);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints its own fill: transparent even where a style sheet above it draws line edits.
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    setTextMargins(kLeadingRoom - 2, 5, 2, 5);
    applyPalette();
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SearchField::setResultsView(QAbstractItemView* view)
{
    m_results = view;
}

void SearchField::showClearButton(const QString& text)
{
    if (text.isEmpty()) {
        if (m_clear != nullptr) {
            m_clear->setVisible(false);
        }
        return;
    }
    if (m_clear == nullptr) {
        m_clear = addAction(SymbolIcons::icon("xmark"_sym, Color::secondaryLabel()), QLineEdit::TrailingPosition);
        m_clear->setText(QStringLiteral("Clear"));
        m_clear->setToolTip(QStringLiteral("Clear"));
        // As the standard button does: the text goes, as an edit by the user.
        connect(m_clear, &QAction::triggered, this, [this] {
            if (!this->text().isEmpty()) {
                clear();
                emit textEdited(QString());
            }
        });
    }
    m_clear->setVisible(true);
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool moves = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp;
    if (!moves || modifiers != Qt::NoModifier || !m_results || !m_results->isVisible() || !m_results->isEnabled()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    emit movingIntoResults();
    if (!m_results || m_results->model() == nullptr || m_results->model()->rowCount(m_results->rootIndex()) == 0) {
        return; // nothing to move to: the key changes nothing, as in an empty list
    }
    // The list handles the key first, so a list without a current row starts at its first row
    // (taking the focus first would make its first row current, and Down would skip it).
    QKeyEvent forwarded(QEvent::KeyPress, key, event->modifiers(), event->text(), event->isAutoRepeat());
    QCoreApplication::sendEvent(m_results, &forwarded);
    m_results->setFocus(Qt::OtherFocusReason);
}

void SearchField::applyPalette()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
}

void SearchField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::Base) != Qt::transparent) {
        applyPalette();
    }
    QLineEdit::changeEvent(event);
}

void SearchField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor background = Color::separator().toQColor();
        background.setAlphaF(background.alphaF() * 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    }
    QLineEdit::paintEvent(event);
    {
        // Over the text's background, so nothing the line edit draws can hide it.
        QPainter painter(this);
        const QImage symbol = SymbolIcons::image("magnifyingglass"_sym, QSize(kSymbolSize, kSymbolSize),
            Color::secondaryLabel().toQColor(), devicePixelRatioF());
        const qreal leading = layoutDirection() == Qt::RightToLeft ? width() - 6 - kSymbolSize : 6;
        painter.drawImage(QRectF(leading, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize), symbol);
    }
}

} // namespace plimsworth
