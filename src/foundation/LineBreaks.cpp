/*
 * Finds which kind of line break a text uses most and rewrites every break as one kind. The tally
 * takes the text piece by piece through add(), which holds back a "\r" that ends a piece until the
 * next piece, or dominant(), settles what it was. Counting and rewriting both look one unit past a
 * "\r", so that "\r\n" is taken as a single break.
 */
#include "foundation/LineBreaks.h"

namespace plimsworth {

QString lineBreakText(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::crlf:
        return QStringLiteral("\r\n");
    case LineBreak::cr:
        return QStringLiteral("\r");
    case LineBreak::lf:
        break;
    }
    return QStringLiteral("\n");
}

std::optional<LineBreak> dominantLineBreak(const QString& text)
{
    LineBreakTally tally;
    tally.add(text);
    return tally.dominant();
}

// `at` counts from the start of the whole text, not of the piece, so that first places can be
// compared across pieces.
void LineBreakTally::note(LineBreak lineBreak, qsizetype at)
{
    const auto index = static_cast<std::size_t>(lineBreak);
    if (m_counts[index]++ == 0) {
        m_firstAt[index] = at;
    }
}

void LineBreakTally::add(QStringView piece)
{
    const QChar* characters = piece.data();
    const qsizetype size = piece.size();
    qsizetype i = 0;
    // An empty piece settles nothing, so the "\r" stays pending. With "a\r" and then "\nb", place
    // 1 is held and then noted as crlf; `i` starts at 1 so that the "\n" is not counted again as
    // lf.
    if (m_pendingCr >= 0 && size > 0) {
        if (characters[0] == u'\n') {
            note(LineBreak::crlf, m_pendingCr);
            i = 1;
        } else {
            note(LineBreak::cr, m_pendingCr);
        }
        m_pendingCr = -1;
    }
    for (; i < size; ++i) {
        if (characters[i] == u'\n') {
            note(LineBreak::lf, m_offset + i);
        } else if (characters[i] == u'\r') {
            if (i + 1 == size) {
                m_pendingCr = m_offset + i;
            } else if (characters[i + 1] == u'\n') {
                note(LineBreak::crlf, m_offset + i);
                ++i;
            } else {
                note(LineBreak::cr, m_offset + i);
            }
        }
    }
    m_offset += size;
}

std::optional<LineBreak> LineBreakTally::dominant() const
{
    // A pending "\r" is counted in a copy, so the tally itself is unchanged and a later piece
    // starting with "\n" can still make it a crlf.
    LineBreakTally whole = *this;
    if (whole.m_pendingCr >= 0) {
        whole.note(LineBreak::cr, whole.m_pendingCr); // the text ends with it
    }
    std::optional<LineBreak> best;
    for (const LineBreak candidate : { LineBreak::lf, LineBreak::crlf, LineBreak::cr }) {
        const auto index = static_cast<std::size_t>(candidate);
        if (whole.m_counts[index] == 0) {
            continue;
        }
        const auto bestIndex = best ? static_cast<std::size_t>(*best) : 0;
        // In "a\r\nb\nc" both kinds count 1, but crlf is first at 1 and lf at 4, so crlf replaces
        // lf.
        if (!best || whole.m_counts[index] > whole.m_counts[bestIndex]
            || (whole.m_counts[index] == whole.m_counts[bestIndex]
                && whole.m_firstAt[index] < whole.m_firstAt[bestIndex])) {
            best = candidate;
        }
    }
    return best;
}

QString withLineBreaks(const QString& text, LineBreak lineBreak, std::vector<qsizetype>* offsets)
{
    const QString replacement = lineBreakText(lineBreak);
    QString result;
    // Only crlf can lengthen the text, by at most one unit for each "\n" or "\r" found.
    result.reserve(text.size() + (lineBreak == LineBreak::crlf ? text.count(u'\n') + text.count(u'\r') : 0));
    if (offsets != nullptr) {
        offsets->assign(std::size_t(text.size()) + 1, 0);
    }
    const QChar* characters = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (offsets != nullptr) {
            (*offsets)[std::size_t(i)] = result.size();
        }
        const QChar character = characters[i];
        if (character != u'\n' && character != u'\r') {
            result.append(character);
            continue;
        }
        if (character == u'\r' && i + 1 < text.size() && characters[i + 1] == u'\n') {
            ++i;
            // `i` is now at the "\n", and nothing has been appended yet, so both units map to the
            // start of the break: "a\r\nb" written with lf gives offsets 0, 1, 1, 2, 3.
            if (offsets != nullptr) {
                (*offsets)[std::size_t(i)] = result.size();
            }
        }
        result.append(replacement);
    }
    if (offsets != nullptr) {
        (*offsets)[std::size_t(text.size())] = result.size();
    }
    return result;
}

} // namespace plimsworth
