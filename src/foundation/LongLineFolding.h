#pragma once

#include <QString>

#include <vector>

namespace plimsworth {

// A text as a text view shows it, so that no line is too long to lay out quickly: a line longer
// than `partLength` UTF-16 units is shown as parts of about that length, each on a line of its
// own (cut after a space near there when there is one, and never inside a character: a surrogate
// pair, a letter and its marks, an emoji sequence).
// A text view lays a line out as a whole, and a line without a place to break costs it time
// with the square of its length; the parts cost it nothing more than short lines.
//
// Line breaks are shown as "\n" ("\r\n", "\r" and U+2029 too). The text itself (text()) stays as
// given until it is edited; an edit made in the shown text (position, units removed there, text
// added) is carried into the text, the inserted breaks taking no part. An edited text keeps
// "\n" line breaks, as the view shows them.
class LongLineFolding {
public:
    static constexpr qsizetype partLength = 2048;

    LongLineFolding() = default;
    explicit LongLineFolding(const QString& text);
    // The folding of a text shown as `shown` ("\n" line breaks), with its parts' breaks at
    // `breaks` (ascending positions in `shown`, each a "\n").
    static LongLineFolding ofShown(QString shown, std::vector<qsizetype> breaks);

    const QString& text() const { return m_text; }
    // The characters the view shows.
    const QString& shown() const { return m_shown; }
    bool isFolded() const { return !m_breaks.empty(); }
    // Where the breaks that are not in the text lie in the shown text (ascending).
    const std::vector<qsizetype>& breaks() const { return m_breaks; }

    // Where a position of the shown text lies in the text (with its line breaks as "\n").
    qsizetype textPosition(qsizetype shownPosition) const;
    // Where a position of the text (line breaks as "\n") is shown; a position where a line is
    // broken into parts is shown at the end of the part before the break.
    qsizetype shownPosition(qsizetype textPosition) const;
    // The shown characters [from, to) as they are in the text (line breaks as "\n").
    QString textBetween(qsizetype shownFrom, qsizetype shownTo) const;

    // Carries an edit of the shown text into the text: `removed` units at `position` replaced by
    // `added` (paragraph separators in it read as "\n"). Breaks inside the removed range go.
    // `addedBreaks` lists the offsets in `added` of line breaks that are parts' breaks rather
    // than the text's (ascending; as when an undone edit puts back what it took away).
    void edit(qsizetype position, qsizetype removed, QString added, const std::vector<qsizetype>& addedBreaks = {});
    // Memory for the next edit of a text someone else holds too (as a tool holds what was typed):
    // the edit writes the text into it when it is large enough, instead of into fresh memory,
    // whose first touch costs far more than the copy itself. `spare` is a string of that capacity
    // no one else holds (its characters do not matter).
    void setSpare(QString spare) { m_spare = std::move(spare); }
    bool hasSpare() const { return m_spare.capacity() > 0; }
    // Room for a shown text of `shown` units with `breaks` parts' breaks, taken at once, so that
    // the edits that append it (a text going in by chunks) write into it and never copy what is
    // in already into larger memory. A text with breaks then keeps its shown text apart from the
    // text, as it will need.
    void reserve(qsizetype shown, qsizetype breaks);

    // Where the parts of `line` (a line without breaks) end: each cut at most `partLength` units
    // after the one before, after a space near there when there is one, and never inside a
    // character.
    static std::vector<qsizetype> partEnds(QStringView line);

private:
    QString m_text;
    // The text with "\n" line breaks (shares m_text's data when it has no other kind).
    QString m_plain;
    QString m_shown;
    // Ascending positions, in the shown text, of the breaks that are not in the text.
    std::vector<qsizetype> m_breaks;
    QString m_spare;
};

} // namespace plimsworth
