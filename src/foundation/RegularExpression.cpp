#include "foundation/RegularExpression.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <limits>

namespace plimsworth {

using End = SearchResult::End;
using Deadline = std::chrono::steady_clock::time_point;

// What the callbacks of one search look at: its limits, how many moves along the text are left
// before they are looked at again, and what stopped the search.
struct SearchWatch {
    Deadline deadline = Deadline::max();
    std::int64_t backtrackingMemory = 0; // 0: the engine's default
    std::int64_t maximumReports = 0; // 0: no limit on the engine's steps
    const std::atomic<bool>* cancelled = nullptr;
    int movesUntilCheck = 0;
    End stoppedBy = End::finished;

    bool watches() const { return deadline != Deadline::max() || maximumReports > 0 || cancelled != nullptr; }
    // What ended a search that ICU ended with `status`.
    End endFor(UErrorCode status) const
    {
        if (status == U_REGEX_STOPPED_BY_CALLER || status == U_REGEX_TIME_OUT) {
            return stoppedBy == End::finished ? End::stepLimit : stoppedBy;
        }
        // Matching fails otherwise only for want of memory: its backtracking stack full
        // (U_REGEX_STACK_OVERFLOW) or an allocation refused.
        return U_FAILURE(status) ? End::memoryLimit : End::finished;
    }

    // Whether the search may go on; otherwise `stoppedBy` says why.
    bool mayGoOn()
    {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) {
            stoppedBy = End::cancelled;
        } else if (deadline != Deadline::max() && std::chrono::steady_clock::now() >= deadline) {
            stoppedBy = End::stepLimit;
        }
        return stoppedBy == End::finished;
    }
};

namespace {

const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

std::uint32_t icuFlags(RegularExpression::Options options)
{
    std::uint32_t flags = 0;
    if (options & RegularExpression::caseInsensitive) {
        flags |= UREGEX_CASE_INSENSITIVE;
    }
    if (options & RegularExpression::allowCommentsAndWhitespace) {
        flags |= UREGEX_COMMENTS;
    }
    if (options & RegularExpression::ignoreMetacharacters) {
        flags |= UREGEX_LITERAL;
    }
    if (options & RegularExpression::dotMatchesLineSeparators) {
        flags |= UREGEX_DOTALL;
    }
    if (options & RegularExpression::anchorsMatchLines) {
        flags |= UREGEX_MULTILINE;
    }
    if (options & RegularExpression::useUnixLineSeparators) {
        flags |= UREGEX_UNIX_LINES;
    }
    if (options & RegularExpression::useUnicodeWordBoundaries) {
        flags |= UREGEX_UWORD;
    }
    return flags;
}

struct MatcherDeleter {
    void operator()(URegularExpression* matcher) const { uregex_close(matcher); }
};
using Matcher = std::unique_ptr<URegularExpression, MatcherDeleter>;

// ICU calls this every RegularExpression::stepsPerReport matching steps with the number of
// reports so far in this search; returning false stops the search.
UBool U_CALLCONV withinLimits(const void* context, int32_t reports)
{
    auto* watch = const_cast<SearchWatch*>(static_cast<const SearchWatch*>(context));
    if (watch->maximumReports > 0 && reports > watch->maximumReports) {
        watch->stoppedBy = End::stepLimit;
        return false;
    }
    return watch->mayGoOn();
}

// ICU calls this at every position a find moves along the text: the limits are looked at once
// in many calls, not once per character.
UBool U_CALLCONV findWithinLimits(const void* context, int64_t)
{
    auto* watch = const_cast<SearchWatch*>(static_cast<const SearchWatch*>(context));
    if (--watch->movesUntilCheck > 0) {
        return true;
    }
    watch->movesUntilCheck = 4096;
    return watch->mayGoOn();
}

// Lets `matcher` keep up to `bytes` of backtracking state. ICU counts the limit in 4-byte units
// of a stack of 8-byte entries, so it allows twice the bytes it is given: it is given half.
void setBacktrackingMemory(URegularExpression* matcher, std::int64_t bytes, UErrorCode* status)
{
    if (bytes <= 0) {
        return;
    }
    const std::int64_t given = std::min<std::int64_t>(bytes / 2, std::numeric_limits<int32_t>::max());
    uregex_setStackLimit(matcher, int32_t(std::max<std::int64_t>(given, 1)), status);
}

// The ranges of the groups that took part in the match `matcher` is at, whole match first.
void readRanges(URegularExpression* matcher, int groupCount, QList<MatchList::Range>& ranges)
{
    UErrorCode status = U_ZERO_ERROR;
    ranges.clear();
    for (int group = 0; group <= groupCount; ++group) {
        const int32_t start = uregex_start(matcher, group, &status);
        if (start >= 0) {
            ranges.append({ group, start, uregex_end(matcher, group, &status) - start });
        }
    }
}

// The match `matcher` is at, with a range for every group.
TextMatch textMatch(URegularExpression* matcher, int groupCount)
{
    UErrorCode status = U_ZERO_ERROR;
    TextMatch match;
    match.ranges.reserve(groupCount + 1);
    for (int group = 0; group <= groupCount; ++group) {
        const int32_t start = uregex_start(matcher, group, &status);
        const int32_t end = uregex_end(matcher, group, &status);
        match.ranges.append(start < 0 ? TextRange {} : TextRange { start, end - start });
    }
    return match;
}

} // namespace

