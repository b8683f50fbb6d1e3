#pragma once

#include "foundation/Debouncer.h"
#include "foundation/RegularExpression.h"
#include "tools/framework/AttributedTextView.h"
#include "ui-kit/Color.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace brindlet {

// One match of the Regex tool: its place in the list and its groups. Group 0 is the whole match;
// a capture group that took no part in the match is left out.
struct ToolRegexMatch {
    struct Group {
        int index = 0; // the capture-group number
        plimsworth::TextRange range; // UTF-16 units of the text
        plimsworth::Color color;
        QString text; // the matched characters

        // "{location, length}"
        QString id() const;
        bool operator==(const Group& other) const
        {
            return index == other.index && range == other.range && text == other.text;
        }
    };

    int index = 0;
    QList<Group> groups;

    // The ranges of the groups, one "{location, length}" after the other.
    QString id() const;
    bool operator==(const ToolRegexMatch&) const = default;

    // The colour of capture group `index`: the 14 group colours, repeated.
    static plimsworth::Color color(int index);
    // The colour of text drawn over a group's colour: the label colour of the current
    // appearance where it is readable there (a contrast of at least 4.5:1), else black or white,
    // whichever contrasts more (always above 4.5:1).
    static QColor textColor(const plimsworth::Color& background);
    static constexpr double minimumTextContrast = 4.5;
};

// One run of a pattern over a text, made apart from the model so that it can run on any thread:
// the matches and the highlights they give, or nothing when the pattern does not compile, or
// `timedOut` when the run (matching and building the results) passed its deadline.
struct ToolRegexEvaluation {
    static constexpr int groupColorCount = 14;
    // The highlight of each group colour: the colour behind the text and a text colour readable
    // on it (ToolRegexMatch::textColor) in the current appearance. Made on the main thread.
    using GroupFormats = std::array<QTextCharFormat, groupColorCount>;
    static GroupFormats groupFormats();

    bool compiled = false;
    bool timedOut = false;
    QList<ToolRegexMatch> matches;
    QList<QTextLayout::FormatRange> highlights;

    static ToolRegexEvaluation run(const QString& pattern, plimsworth::RegularExpression::Options options,
        const QString& characters, std::chrono::steady_clock::time_point deadline,
        const GroupFormats& formats = groupFormats());
};

// The Regex tool's model: the pattern, the text (with the highlights of the last run), the
// matches and the option bits. One shared instance for the life of the process; nothing stored.
//
// A run (evaluate()) never takes longer than `timeLimit`, matching and building the results
// together: a pattern that would backtrack for ages, or one with more matches than can be listed
// in time, is stopped, its highlights are cleared and `timedOut` is set. A text of
// backgroundThreshold units or more is matched on a worker thread and the results stored on the
// main queue, unless a newer run started meanwhile; a shorter one is matched at once.
// scheduleEvaluate() runs it 0.5 s after the last request; the page requests it when it is shown
// and whenever the pattern, the text's characters or the options change (never for a change of
// highlights alone).
class ToolRegexManager final : public QObject {
    Q_OBJECT
public:
    using Match = ToolRegexMatch;
    using Options = plimsworth::RegularExpression::Options;

    static constexpr double evaluateDelay = 0.5;
    static constexpr std::chrono::milliseconds defaultTimeLimit { 1000 };
    // Texts of at least this many UTF-16 units are matched on a worker thread.
    static constexpr qsizetype backgroundThreshold = 64 * 1024;

    static ToolRegexManager& shared();

    explicit ToolRegexManager(QObject* parent = nullptr);

    const QString& pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    const AttributedText& text() const { return m_text; }
    void setText(const AttributedText& text);
    // Replaces all the characters (a paste); the highlights go with them.
    void setCharacters(const QString& characters);
    const QList<Match>& matches() const { return m_matches; }
    Options options() const { return m_options; }
    bool contains(plimsworth::RegularExpression::Option option) const { return (m_options & option) != 0; }
    void setOption(plimsworth::RegularExpression::Option option, bool on);
    // Whether the last run was stopped for taking longer than the time limit.
    bool timedOut() const { return m_timedOut; }

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Runs the pattern over the whole text: stores the matches and the re-highlighted text. A
    // pattern that does not compile changes nothing. The future finishes on the main thread once
    // the results are stored (or dropped for a newer run's).
    QFuture<void> evaluate();
    // Removes every background colour from the text.
    void clearHighlights();
    // evaluate() 0.5 s from now; each call restarts the wait.
    void scheduleEvaluate();

    // The option bits in the order the page lists them, with their titles and help texts (empty
    // for a value that is not one of them).
    static const QList<plimsworth::RegularExpression::Option>& allOptions();
    static QString title(plimsworth::RegularExpression::Option option);
    static QString help(plimsworth::RegularExpression::Option option);

signals:
    void patternChanged();
    // Any change of the text, highlights included.
    void textChanged();
    // A change of the characters of the text (typing, pasting), not of highlights alone.
    void charactersChanged();
    void optionsChanged();
    void matchesChanged();

private:
    void storeText(const AttributedText& text);
    void store(ToolRegexEvaluation&& evaluation, const QString& characters);

    QString m_pattern;
    AttributedText m_text;
    QList<Match> m_matches;
    Options m_options = 0;
    bool m_timedOut = false;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
    plimsworth::Debouncer m_debouncer { evaluateDelay };
    std::uint64_t m_latestRun = 0;
};

} // namespace brindlet
