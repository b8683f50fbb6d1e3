#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace plimsworth {

// The three line breaks a text may use. "\r\n" is one break, never a "\r" and a "\n".
enum class LineBreak { lf, crlf, cr };

// The characters of a break: "\n", "\r\n" or "\r".
QString lineBreakText(LineBreak lineBreak);

// The break `text` uses most; on a tie the one that comes first. Nothing when the text has no
// line break.
std::optional<LineBreak> dominantLineBreak(const QString& text);

// The line breaks of a text given in consecutive pieces (a "\r\n" split between two pieces is one
// break), so a long text is counted a piece at a time: dominant() is dominantLineBreak of the
// pieces together.
class LineBreakTally {
public:
    void add(QStringView piece);
    std::optional<LineBreak> dominant() const;

private:
    void note(LineBreak lineBreak, qsizetype at);

    std::array<qsizetype, 3> m_counts {};
    std::array<qsizetype, 3> m_firstAt { -1, -1, -1 };
    qsizetype m_offset = 0; // where the next piece starts in the whole
    qsizetype m_pendingCr = -1; // a "\r" that ended the last piece: the next piece says which break
};

// `text` with every break, whichever it is, written as `lineBreak`. When `offsets` is given it
// receives, for every index of `text` and its end (text.size() + 1 values), the index of the same
// place in the result, so ranges over the text can follow it; the "\n" of a "\r\n" maps where
// the break starts in the result.
QString withLineBreaks(const QString& text, LineBreak lineBreak, std::vector<qsizetype>* offsets = nullptr);

} // namespace plimsworth