TextMatch MatchList::at(qsizetype index) const
{
    TextMatch match;
    match.ranges.resize(m_groupCount + 1);
    const qsizetype end = firstRange(index + 1);
    for (qsizetype i = m_firsts.at(index); i < end; ++i) {
        const Range& range = m_ranges.at(i);
        if (range.group >= 0 && range.group < match.ranges.size()) {
            match.ranges[range.group] = range.textRange();
        }
    }
    return match;
}

qsizetype MatchList::matchOfRange(qsizetype index) const
{
    return qsizetype(std::upper_bound(m_firsts.cbegin(), m_firsts.cend(), index) - m_firsts.cbegin()) - 1;
}

void MatchList::append(const QList<Range>& ranges)
{
    m_firsts.append(m_ranges.size());
    m_ranges.append(ranges);
}

void MatchList::clear()
{
    m_firsts.clear();
    m_ranges.clear();
}

void MatchList::squeeze()
{
    m_firsts.squeeze();
    m_ranges.squeeze();
}

// The compiled pattern. ICU matchers hold matching state, so every search works on a clone.
struct RegularExpression::Compiled {
    QString pattern; // ICU keeps a pointer to the pattern text
    Matcher matcher;
    int groupCount = 0;
};

QString TextMatch::text(const QString& text, qsizetype index) const
{
    const TextRange r = range(index);
    if (!r.isFound() || r.end() > text.size()) {
        return QString();
    }
    return text.mid(r.location, r.length);
}

RegularExpression::RegularExpression(QString pattern, Options options, std::shared_ptr<Compiled> compiled)
    : m_pattern(std::move(pattern))
    , m_options(options)
    , m_compiled(std::move(compiled))
{
}

std::optional<RegularExpression> RegularExpression::compile(const QString& pattern, Options options, QString* error)
{
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = pattern;
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    compiled->matcher.reset(uregex_open(
        utf16(compiled->pattern), int32_t(compiled->pattern.size()), icuFlags(options), &parseError, &status));
    if (U_FAILURE(status) || !compiled->matcher) {
        if (error) {
            *error = QString::fromLatin1(u_errorName(status));
            if (parseError.offset >= 0) {
                *error += QStringLiteral(" at offset %1").arg(parseError.offset);
            }
        }
        return std::nullopt;
    }
    compiled->groupCount = uregex_groupCount(compiled->matcher.get(), &status);
    return RegularExpression(pattern, options, std::move(compiled));
}

int RegularExpression::numberOfCaptureGroups() const
{
    return m_compiled->groupCount;
}

