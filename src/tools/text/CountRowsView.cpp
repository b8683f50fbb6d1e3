/*
 * Lays out one fixed-height line per row and paints the box and separators behind them. The row
 * list given at construction decides which counts appear and in what order; the number labels are
 * kept in a second list with the same indexes, so setting a result or reading a text walks both
 * together. Layout and painting share the same row height, which is what keeps the separators
 * between the lines.
 */
#include "tools/text/CountRowsView.h"

#include "foundation/NumberFormatting.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Used for both the line widgets and the separator positions, so the two can't drift apart.
constexpr int rowHeight = 30;
constexpr int horizontalPadding = 12;
constexpr qreal cornerRadius = 6;

} // namespace

QList<CountRowsView::Row> CountRowsView::toolRows()
{
    return {
        { QStringLiteral("Character"), Count::character },
        { QStringLiteral("Word"), Count::word },
        { QStringLiteral("Line"), Count::line },
        { QStringLiteral("Sentence"), Count::sentence },
        { QStringLiteral("Paragraph"), Count::paragraph },
    };
}

QList<CountRowsView::Row> CountRowsView::summaryRows()
{
    return {
        { QStringLiteral("Line"), Count::line },
        { QStringLiteral("Sentence"), Count::sentence },
        { QStringLiteral("Paragraph"), Count::paragraph },
        { QStringLiteral("Word"), Count::word },
        { QStringLiteral("Character"), Count::character },
    };
}

// Maps a row's kind to its field in the result. There is no default case, so a compiler can warn
// when a new enumerator is left out; the final 0 covers only a value outside the enum.
std::int64_t CountRowsView::value(const WordCounter::Result& result, Count count)
{
    switch (count) {
    case Count::character:
        return result.characterCount;
    case Count::word:
        return result.wordCount;
    case Count::line:
        return result.lineCount;
    case Count::sentence:
        return result.sentenceCount;
    case Count::paragraph:
        return result.paragraphCount;
    }
    return 0;
}

CountRowsView::CountRowsView(QList<Row> rows, bool secondaryValues, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    layout->setSpacing(0);
    for (const Row& row : m_rows) {
        auto* line = new QWidget(this);
        line->setFixedHeight(rowHeight);
        auto* rowLayout = new QHBoxLayout(line);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = new plimsworth::TextLabel(row.label, line);
        // Shown until the first setResult().
        auto* number = new plimsworth::TextLabel(QStringLiteral("0"), line);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (secondaryValues) {
            number->setColor(plimsworth::Color::secondaryLabel());
        }
        for (plimsworth::TextLabel* text : { label, number }) {
            text->setTextStyle(plimsworth::TextStyle::body);
            text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
        rowLayout->addWidget(label, 0, Qt::AlignVCenter);
        rowLayout->addStretch(1);
        rowLayout->addWidget(number, 0, Qt::AlignVCenter);
        layout->addWidget(line);
        // Appended once per row, in row order: m_values[i] must belong to m_rows[i].
        m_values.append(number);
    }
    // The layout has no spacing or vertical margins, so the rows fill the height exactly: five
    // rows make 150 pixels.
    setFixedHeight(rowHeight * static_cast<int>(m_rows.size()));
    // paintEvent() reads the separator colour afresh each time, so a repaint is enough to follow a
    // change of appearance.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CountRowsView::setResult(const WordCounter::Result& result)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_values[i]->setText(plimsworth::formattedString(value(result, m_rows[i].count)));
    }
}

// Compares the label exactly and returns the first match, as the formatted text on screen rather
// than the number.
QString CountRowsView::valueText(const QString& label) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].label == label) {
            return m_values[i]->text();
        }
    }
    return {};
}

QStringList CountRowsView::labels() const
{
    QStringList labels;
    for (const Row& row : m_rows) {
        labels.append(row.label);
    }
    return labels;
}

void CountRowsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    QColor fill = plimsworth::Color::separator().toQColor();
    // Scales the colour's own alpha instead of replacing it: a separator at 0.5 gives a fill at
    // 0.15.
    fill.setAlphaF(fill.alphaF() * 0.3);
    painter.fillPath(box, fill);
    painter.setPen(QPen(plimsworth::Color::separator().toQColor(), 1));
    // Starts at 1 because the first row has no line above it; five rows get four lines. The added
    // half pixel centres the 1-pixel pen on a pixel row, so the line at 30.5 covers row 30 sharply
    // instead of blurring over two.
    for (int i = 1; i < m_rows.size(); ++i) {
        const qreal y = i * rowHeight + 0.5;
        painter.drawLine(QPointF(horizontalPadding, y), QPointF(width() - horizontalPadding, y));
    }
}

} // namespace brindlet
