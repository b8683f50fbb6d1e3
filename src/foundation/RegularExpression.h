#pragma once

// Regular expressions in ICU syntax over QString, with ranges in UTF-16 code units (the
// indices QString uses), and the one-call capture extractor `Regex`.
//
//   auto re = RegularExpression::compile(QStringLiteral("(\\d+)-(\\d+)"),
//                                        RegularExpression::caseInsensitive);
//   if (re) {
//       for (const TextMatch& match : re->matches(text)) {
//           TextRange whole = match.range(0);          // location/length in UTF-16 units
//           if (match.range(2).isFound()) { QString second = match.text(text, 2); }
//       }
//   }
//   QStringList parts = Regex::matches(QStringLiteral("(\\d+)-(\\d+)"), QStringLiteral("10-20 and 3-4"));
//   // {"10-20", "10", "20", "3-4", "3", "4"}
//
// The option bits have the raw values the Regex tool shows (1, 2, 4, ... 64). A compiled
// expression is immutable; matching may run on several threads at once.

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>

struct URegularExpression;

namespace plimsworth {

struct SearchWatch;

// A range of UTF-16 code units. A capture group that took no part in a match has
// location notFound and length 0.
struct TextRange {
    static constexpr qsizetype notFound = -1;

    qsizetype location = notFound;
    qsizetype length = 0;

    bool isFound() const { return location != notFound; }
    qsizetype end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One match: range 0 is the whole match, range k the k-th capture group.
class TextMatch {
public:
    QList<TextRange> ranges;

    qsizetype numberOfRanges() const { return ranges.size(); }
    TextRange range(qsizetype index) const
    {
        return index >= 0 && index < ranges.size() ? ranges[index] : TextRange {};
    }
    // The text of range `index` in the searched `text`; a null string when the group took no part.
    QString text(const QString& text, qsizetype index) const;
};

// The matches of a search, kept compactly: for each match only the ranges of the groups that took
// part (whole match first, then the capture groups in number order), 12 bytes each. A million
// matches of a pattern with thirty groups take a few megabytes here, where a list of TextMatch
// would hold every group of every match. A match is made as a TextMatch only when asked for.
class MatchList {
public:
    // The range of one group that took part in a match.
    struct Range {
        qint32 group = 0; // 0: the whole match
        qint32 location = 0;
        qint32 length = 0;

