/*
 * Splits a text into rows once, at construction, and answers later queries from the tables built
 * then. One pass records where each row starts and how long the break after it is; a second orders
 * the colour runs and records how far they reach. The const queries look up rows and runs by
 * binary search and convert between positions in the text and in a row, so the tables must stay in
 * step with the stored value.
 */
#include "tools/framework/ColouredTextRows.h"

#include "foundation/LongLineFolding.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace brindlet {

namespace {

// The length of the line break at `at` in `text` (0 when there is none).
qsizetype lineBreakAt(const QString& text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) {
        return 1;
    }
    if (c == QLatin1Char('\r')) {
        // "\r\n" counts as one break of two units, so no empty row appears between its halves.
        return at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n') ? 2 : 1;
    }
    return 0;
}

// Where the next line break at or after `from` begins (the text's size when there is none).
qsizetype nextLineBreak(const QString& text, qsizetype from)
{
    // `from` may equal the text's size but not exceed it, or the loop would step past `end`
    // without meeting it.
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    for (const QChar* c = begin + from; c != end; ++c) {
        const char16_t unit = c->unicode();
        // One comparison for most characters: every break lies at or below '\r' or is U+2029.
        if ((unit <= u'\r' && (unit == u'\n' || unit == u'\r')) || unit == u'\x2029') {
            return c - begin;
        }
    }
    return text.size();
}

bool startsBefore(const QTextLayout::FormatRange& a, const QTextLayout::FormatRange& b)
{
    return a.start < b.start;
}

} // namespace

ColouredTextRows::ColouredTextRows(AttributedText text)
    : m_value(std::move(text))
{
    indexRows();
    indexRuns();
}

// Each start gets exactly one break length, so both tables end up the same size. "ab\r\ncd" gives
// starts 0 and 4 with break lengths 2 and 0. An empty text still gives one row, and a text ending
// in a break gets an empty last row.
void ColouredTextRows::indexRows()
{
    const QString& text = m_value.string;
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineEnd = nextLineBreak(text, lineStart);
        m_starts.push_back(lineStart);
        if (lineEnd - lineStart > plimsworth::LongLineFolding::partLength) {
            for (const qsizetype end :
                plimsworth::LongLineFolding::partEnds(QStringView(text).sliced(lineStart, lineEnd - lineStart))) {
                // The 0 belongs to the part just ended, whose start is already stored; the next
                // part's start follows it. The last part gets its length below, like a whole line.
                m_breakLengths.push_back(0);
                m_starts.push_back(lineStart + end);
            }
        }
        if (lineEnd == text.size()) {
            m_breakLengths.push_back(0);
            break;
        }
        const qsizetype breakLength = lineBreakAt(text, lineEnd);
        m_breakLengths.push_back(quint8(breakLength));
        lineStart = lineEnd + breakLength;
    }
}

void ColouredTextRows::indexRuns()
{
    const qsizetype size = m_value.string.size();
    const QList<QTextLayout::FormatRange>& runs = m_value.ranges;
    // The sum is widened before adding, so a run's start and length near the int limit cannot
    // overflow.
    const bool fit = std::all_of(runs.cbegin(), runs.cend(), [size](const QTextLayout::FormatRange& run) {
        return run.start >= 0 && run.length > 0 && qsizetype(run.start) + run.length <= size;
    });
    // Shared with the value when its runs are in order and in the text, as a comparison's are.
    if (fit && std::is_sorted(runs.cbegin(), runs.cend(), startsBefore)) {
        m_runs = runs;
    } else {
        for (const QTextLayout::FormatRange& run : runs) {
            if (run.start >= 0 && run.length > 0 && qsizetype(run.start) + run.length <= size) {
                m_runs.append(run);
            }
        }
        // Stable, so runs with the same start keep the order the value gave them.
        std::stable_sort(m_runs.begin(), m_runs.end(), startsBefore);
    }
    m_reach.reserve(std::size_t(m_runs.size()));
    qsizetype reach = 0;
    // Read as const because a mutable loop would detach the list and copy the runs it shares with
    // the value.
    for (const QTextLayout::FormatRange& run : std::as_const(m_runs)) {
        // Runs 0–10, 2–4 and 12–15 give reaches 10, 10 and 15: the long first run still counts for
        // rows beyond the short second one.
        reach = std::max(reach, qsizetype(run.start) + run.length);
        m_reach.push_back(reach);
    }
}

qsizetype ColouredTextRows::rowEnd(qsizetype row) const
{
    const std::size_t next = std::size_t(row) + 1;
    return next < m_starts.size() ? m_starts[next] - m_breakLengths[std::size_t(row)] : m_value.string.size();
}

QStringView ColouredTextRows::rowText(qsizetype row) const
{
    const qsizetype start = rowStart(row);
    return QStringView(m_value.string).sliced(start, rowEnd(row) - start);
}

bool ColouredTextRows::isPart(qsizetype row) const
{
    // A length of 0 means a cut except on the last row, where it marks the end of the text. A
    // line's last part has no cut after it and is recognised by the cut after the row before.
    const auto cutAfter
        = [this](qsizetype at) { return at >= 0 && at + 1 < rowCount() && m_breakLengths[std::size_t(at)] == 0; };
    return cutAfter(row) || cutAfter(row - 1);
}

qsizetype ColouredTextRows::rowOf(qsizetype position) const
{
    // The last start at or before the position wins, so a position equal to a start belongs to the
    // row beginning there. A negative position gives row 0.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max<qsizetype>(0, (after - m_starts.begin()) - 1);
}

qsizetype ColouredTextRows::clamped(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_value.string.size());
    // In "ab\r\ncd", position 3 lies between '\r' and '\n'; its row 0 ends at 2, so 2 is returned.
    return std::min(position, rowEnd(rowOf(position)));
}

QList<QTextLayout::FormatRange> ColouredTextRows::formatsOf(qsizetype row) const
{
    const qsizetype start = rowStart(row);
    const qsizetype end = rowEnd(row);
    QList<QTextLayout::FormatRange> formats;
    // The first run that reaches past the row's start; runs after it start in order.
    auto index = qsizetype(std::upper_bound(m_reach.begin(), m_reach.end(), start) - m_reach.begin());
    for (; index < m_runs.size() && m_runs.at(index).start < end; ++index) {
        const QTextLayout::FormatRange& run = m_runs.at(index);
        const qsizetype from = std::max<qsizetype>(run.start, start);
        const qsizetype to = std::min<qsizetype>(qsizetype(run.start) + run.length, end);
        // An earlier run can be picked up only because a longer one before it reaches the row.
        // With the runs above and a row 5–14, run 2–4 is dropped here, while 12–15 becomes start
        // 7, length 2.
        if (to > from) {
            formats.append({ int(from - start), int(to - from), run.format });
        }
    }
    return formats;
}

std::pair<qsizetype, qsizetype> ColouredTextRows::wordAround(qsizetype position) const
{
    const qsizetype row = rowOf(position);
    const qsizetype start = rowStart(row);
    const QStringView line = rowText(row);
    // A position inside the line break counts as the row's end. The search sees this row alone, so
    // a word cut between two parts is not joined.
    const qsizetype at = std::clamp<qsizetype>(position - start, 0, line.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(at);
    // In "ab cd", position 3 starts "cd" and stays put, while position 2 only ends "ab" and steps
    // back to 0, selecting "ab".
    const qsizetype first = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
        ? at
        : std::max<qsizetype>(0, finder.toPreviousBoundary());
    finder.setPosition(first);
    const qsizetype second = finder.toNextBoundary();
    return { start + first, start + (second < 0 ? line.size() : second) };
}

} // namespace brindlet
