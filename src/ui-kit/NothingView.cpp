/*
 * Does all its work in the constructor, which stacks child widgets in one vertical layout and
 * keeps the pointers that the accessors hand out.
 */
#include "ui-kit/NothingView.h"

#include "foundation/Metrics.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TextLabel.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace plimsworth {

NothingView::NothingView(
    const QString& title, const std::optional<QString>& subtitle, const QString& symbol, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_symbol(symbol)
{
    auto* stack = new QVBoxLayout(this);
    const int padding = static_cast<int>(Metrics::Spacing::medium);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(static_cast<int>(Metrics::Spacing::small));
    // This stretch and the equal one at the end share the spare height, which keeps the group in
    // the vertical middle.
    stack->addStretch(1);

    // The symbol's side is the line height of the title font, so it follows the text size.
    const int symbolSize = QFontMetrics(plimsworth::font(TextStyle::title)).height();
    m_symbolView = new SymbolView(Image::system(symbol), Color::secondaryLabel(), QSize(symbolSize, symbolSize), this);
    stack->addWidget(m_symbolView, 0, Qt::AlignHCenter);

    m_titleLabel = new TextLabel(title, this);
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    stack->addWidget(m_titleLabel);

    // A present but empty string still gets a label; only an absent one leaves m_subtitleLabel
    // null.
    if (subtitle) {
        m_subtitleLabel = new TextLabel(*subtitle, this);
        m_subtitleLabel->setTextStyle(TextStyle::callout);
        m_subtitleLabel->setColor(Color::secondaryLabel());
        m_subtitleLabel->setTextAlignment(Qt::AlignHCenter);
        stack->addWidget(m_subtitleLabel);
    }
    stack->addStretch(1);
}

} // namespace plimsworth