        TextRange textRange() const { return { location, length }; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    MatchList() = default;
    explicit MatchList(int groupCount)
        : m_groupCount(groupCount)
    {
    }

    // The number of capture groups of the expression.
    int groupCount() const { return m_groupCount; }
    qsizetype size() const { return m_firsts.size(); }
    bool isEmpty() const { return m_firsts.isEmpty(); }
    // Match `index` with a range for every group (notFound where it took no part).
    TextMatch at(qsizetype index) const;
    TextMatch first() const { return at(0); }
    TextMatch last() const { return at(size() - 1); }

    // The ranges of every match, one after the other.
    qsizetype rangeCount() const { return m_ranges.size(); }
    const Range& rangeAt(qsizetype index) const { return m_ranges.at(index); }
    // Match `match` holds the ranges from firstRange(match) up to firstRange(match + 1).
    qsizetype firstRange(qsizetype match) const { return match < size() ? m_firsts.at(match) : m_ranges.size(); }
    // The match that range `index` belongs to.
    qsizetype matchOfRange(qsizetype index) const;

    // Adds a match from its ranges (any order of groups is kept as given).
    void append(const QList<Range>& ranges);
    void clear();
    // Lets go of the memory kept for further matches.
    void squeeze();

    friend bool operator==(const MatchList&, const MatchList&) = default;

    // Iterates the matches as TextMatch values.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TextMatch;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TextMatch;

        const_iterator() = default;
        const_iterator(const MatchList* list, qsizetype index)
            : m_list(list)
            , m_index(index)
        {
        }
        TextMatch operator*() const { return m_list->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const MatchList* m_list = nullptr;
        qsizetype m_index = 0;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    int m_groupCount = 0;
    QList<qsizetype> m_firsts; // the first range of each match
    QList<Range> m_ranges;
};

// How far one search may go. The engine's work is counted in its own matching steps: a pattern
// that backtracks without end spends them quickly whatever the text, a long text only in
// proportion to its length, so a limit that grows with the text stops the one and not the other.
// The memory the engine keeps to backtrack grows with the length of what one match may still take
// back (a `\w+` over a long word, a quoted string of many characters): `backtrackingMemory` is
// room for that over texts of many megabytes, and stops a pattern that needs more.
struct SearchLimits {
    std::int64_t maximumSteps = 0; // 0: no limit
    qsizetype maximumMatches = 0; // 0: no limit
    // The most ranges of groups that took part (whole matches included) kept in all; 0: no limit.
    qsizetype maximumRanges = 0;
    // The most memory, in bytes, the engine may use to backtrack; 0: its own default (8 MB).
    std::int64_t backtrackingMemory = 0;
    // Set from any thread to stop the search soon after.
    const std::atomic<bool>* cancelled = nullptr;
};

// The matches of a limited search, and what ended it.
struct SearchResult {
    enum class End {
        finished, // the whole text was searched
        stepLimit, // the engine ran out of steps; `matches` is empty
        matchLimit, // `matches` holds the first maximumMatches matches
        rangeLimit, // `matches` holds the first matches, as many as maximumRanges ranges take
        memoryLimit, // the engine ran out of backtracking memory; `matches` holds the matches before
        cancelled, // `matches` is empty
    };
    MatchList matches;
    End end = End::finished;
};

class RegularExpression {
public:
    enum Option : std::uint32_t {
        caseInsensitive = 1,
        allowCommentsAndWhitespace = 2,
        ignoreMetacharacters = 4,
        dotMatchesLineSeparators = 8,
        anchorsMatchLines = 16,
        useUnixLineSeparators = 32,
        useUnicodeWordBoundaries = 64,
    };
    using Options = std::uint32_t; // a bitwise OR of Option values

    // Compiles `pattern`; std::nullopt when it is not a valid expression (the reason, with its
    // UTF-16 offset when known, goes to `error` when given). Unknown option bits are ignored.
    static std::optional<RegularExpression> compile(
        const QString& pattern, Options options = 0, QString* error = nullptr);

    const QString& pattern() const { return m_pattern; }
    Options options() const { return m_options; }
    int numberOfCaptureGroups() const;

    // Every match in the whole text, in text order. Empty matches are reported too, and the
    // search moves on past them. A search that runs out of the engine's default backtracking
    // memory (8 MB) ends there; a limited search (SearchLimits) says so.
    QList<TextMatch> matches(const QString& text) const;
    // The same, unless finding them takes longer than `timeLimit` of wall-clock time (a runaway
    // pattern such as "(a+)+$"): then the search is stopped and the result is std::nullopt.
    std::optional<QList<TextMatch>> matches(const QString& text, std::chrono::milliseconds timeLimit) const;
    // The same, stopped at `deadline`.
    std::optional<QList<TextMatch>> matches(const QString& text, std::chrono::steady_clock::time_point deadline) const;
    // Every match in the whole text within `limits`; see SearchResult::End.
    SearchResult matches(const QString& text, const SearchLimits& limits) const;
    // The engine counts its work in steps and reports it every so many.
    static constexpr std::int64_t stepsPerReport = 10000;
    std::optional<TextMatch> firstMatch(const QString& text) const;
    // Whether the expression matches at the very start of the text (not necessarily to its end).
    bool matchesAtStart(const QString& text) const;

private:
    struct Compiled;
    RegularExpression(QString pattern, Options options, std::shared_ptr<Compiled> compiled);
    // Calls `visit` with the matcher at each match until it returns false; what ended the search.
    // A search without `watch` is stopped only by `visit` or by running out of backtracking memory.
    template <typename Visit>
    SearchResult::End scan(const QString& text, Visit&& visit, SearchWatch* watch = nullptr) const;

    QString m_pattern;
    Options m_options = 0;
    std::shared_ptr<Compiled> m_compiled;
};

// Captures of an expression in one call.
class Regex {
public:
    // For every match in text order: the whole match, then each capture group that took part,
    // as one flat list. A pattern that does not compile, or no match, gives an empty list.
    static QStringList matches(const QString& pattern, const QString& text);
};

} // namespace plimsworth
