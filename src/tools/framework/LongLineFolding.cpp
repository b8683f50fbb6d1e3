/*
 * Builds the shown form of a text by adding breaks inside long lines, and maps positions and edits
 * in that form back to the text. The constructor normalizes line breaks, then records where it
 * cut; textPosition() counts those records, and textBetween() and edit() rely on it. An edit
 * changes both strings and the records together, since the mapping holds only while they agree.
 */
#include "tools/framework/LongLineFolding.h"

#include <algorithm>

namespace brindlet {

namespace {

bool hasOtherLineBreaks(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QChar::ParagraphSeparator);
}

// The text with "\r\n", "\r" and U+2029 written as "\n", as a text document reads them.
QString withNewlines(const QString& text)
{
    if (!hasOtherLineBreaks(text)) {
        return text;
    }
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            plain += QLatin1Char('\n');
        } else if (c == QChar::ParagraphSeparator) {
            plain += QLatin1Char('\n');
        } else {
            plain += c;
        }
    }
    return plain;
}

} // namespace

LongLineFolding::LongLineFolding(const QString& text)
    : m_text(text)
    , m_plain(withNewlines(text))
{
    // Walk the lines; only a long one is copied in parts.
    const qsizetype size = m_plain.size();
    qsizetype lineStart = 0;
    qsizetype copied = 0;
    // The bound includes size, so a last line without a "\n" is handled and lineStart ends past
    // it.
    while (lineStart <= size) {
        qsizetype lineEnd = m_plain.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0) {
            lineEnd = size;
        }
        if (lineEnd - lineStart > partLength) {
            if (m_breaks.empty()) {
                m_shown.reserve(size + size / partLength + 1);
            }
            qsizetype part = lineStart;
            while (lineEnd - part > partLength) {
                qsizetype cut = part + partLength;
                // Cutting one unit earlier keeps the pair whole in the next part; this part then
                // has 2047 units.
                if (m_plain.at(cut - 1).isHighSurrogate() && m_plain.at(cut).isLowSurrogate()) {
                    --cut;
                }
                // Also takes the short lines passed since the last cut. A line of 5000 units at
                // the start is cut at 2048 and 4096, giving breaks at 2048 and 4097 in the shown
                // text.
                m_shown += QStringView(m_plain).sliced(copied, cut - copied);
                copied = cut;
                m_breaks.push_back(m_shown.size());
                m_shown += QLatin1Char('\n');
                part = cut;
            }
        }
        lineStart = lineEnd + 1;
    }
    if (m_breaks.empty()) {
        m_shown = m_plain;
    } else {
        m_shown += QStringView(m_plain).sliced(copied);
    }
}

qsizetype LongLineFolding::textPosition(qsizetype shownPosition) const
{
    // Only breaks strictly before the position count: with a break at 2048, shown positions 2048
    // and 2049 both give 2048.
    const auto before = std::lower_bound(m_breaks.begin(), m_breaks.end(), shownPosition);
    return shownPosition - (before - m_breaks.begin());
}

QString LongLineFolding::textBetween(qsizetype shownFrom, qsizetype shownTo) const
{
    shownFrom = std::clamp<qsizetype>(shownFrom, 0, m_shown.size());
    // The lower bound is shownFrom, so a reversed range gives an empty string.
    shownTo = std::clamp<qsizetype>(shownTo, shownFrom, m_shown.size());
    const qsizetype from = textPosition(shownFrom);
    return m_plain.mid(from, textPosition(shownTo) - from);
}

void LongLineFolding::edit(qsizetype position, qsizetype removed, QString added)
{
    position = std::clamp<qsizetype>(position, 0, m_shown.size());
    removed = std::clamp<qsizetype>(removed, 0, m_shown.size() - position);
    added.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));

    // Both ends are mapped before m_breaks changes, as the mapping depends on the old breaks.
    const qsizetype from = textPosition(position);
    const qsizetype to = textPosition(position + removed);
    m_plain.replace(from, to - from, added);
    m_shown.replace(position, removed, added);

    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), position);
    // A break right at the end of the removed range stays and is shifted.
    const auto last = std::lower_bound(first, m_breaks.end(), position + removed);
    const qsizetype shift = added.size() - removed;
    for (auto it = last; it != m_breaks.end(); ++it) {
        *it += shift;
    }
    m_breaks.erase(first, last);
    m_text = m_plain;
}

} // namespace brindlet