template <typename Visit>
SearchResult::End RegularExpression::scan(const QString& text, Visit&& visit, SearchWatch* watch) const
{
    UErrorCode status = U_ZERO_ERROR;
    Matcher matcher(uregex_clone(m_compiled->matcher.get(), &status));
    if (U_FAILURE(status)) {
        return End::memoryLimit;
    }
    SearchWatch unwatched;
    if (watch == nullptr) {
        watch = &unwatched;
    }
    setBacktrackingMemory(matcher.get(), watch->backtrackingMemory, &status);
    const bool watched = watch->watches();
    if (watched) {
        uregex_setMatchCallback(matcher.get(), withinLimits, watch, &status);
        uregex_setFindProgressCallback(matcher.get(), findWithinLimits, watch, &status);
    }
    uregex_setText(matcher.get(), utf16(text), int32_t(text.size()), &status);
    // ICU's callbacks watch long matches and long stretches without one; a great many quick
    // matches are watched here, every so many of them.
    constexpr int matchesBetweenChecks = 256;
    int untilCheck = matchesBetweenChecks;
    while (U_SUCCESS(status) && uregex_findNext(matcher.get(), &status) && U_SUCCESS(status)) {
        if (!visit(matcher.get())) {
            return End::finished;
        }
        if (watched && --untilCheck == 0) {
            untilCheck = matchesBetweenChecks;
            if (!watch->mayGoOn()) {
                return watch->stoppedBy;
            }
        }
    }
    return watch->endFor(status);
}

QList<TextMatch> RegularExpression::matches(const QString& text) const
{
    QList<TextMatch> found;
    const int groupCount = m_compiled->groupCount;
    scan(text, [&](URegularExpression* matcher) {
        found.append(textMatch(matcher, groupCount));
        return true;
    });
    return found;
}

std::optional<QList<TextMatch>> RegularExpression::matches(
    const QString& text, std::chrono::milliseconds timeLimit) const
{
    return matches(text, std::chrono::steady_clock::now() + timeLimit);
}

std::optional<QList<TextMatch>> RegularExpression::matches(
    const QString& text, std::chrono::steady_clock::time_point deadline) const
{
    QList<TextMatch> found;
    const int groupCount = m_compiled->groupCount;
    SearchWatch watch;
    watch.deadline = deadline;
    const End end = scan(
        text,
        [&](URegularExpression* matcher) {
            found.append(textMatch(matcher, groupCount));
            return true;
        },
        &watch);
    if (end != End::finished) {
        return std::nullopt;
    }
    return found;
}

SearchResult RegularExpression::matches(const QString& text, const SearchLimits& limits) const
{
    const int groupCount = m_compiled->groupCount;
    SearchResult result;
    result.matches = MatchList(groupCount);
    SearchWatch watch;
    watch.maximumReports
        = limits.maximumSteps > 0 ? std::max<std::int64_t>(1, limits.maximumSteps / stepsPerReport) : 0;
    watch.cancelled = limits.cancelled;
    watch.backtrackingMemory = limits.backtrackingMemory;
    QList<MatchList::Range> ranges;
    ranges.reserve(groupCount + 1);
    // One match past a limit tells a text with more matches from one with just as many.
    std::optional<End> full;
    result.end = scan(
        text,
        [&](URegularExpression* matcher) {
            readRanges(matcher, groupCount, ranges);
            if (limits.maximumMatches > 0 && result.matches.size() >= limits.maximumMatches) {
                full = End::matchLimit;
            } else if (limits.maximumRanges > 0 && result.matches.rangeCount() + ranges.size() > limits.maximumRanges) {
                full = End::rangeLimit;
            } else {
                result.matches.append(ranges);
            }
            return !full;
        },
        &watch);
    if (full) {
        result.end = *full;
    } else if (result.end == End::stepLimit || result.end == End::cancelled) {
        result.matches.clear();
    }
    result.matches.squeeze();
    return result;
}

std::optional<TextMatch> RegularExpression::firstMatch(const QString& text) const
{
    std::optional<TextMatch> found;
    const int groupCount = m_compiled->groupCount;
    scan(text, [&](URegularExpression* matcher) {
        found = textMatch(matcher, groupCount);
        return false;
    });
    return found;
}

bool RegularExpression::matchesAtStart(const QString& text) const
{
    UErrorCode status = U_ZERO_ERROR;
    Matcher matcher(uregex_clone(m_compiled->matcher.get(), &status));
    uregex_setText(matcher.get(), utf16(text), int32_t(text.size()), &status);
    const bool matched = uregex_lookingAt(matcher.get(), 0, &status);
    return U_SUCCESS(status) && matched;
}

QStringList Regex::matches(const QString& pattern, const QString& text)
{
    QStringList result;
    const auto expression = RegularExpression::compile(pattern);
    if (!expression) {
        return result;
    }
    for (const TextMatch& match : expression->matches(text)) {
        for (const TextRange& range : match.ranges) {
            if (range.isFound()) {
                result.append(text.mid(range.location, range.length));
            }
        }
    }
    return result;
}

} // namespace plimsworth
