#include "foundation/LongLineFolding.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace plimsworth {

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

// The character boundary at or before `position` in `line`, judged from the units around it;
// `position` itself when none lies within reach.
qsizetype characterBoundaryAtOrBefore(QStringView line, qsizetype position)
{
    constexpr qsizetype reach = 64;
    const qsizetype from = std::max<qsizetype>(0, position - reach);
    const QStringView window = line.sliced(from, std::min(line.size(), position + reach) - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(position - from);
    if (finder.isAtBoundary()) {
        return position;
    }
    const qsizetype previous = finder.toPreviousBoundary();
    return previous > 0 ? from + previous : position;
}

// Puts `added` in place of [from, to) of `text`: in place when no one else holds the text, else
// into a new string of just the size needed. (A shared string would grow while it is copied, into
// fresh memory of twice its size: for a text of megabytes, most of the time of a key typed.)
// (`spare`, when it is large enough and no one else holds it, is that new string's memory.)
void replaceRange(QString& text, qsizetype from, qsizetype to, QStringView added, QString* spare = nullptr)
{
    if (text.isDetached()) {
        text.replace(from, to - from, added.data(), added.size());
        return;
    }
    const qsizetype size = text.size() - (to - from) + added.size();
    QString edited;
    if (spare && spare->isDetached() && spare->capacity() >= size) {
        edited = std::exchange(*spare, QString());
        edited.resize(size);
    } else {
        edited = QString(size, Qt::Uninitialized);
    }
    QChar* out = edited.data();
    out = std::copy(text.cbegin(), text.cbegin() + from, out);
    out = std::copy(added.begin(), added.end(), out);
    std::copy(text.cbegin() + to, text.cend(), out);
    text = std::move(edited);
}

} // namespace

std::vector<qsizetype> LongLineFolding::partEnds(QStringView line)
{
    // A part ends after a space near its end when there is one, so parts read as a line wrapped.
    constexpr qsizetype spaceReach = 256;
    std::vector<qsizetype> ends;
    qsizetype part = 0;
    while (line.size() - part > partLength) {
        qsizetype cut = part + partLength;
        const qsizetype space = line.sliced(cut - spaceReach, spaceReach).lastIndexOf(QLatin1Char(' '));
        if (space >= 0) {
            ends.push_back(part = cut - spaceReach + space + 1);
            continue;
        }
        if (line.at(cut - 1).isHighSurrogate() && line.at(cut).isLowSurrogate()) {
            --cut; // the boundary finder's own reach aside, a pair is never cut
        }
        cut = characterBoundaryAtOrBefore(line, cut);
        ends.push_back(cut);
        part = cut;
    }
    return ends;
}

