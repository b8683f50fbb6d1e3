/*
 * Breaks text into lines, measures them and paints them. visibleLines does the breaking for both
 * heightForWidth and paintEvent, so the height a layout reserves matches the lines drawn at that
 * width. Setters that can change the line breaks ask for a new layout pass as well as a repaint,
 * while colour and alignment need just the repaint. Lines are computed again on each call, with
 * nothing cached to invalidate.
 */
#include "ui-kit/TextLabel.h"

#include "ui-kit/Appearance.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace plimsworth {

TextLabel::TextLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(Color::label())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void TextLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

void TextLabel::setTextStyle(TextStyle style)
{
    // The font change comes back through changeEvent, which requests the new geometry.
    setFont(plimsworth::font(style));
}

void TextLabel::setColor(const Color& color)
{
    m_color = color;
    update();
}

void TextLabel::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    updateGeometry();
    update();
}

void TextLabel::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because paintEvent adds its own AlignVCenter for each line's row.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QStringList TextLabel::visibleLines(int width) const
{
    QStringList lines;
    if (m_text.isEmpty()) {
        return lines;
    }
    width = std::max(width, 1);
    const QFontMetricsF metrics(font());
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // With m_maxLines 2 this is taken once one line is stored, so the second line receives
            // everything left in its paragraph, not just what the layout fitted on it.
            if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
                // The last line allowed: the rest of the text, elided when it does not fit. When
                // later paragraphs are cut off, the line always ends with an ellipsis.
                const QString rest = paragraphs[p].mid(line.textStart());
                const QString ellipsis = QStringLiteral("\u2026");
                if (p + 1 < paragraphs.size() && metrics.horizontalAdvance(rest + ellipsis) <= width) {
                    lines.append(rest + ellipsis);
                } else {
                    // elidedText returns the text unchanged when it fits, so a final paragraph
                    // that ends on this line gets no ellipsis.
                    lines.append(metrics.elidedText(
                        rest + (p + 1 < paragraphs.size() ? ellipsis : QString()), Qt::ElideRight, width));
                }
                layout.endLayout();
                return lines;
            }
            lines.append(paragraphs[p].mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty()) {
            lines.append(QString());
        }
    }
    return lines;
}

int TextLabel::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    const auto count = static_cast<int>(visibleLines(width).size());
    // Empty text yields no lines but still reserves one, so a label does not collapse when its
    // text is cleared.
    return std::max(count, 1) * metrics.lineSpacing();
}

QSize TextLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString& paragraph : m_text.split(QLatin1Char('\n'))) {
        natural = std::max(natural, metrics.horizontalAdvance(paragraph));
    }
    // The extra pixel keeps rounding of the text width from forcing a wrap. A 500-pixel paragraph
    // gets a hint of 360 and wraps, with the height computed for that width.
    natural = std::min(natural + 1, 360);
    return QSize(natural, heightForWidth(natural));
}

QSize TextLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // Text narrower than eight average characters keeps its natural width as the minimum.
    return QSize(std::min(sizeHint().width(), metrics.averageCharWidth() * 8), metrics.lineSpacing());
}

void TextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.toQColor());
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : visibleLines(width())) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), int(m_alignment | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}

void TextLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace plimsworth
