#pragma once

#include "foundation/Debouncer.h"
#include "foundation/RegularExpression.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/framework/NewestOnlyWorker.h"
#include "ui-kit/Color.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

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

// The matches of one run: the engine's ranges of the groups that took part
// (plimsworth::MatchList, 12 bytes a group) and the characters they are in. A match, and a group
// with its colour and text, are made only when asked for (a row of the list when it is drawn), so
// a million matches hold no text and no list of groups each.
class ToolRegexMatches {
public:
    ToolRegexMatches() = default;
    ToolRegexMatches(plimsworth::MatchList list, QString characters);

    qsizetype size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    ToolRegexMatch at(qsizetype index) const;
    ToolRegexMatch first() const { return at(0); }
    ToolRegexMatch last() const { return at(size() - 1); }

    // Every group of every match in order: the rows of the matches list.
    qsizetype groupCount() const { return m_list.rangeCount(); }
    ToolRegexMatch::Group group(qsizetype row) const;
    // The match that group `row` belongs to, and whether the group is that whole match.
    qsizetype matchOfGroup(qsizetype row) const { return m_list.matchOfRange(row); }
    bool startsMatch(qsizetype row) const { return m_list.firstRange(matchOfGroup(row)) == row; }

    // The same ranges over the same characters.
    friend bool operator==(const ToolRegexMatches& a, const ToolRegexMatches& b);

private:
    plimsworth::MatchList m_list;
    QString m_characters;
};

// One run of a pattern over a text, made apart from the model so that it can run on any thread:
// the matches and the highlights they give, or nothing when the pattern does not compile, and
// what ended the run (`end`): the whole text searched, the engine's step limit (no matches), the
// match or group limit (the first matches only), the engine's backtracking memory (the matches
// before the place it ran out) or a cancellation (no matches). Everything the page shows is made
// here, so that taking a run costs the main thread next to nothing, however many matches it found.
struct ToolRegexEvaluation {
    using End = plimsworth::SearchResult::End;
    static constexpr int groupColorCount = 14;
    // The highlight of each group colour: the colour behind the text and a text colour readable
    // on it (ToolRegexMatch::textColor) in the current appearance. Made on the main thread.
    using GroupFormats = std::array<QTextCharFormat, groupColorCount>;
    static GroupFormats groupFormats();

    bool compiled = false;
    End end = End::finished;
    ToolRegexMatches matches;
    QList<QTextLayout::FormatRange> highlights;
    // Whether `matches` and `highlights` equal the matches and the text's runs the run was
    // compared with (ToolRegexManager::evaluate() compares, on the worker, with what the model
    // held when the run started).
    bool sameMatches = false;
    bool sameHighlights = false;

    // Matching stays within `limits`; building the results stops too once `limits.cancelled` is set.
    static ToolRegexEvaluation run(const QString& pattern, plimsworth::RegularExpression::Options options,
        const QString& characters, const plimsworth::SearchLimits& limits,
        const GroupFormats& formats = groupFormats());
};

// The Regex tool's model: the pattern, the text (with the highlights of the last run), the
// matches and the option bits. One shared instance for the life of the process; nothing stored.
//
// Every run (evaluate()) goes to a worker thread, whatever the text's length, and its results are
// stored on the main thread unless a newer run or an edit came meanwhile: an edit of the pattern,
// the characters or the options cancels the run in progress. A run's limits stop runaway
// backtracking, not long texts: the engine may take stepLimit(length) steps, a fixed allowance
// and a share per unit of text that a pattern running in linear time stays well within; a
// pattern that backtracks without end spends them in a moment on a short text. A run stopped by
// that limit keeps no matches; one that finds more than `maximumMatches`, or more groups than
// `maximumGroups`, keeps the first ones. The engine may keep `backtrackingMemory` to backtrack,
// room for a match over a run of many megabytes; a search that needs more keeps the matches before
// it. Whatever stopped a run, `stopMessage()` says what happened. scheduleEvaluate() runs it 0.5 s
// after the last request; the page requests it when it is shown and whenever the pattern, the
// text's characters or the options change (never for a change of highlights alone).
class ToolRegexManager final : public QObject {
    Q_OBJECT
public:
    using Match = ToolRegexMatch;
    using Options = plimsworth::RegularExpression::Options;
    using End = ToolRegexEvaluation::End;

    static constexpr double evaluateDelay = 0.5;
    // The engine's steps allowed a run: baseSteps, and stepsPerUnit per UTF-16 unit of the text.
    static constexpr std::int64_t baseSteps = 50'000'000;
    static constexpr std::int64_t stepsPerUnit = 100;
    static constexpr qsizetype maximumMatches = 1'000'000;
    // The most groups kept (rows of the matches list, whole matches included).
    static constexpr qsizetype maximumGroups = 4'000'000;
    // What the engine may keep to backtrack in one run (a match over a run of about 16 M units).
    static constexpr std::int64_t backtrackingMemory = 256LL * 1024 * 1024;
    static std::int64_t stepLimit(qsizetype length) { return baseSteps + stepsPerUnit * std::int64_t(length); }
    // The limits of a run over `length` units, stopped early once `cancelled` is set.
    static plimsworth::SearchLimits limits(qsizetype length, const std::atomic<bool>* cancelled);

    static ToolRegexManager& shared();

    explicit ToolRegexManager(QObject* parent = nullptr);
    ~ToolRegexManager() override;

    const QString& pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    const AttributedText& text() const { return m_text; }
    void setText(const AttributedText& text);
    // Replaces all the characters (a paste); the highlights go with them.
    void setCharacters(const QString& characters);
    const ToolRegexMatches& matches() const { return m_matches; }
    Options options() const { return m_options; }
    bool contains(plimsworth::RegularExpression::Option option) const { return (m_options & option) != 0; }
    void setOption(plimsworth::RegularExpression::Option option, bool on);
    // What ended the last stored run: anything but `cancelled`.
    End stoppedBy() const { return m_stoppedBy; }
    // What a limit did to the last stored run, for the page; empty when it searched the whole text.
    QString stopMessage() const;
    // Whether a run is under way.
    bool isEvaluating() const { return m_evaluating; }

    // Runs the pattern over the whole text on the worker; stores the matches and the re-highlighted
    // text. A pattern that does not compile changes nothing. The future finishes on the main thread
    // once the results are stored (or dropped for a newer run's or an edit).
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
    void evaluatingChanged(bool evaluating);

private:
    void storeText(const AttributedText& text);
    // What a run was compared with on the worker: the versions of the matches and of the text.
    struct Versions {
        quint64 matches = 0;
        quint64 text = 0;
    };
    // Stores a finished run over `characters`, compared on the worker with `compared`.
    void store(ToolRegexEvaluation&& evaluation, const QString& characters, Versions compared);
    // Replaces the text, letting go of the old one off the main thread.
    void replaceText(AttributedText&& text);
    // Stops the run in progress, if any: its results would be for older input.
    void cancelRun();
    void setEvaluating(bool evaluating);

    QString m_pattern;
    AttributedText m_text;
    ToolRegexMatches m_matches;
    // Whether the text's runs are all the last run's highlights, none of them typed.
    bool m_rangesAreHighlights = false;
    // Counts the changes of m_matches and of m_text.
    Versions m_versions;
    Options m_options = 0;
    End m_stoppedBy = End::finished;
    bool m_evaluating = false;
    plimsworth::Debouncer m_debouncer { evaluateDelay };
    // Set to stop the run in progress; each run has its own.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    NewestOnlyWorker m_worker { QStringLiteral("ToolRegexManager") };
};

} // namespace brindlet
