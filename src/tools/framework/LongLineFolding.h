#pragma once

#include <QString>

#include <vector>

namespace brindlet {

// A text as a text pane shows it, so that no line is too long to lay out quickly: a line longer
// than `partLength` UTF-16 units is shown as parts of that length, each on a line of its own
// (a surrogate pair is never cut). A text pane lays a line out as a whole, and a line without a
// place to break costs it time with the square of its length; the parts cost it nothing more
// than short lines.
//
// Line breaks are shown as "\n" ("\r\n", "\r" and U+2029 too). The text itself (text()) stays as
// given until it is edited; an edit made in the shown text (position, units removed there, text
// added) is carried into the text, the inserted breaks taking no part. An edited text keeps
// "\n" line breaks, as the pane shows them.
class LongLineFolding {
public:
    static constexpr qsizetype partLength = 2048;

    LongLineFolding() = default;
    explicit LongLineFolding(const QString& text);

    const QString& text() const { return m_text; }
    // The characters the pane shows.
    const QString& shown() const { return m_shown; }
    bool isFolded() const { return !m_breaks.empty(); }

    // Where a position of the shown text lies in the text (with its line breaks as "\n").
    qsizetype textPosition(qsizetype shownPosition) const;
    // The shown characters [from, to) as they are in the text (line breaks as "\n").
    QString textBetween(qsizetype shownFrom, qsizetype shownTo) const;

    // Carries an edit of the shown text into the text: `removed` units at `position` replaced by
    // `added` (paragraph separators in it read as "\n"). Breaks inside the removed range go.
    void edit(qsizetype position, qsizetype removed, QString added);

private:
    QString m_text;
    // The text with "\n" line breaks (shares m_text's data when it has no other kind).
    QString m_plain;
    QString m_shown;
    // Ascending positions, in the shown text, of the breaks that are not in the text.
    std::vector<qsizetype> m_breaks;
};

} // namespace brindlet
