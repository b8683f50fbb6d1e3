#pragma once

#include "tools/framework/AttributedTextView.h"

#include <QList>
#include <QString>
#include <QTextLayout>

#include <vector>

namespace brindlet {

// Coloured text cut into the rows a read-only pane shows: a row per line, and a line longer than
// `LongLineFolding::partLength` in the parts `LongLineFolding` cuts it into, so no row is too long
// to lay out quickly. Positions are those of the text itself: the breaks between parts are no
// characters, and a line break ("\n", "\r\n", "\r", U+2029) stays the text's own, between its row
// and the next, where no position lies inside it. Built once for a value (off the main thread
// for a long one); the runs that cross a row are found by binary search.
class ColouredTextRows {
public:
    explicit ColouredTextRows(AttributedText text = {});

    const AttributedText& value() const { return m_value; }
    const QString& text() const { return m_value.string; }

    qsizetype rowCount() const { return qsizetype(m_starts.size()); }
    qsizetype rowStart(qsizetype row) const { return m_starts[std::size_t(row)]; }
    // Where the row's characters end (before its line break, if it has one).
    qsizetype rowEnd(qsizetype row) const;
    QStringView rowText(qsizetype row) const;
    // Whether the row is one of a long line's parts (laid out wrapped anywhere, as it has no
    // place of its own to break).
    bool isPart(qsizetype row) const;
    // The row a position of the text is shown in: a position at a part's edge is shown at the
    // start of the next part.
    qsizetype rowOf(qsizetype position) const;
    // The runs over the row, in positions of the row, cut to it.
    QList<QTextLayout::FormatRange> formatsOf(qsizetype row) const;
    // The nearest position at or before `position` that lies outside a line break.
    qsizetype clamped(qsizetype position) const;
    // The word (or the space between words) around `position`, as [first, second).
    std::pair<qsizetype, qsizetype> wordAround(qsizetype position) const;

private:
    void indexRows();
    void indexRuns();

    AttributedText m_value;
    // Where each row starts, and how many units of line break end it (0: a part cut there, or the end).
    std::vector<qsizetype> m_starts;
    std::vector<quint8> m_breakLengths;
    // The runs ordered by start, and the furthest end of a run up to each of them (ascending, so
    // the first run that may reach a position is found by binary search, overlapping runs too).
    QList<QTextLayout::FormatRange> m_runs;
    std::vector<qsizetype> m_reach;
};

} // namespace brindlet