LongLineFolding::LongLineFolding(const QString& text)
    : m_text(text)
    , m_plain(withNewlines(text))
{
    // Walk the lines; only a long one is copied in parts.
    const qsizetype size = m_plain.size();
    qsizetype lineStart = 0;
    qsizetype copied = 0;
    while (lineStart <= size) {
        qsizetype lineEnd = m_plain.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0) {
            lineEnd = size;
        }
        if (lineEnd - lineStart > partLength) {
            if (m_breaks.empty()) {
                m_shown.reserve(size + size / partLength + 1);
            }
            for (const qsizetype end : partEnds(QStringView(m_plain).sliced(lineStart, lineEnd - lineStart))) {
                const qsizetype cut = lineStart + end;
                m_shown += QStringView(m_plain).sliced(copied, cut - copied);
                copied = cut;
                m_breaks.push_back(m_shown.size());
                m_shown += QLatin1Char('\n');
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

LongLineFolding LongLineFolding::ofShown(QString shown, std::vector<qsizetype> breaks)
{
    LongLineFolding folding;
    folding.m_shown = std::move(shown);
    folding.m_breaks = std::move(breaks);
    folding.m_plain.reserve(folding.m_shown.size());
    qsizetype copied = 0;
    for (const qsizetype position : folding.m_breaks) {
        folding.m_plain += QStringView(folding.m_shown).sliced(copied, position - copied);
        copied = position + 1;
    }
    folding.m_plain += QStringView(folding.m_shown).sliced(copied);
    folding.m_text = folding.m_plain;
    return folding;
}

qsizetype LongLineFolding::textPosition(qsizetype shownPosition) const
{
    const auto before = std::lower_bound(m_breaks.begin(), m_breaks.end(), shownPosition);
    return shownPosition - (before - m_breaks.begin());
}

qsizetype LongLineFolding::shownPosition(qsizetype textPosition) const
{
    // The i-th break (from 0) lies at text position breaks[i] - i; a position up to and
    // including that lies before it.
    qsizetype low = 0;
    qsizetype high = qsizetype(m_breaks.size());
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (m_breaks[size_t(middle)] - middle < textPosition) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return textPosition + low;
}

QString LongLineFolding::textBetween(qsizetype shownFrom, qsizetype shownTo) const
{
    shownFrom = std::clamp<qsizetype>(shownFrom, 0, m_shown.size());
    shownTo = std::clamp<qsizetype>(shownTo, shownFrom, m_shown.size());
    const qsizetype from = textPosition(shownFrom);
    return m_plain.mid(from, textPosition(shownTo) - from);
}

void LongLineFolding::reserve(qsizetype shown, qsizetype breaks)
{
    // Each string held once, so that it grows in place.
    m_text = QString();
    const bool apart = breaks > 0 || !m_breaks.empty();
    if (apart && m_shown.isSharedWith(m_plain)) {
        m_shown = QString(m_plain.constData(), m_plain.size());
    }
    m_plain.reserve(std::max<qsizetype>(m_plain.size(), shown - breaks));
    if (apart) {
        m_shown.reserve(std::max(m_shown.size(), shown));
        m_breaks.reserve(size_t(std::max<qsizetype>(0, breaks)));
    } else {
        m_shown = m_plain;
    }
    m_text = m_plain;
}

void LongLineFolding::edit(
    qsizetype position, qsizetype removed, QString added, const std::vector<qsizetype>& addedBreaks)
{
    position = std::clamp<qsizetype>(position, 0, m_shown.size());
    removed = std::clamp<qsizetype>(removed, 0, m_shown.size() - position);
    added.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));

    const qsizetype from = textPosition(position);
    const qsizetype to = textPosition(position + removed);
    // The shown text is the text itself unless it was given room of its own (reserve()).
    if (m_breaks.empty() && addedBreaks.empty() && m_shown.isSharedWith(m_plain)) {
        // No parts: the shown text is the text, edited once, in place unless someone else holds
        // it (a text of megabytes is not copied for each of its forms).
        m_shown = QString();
        m_text = QString();
        replaceRange(m_plain, from, to, added, &m_spare);
        m_shown = m_plain;
        m_text = m_plain;
        return;
    }
    // The text is the plain text again once edited: let go of it first, so that the plain text is
    // edited in place (a text filled in steps would otherwise be copied whole at every step).
    m_text = QString();
    replaceRange(m_shown, position, position + removed, added);
    if (addedBreaks.empty()) {
        replaceRange(m_plain, from, to, added, &m_spare);
    } else {
        QString addedText;
        addedText.reserve(added.size());
        qsizetype copied = 0;
        for (const qsizetype offset : addedBreaks) {
            addedText += QStringView(added).sliced(copied, offset - copied);
            copied = offset + 1;
        }
        addedText += QStringView(added).sliced(copied);
        replaceRange(m_plain, from, to, addedText, &m_spare);
    }

    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), position);
    const auto last = std::lower_bound(first, m_breaks.end(), position + removed);
    const qsizetype shift = added.size() - removed;
    for (auto it = last; it != m_breaks.end(); ++it) {
        *it += shift;
    }
    const auto kept = m_breaks.erase(first, last);
    std::vector<qsizetype> inserted;
    inserted.reserve(addedBreaks.size());
    for (const qsizetype offset : addedBreaks) {
        inserted.push_back(position + offset);
    }
    m_breaks.insert(kept, inserted.begin(), inserted.end());
    m_text = m_plain;
}

} // namespace plimsworth
