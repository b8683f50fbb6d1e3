#pragma once

// Placeholder marks in snippet text: {{name:kind}} or {{name:kind(parameters)}}.
//
//   for (const Placeholder::Match& match : Placeholder::matches(text)) {
//       match.string;          // "{{when:date(dateFormat:yyyy)}}", the whole mark
//       match.nsRange;         // UTF-16 location and length in `text`
//       match.detail.name;     // "when"
//       match.detail.tag;      // Placeholder::Tag::date
//   }
//   Placeholder::fill(text, matches, values);   // each match replaced by its own value
//
// Everything here is a pure function of its inputs: safe on any thread, no display needed.

#include "foundation/RegularExpression.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace brindlet {

class Placeholder {
public:
    // The finder pattern (one group, the optional parameter list) and the parser pattern (name,
    // kind, optional parameter list), compiled with no options.
    static const QString finderPattern;
    static const QString parserPattern;

    enum class Tag { text, date, unknown };
    static const QList<Tag>& allTags();
    static QString rawValue(Tag tag);
    // The tag whose raw value equals `kind` exactly (case-sensitive); `unknown` otherwise.
    static Tag tag(const QString& kind);

    // A range of positions of a text counted in Unicode scalars (code points), as opposed to the
    // UTF-16 units of `nsRange`. They differ once a character outside the BMP precedes the mark.
    struct PositionRange {
        qsizetype lowerBound = 0;
        qsizetype upperBound = 0;
        friend bool operator==(const PositionRange&, const PositionRange&) = default;
    };

    struct Match {
        struct Detail {
            QString name;
            Tag tag = Tag::unknown;
            friend bool operator==(const Detail&, const Detail&) = default;
        };

        QString string;
        PositionRange range;
        plimsworth::TextRange nsRange;
        Detail detail;

        // `string`, one blank, then "<lower>..<<upper>" of `range`: unique per place in a text.
        QString id() const;
        friend bool operator==(const Match&, const Match&) = default;
    };

    // The detail of the first mark in `mark`; std::nullopt when it holds none, or when the parser
    // pattern cannot be compiled (the engine's reason then goes to `error`).
    static std::optional<Match::Detail> parse(const QString& mark, QString* error = nullptr);
    // Every mark of `text`, in text order, one match per occurrence.
    static QList<Match> matches(const QString& text);

    // The text with its marks highlighted: runs covering the whole text, each in the body font;
    // plain runs in the label colour, marks in fixed yellow (255, 255, 0). Yellow cannot be read
    // on a light background, so every view of marks draws them on a dark surface in both schemes:
    // `surfaceColor()`, with plain text in `textColor()` (the dark scheme's text and label).
    struct Run {
        plimsworth::TextRange range;
        bool highlighted = false;
    };
    struct HighlightedText {
        QString text;
        QList<Run> runs;
        static QColor highlightColor() { return QColor(255, 255, 0); }
        static QColor surfaceColor();
        static QColor textColor();
    };
    static HighlightedText highlight(const QString& text, const QList<Match>& matches);

    // Substitutes by position: the text between the matches is copied unchanged, each match is
    // replaced by its own entered value, or kept as written when that value is missing or empty.
    // Values are never scanned for marks. Matches that do not lie, in order and without overlap,
    // within `text`, or whose range no longer holds their mark, are left alone.
    static QString fill(const QString& text, const QList<Match>& matches, const QHash<Match, QString>& values);

    // The date pattern of a date mark: the text after "dateFormat:" in its parameter list, or
    // std::nullopt when it has none.
    static std::optional<QString> dateFormat(const Match& match);
    // `date` in local time, written with the mark's date pattern (ICU pattern letters), or as
    // "yyyy-MM-dd" without one.
    static QString formatDate(const QDateTime& date, const Match& match);
    static QString formatDate(const QDateTime& date, const QString& pattern);
};

size_t qHash(const Placeholder::Match::Detail& detail, size_t seed = 0);
size_t qHash(const Placeholder::Match& match, size_t seed = 0);

} // namespace brindlet
