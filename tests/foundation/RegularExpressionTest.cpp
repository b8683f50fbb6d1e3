/*
 * Checks regular expression search over UTF-16 text, and the loading state type ResourceState. A
 * pattern is first compiled, which gives an empty optional on failure; the compiled expression
 * then searches a text and yields matches whose range 0 is the whole match and whose later ranges
 * are its groups. Regex::matches does both steps and returns plain strings. Searches may carry a
 * deadline, a duration or a set of limits, and the tests fix what each returns when it is cut
 * short.
 */
#include "foundation/RegularExpression.h"
#include "foundation/ResourceState.h"

#include <gtest/gtest.h>

using plimsworth::Regex;
using plimsworth::RegularExpression;
using plimsworth::ResourceState;
using plimsworth::SearchLimits;
using plimsworth::SearchResult;
using plimsworth::TextMatch;
using plimsworth::TextRange;

TEST(Regex, FlatListOfMatchesAndParticipatingGroups)
{
    const struct {
        const char16_t* pattern;
        const char16_t* text;
        // For each match the whole text comes first, then its groups: "10-20" is followed by "10"
        // and "20". A group without a part adds no entry, so the list has no fixed number of
        // entries per match.
        QStringList expected;
    } cases[] = {
        { u"(\\d+)-(\\d+)", u"10-20 and 3-4", { "10-20", "10", "20", "3-4", "3", "4" } },
        { u"a(b)?", u"a ab", { "a", "ab", "b" } }, // the first match's group took no part
        { u"[unclosed", u"[unclosed", {} },
        { u"(", u"(", {} },
        { u"x+", u"abc", {} },
        { u"x", u"", {} },
        // Astral characters count as two UTF-16 units; the slices still fall on whole characters.
        { u"\\d+", u"😀12😀345", { "12", "345" } },
        { u"(.)😀(.)", u"a😀b", { "a😀b", "a", "b" } },
        { u"\\w+", u"😀 héllo wörld", { "héllo", "wörld" } },
    };
    for (const auto& c : cases) {
        // Patterns that do not compile give an empty list here, the same as patterns that match
        // nothing.
        EXPECT_EQ(Regex::matches(QString::fromUtf16(c.pattern), QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(RegularExpression, RangesAreUtf16AndMissingGroupsAreNotFound)
{
    const auto re = RegularExpression::compile(QStringLiteral("(x)|(😀)"));
    ASSERT_TRUE(re);
    EXPECT_EQ(re->numberOfCaptureGroups(), 2);
    // The text is five units long: the first emoji takes 0 and 1, the x is at 2, and the second
    // emoji takes 3 and 4.
    const QString text = QStringLiteral("😀x😀");
    const QList<TextMatch> found = re->matches(text);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].range(0), (TextRange { 0, 2 }));
    // Only one side of the alternation can match at a time, so the group of the other side exists
    // but has no range.
    EXPECT_FALSE(found[0].range(1).isFound());
    EXPECT_EQ(found[0].range(2), (TextRange { 0, 2 }));
    EXPECT_EQ(found[1].range(1), (TextRange { 2, 1 }));
    EXPECT_EQ(found[1].text(text, 1), QStringLiteral("x"));
    // The text of a group that took no part is a null string, which isNull checks more strictly
    // than isEmpty would.
    EXPECT_TRUE(found[1].text(text, 2).isNull());
    EXPECT_EQ(found[2].range(0), (TextRange { 3, 2 }));
    // The count is the whole match plus both groups, whether or not each group took part.
    EXPECT_EQ(found[2].numberOfRanges(), 3);
    EXPECT_FALSE(found[2].range(7).isFound()); // out of range: not found, no crash
}

TEST(RegularExpression, EmptyMatchesAdvance)
{
    const auto re = RegularExpression::compile(QStringLiteral("x*"));
    ASSERT_TRUE(re);
    const QList<TextMatch> found = re->matches(QStringLiteral("axxb"));
    QList<TextRange> ranges;
    for (const auto& m : found) {
        ranges.append(m.range(0));
    }
    // At 0 the pattern matches nothing and the search must step on by itself, or it would stay
    // there. It then takes "xx" at 1, an empty match before the b at 3 and one more at the end of
    // the text, 4.
    EXPECT_EQ(ranges, (QList<TextRange> { { 0, 0 }, { 1, 2 }, { 3, 0 }, { 4, 0 } }));
}

TEST(RegularExpression, OptionBits)
{
    // Most rows come in pairs, the same pattern and text with and without an option. Without
    // anchorsMatchLines, ^ and $ hold only at the ends of the text, and \w cannot cross the line
    // break, so "one\ntwo" gives 0; with it each line gives a match. A carriage return also ends a
    // line until useUnixLineSeparators leaves only \n. Plain word boundaries split "can't" at the
    // apostrophe, so "can" matches; the Unicode rules keep it as one word.
    const struct {
        const char16_t* pattern;
        RegularExpression::Options options;
        const char16_t* text;
        int expectedMatches;
    } cases[] = {
        { u"abc", 0, u"ABC abc", 1 }, { u"abc", RegularExpression::caseInsensitive, u"ABC abc", 2 },
        { u"a b # comment", 0, u"ab", 0 },
        { u"a b # comment", RegularExpression::allowCommentsAndWhitespace, u"ab", 1 }, { u"a.c", 0, u"abc a.c", 2 },
        { u"a.c", RegularExpression::ignoreMetacharacters, u"abc a.c", 1 },
        { u"A.C", RegularExpression::ignoreMetacharacters | RegularExpression::caseInsensitive, u"abc a.c", 1 },
        { u"a.b", 0, u"a\nb", 0 }, { u"a.b", RegularExpression::dotMatchesLineSeparators, u"a\nb", 1 },
        { u"^\\w+$", 0, u"one\ntwo", 0 }, { u"^\\w+$", RegularExpression::anchorsMatchLines, u"one\ntwo", 2 },
        { u"^\\w+$", RegularExpression::anchorsMatchLines, u"one\rtwo", 2 },
        { u"^\\w+$", RegularExpression::anchorsMatchLines | RegularExpression::useUnixLineSeparators, u"one\rtwo", 0 },
        { u"\\bcan\\b", 0, u"can't", 1 }, { u"\\bcan\\b", RegularExpression::useUnicodeWordBoundaries, u"can't", 0 },
        { u"x", 0x8000, u"x", 1 }, // unknown bits are ignored
    };
    for (const auto& c : cases) {
        const auto re = RegularExpression::compile(QString::fromUtf16(c.pattern), c.options);
        // The next check dereferences re, so a pattern that fails to compile has to end the test
        // here.
        ASSERT_TRUE(re) << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(re->matches(QString::fromUtf16(c.text)).size(), c.expectedMatches)
            << QString::fromUtf16(c.pattern).toStdString() << " options " << c.options;
    }
}

TEST(RegularExpression, CompileErrorsAreReported)
{
    QString error;
    EXPECT_FALSE(RegularExpression::compile(QStringLiteral("a(b"), 0, &error));
    EXPECT_FALSE(error.isEmpty());
    // The error argument may be left out when only success or failure matters.
    EXPECT_FALSE(RegularExpression::compile(QStringLiteral("*")));
    // ICU refuses the empty pattern, so it matches nothing rather than everywhere.
    EXPECT_FALSE(RegularExpression::compile(QString()));
    EXPECT_TRUE(Regex::matches(QString(), QStringLiteral("ab")).isEmpty());
}

TEST(RegularExpression, FirstMatchAndMatchAtStart)
{
    const auto re = RegularExpression::compile(QStringLiteral("\\d+"));
    ASSERT_TRUE(re);
    // The range counts from the start of the text: "12" begins at unit 3.
    EXPECT_EQ(re->firstMatch(QStringLiteral("ab 12 34"))->range(0), (TextRange { 3, 2 }));
    EXPECT_FALSE(re->firstMatch(QStringLiteral("none")));
    EXPECT_TRUE(re->matchesAtStart(QStringLiteral("12ab")));
    // Digits later in the text do not count; the match has to begin at unit 0.
    EXPECT_FALSE(re->matchesAtStart(QStringLiteral("ab12")));
}

TEST(ResourceState, BeginLoadingOnlyFromNotStarted)
{
    using State = ResourceState<int>;
    State state;
    EXPECT_TRUE(state.isNotStarted());
    state.beginLoading();
    EXPECT_TRUE(state.isLoading());
    // A second call while loading changes nothing, so callers may repeat it.
    state.beginLoading();
    EXPECT_TRUE(state.isLoading());

    // Loading again must not discard a result: the 7 is still there after beginLoading, and the
    // state does not return to loading.
    State loaded = State::success(7);
    loaded.beginLoading();
    // value() and error() return pointers that are null when the state holds no such thing, so
    // they are checked before being dereferenced.
    ASSERT_NE(loaded.value(), nullptr);
    EXPECT_EQ(*loaded.value(), 7);
    EXPECT_EQ(loaded.error(), nullptr);
    EXPECT_FALSE(loaded.isLoading());

    State failed = State::failure(QStringLiteral("offline"));
    failed.beginLoading();
    ASSERT_NE(failed.error(), nullptr);
    EXPECT_EQ(*failed.error(), QStringLiteral("offline"));
    EXPECT_EQ(failed.value(), nullptr);
    EXPECT_FALSE(failed.isNotStarted());
    // beginLoading leaves a failure untouched, so it still equals a new one with the same message.
    EXPECT_EQ(failed, State::failure(QStringLiteral("offline")));
}

// "(a+)+$" over 40 letters and a "b" backtracks through 2^40 ways to split the letters: hours of
// work unless the limit stops it. How soon after its limit it stops is the benchmark's figure (the
// Regex tool's runaway row); here a deadline already past ends it at the engine's first report,
// and a limit of 100 ms within a bound that only a search left to run reaches.
TEST(RegularExpression, ATimeLimitStopsARunawaySearch)
{
    const auto expression = RegularExpression::compile(QStringLiteral("(a+)+$"));
    ASSERT_TRUE(expression);
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('b');
    // This overload takes a point in time, the next one a duration. When time runs out both give
    // an empty optional, not a partial list.
    EXPECT_FALSE(expression->matches(text, std::chrono::steady_clock::now()).has_value());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(expression->matches(text, std::chrono::milliseconds(100)).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));

    // Within the limit the result is the plain search's.
    const auto quick = RegularExpression::compile(QStringLiteral("a(b)?"));
    const auto limited = quick->matches(QStringLiteral("ab a"), std::chrono::milliseconds(1000));
    ASSERT_TRUE(limited.has_value());
    EXPECT_EQ(limited->size(), 2);
    // The second match is the lone "a" at unit 3. Its group has no part, and such a range equals a
    // default TextRange.
    EXPECT_EQ(limited->at(1).range(1), TextRange {});
}

TEST(RegularExpression, LimitedSearchesSayWhatEndedThem)
{
    using End = SearchResult::End;
    // The flag is already set when the search begins. The limits hold only its address, so it must
    // outlive the search.
    std::atomic<bool> cancelled { true };
    const QString runawayText = QString(40, QLatin1Char('a')) + QLatin1Char('b');
    // Holds four words: "ab", "cd", a million letters and "ef". The memory cases below differ in
    // whether the search gets past the third.
    const QString longWord = QStringLiteral("ab cd ") + QString(1'000'000, QLatin1Char('x')) + QStringLiteral(" ef");
    struct Case {
        const char* what;
        QString pattern;
        QString text;
        SearchLimits limits;
        End end;
        qsizetype matches;
    };
    // Each row gives the reason a search ended and how many matches it kept. Reaching a limit
    // exactly is not exceeding it: two matches allowed in "aa" ends as finished, while "aaaa" has
    // a further match and ends as matchLimit. Ranges are counted the same way: "(a)" uses 2 + 2 =
    // 4 of 5 and has no room for a third match, while "(b)|a" uses one range for each of its five
    // matches and just fits.
    const QList<Case> cases {
        { "no limits", QStringLiteral("a"), QStringLiteral("aaa"), {}, End::finished, 3 },
        { "backtracking past the steps", QStringLiteral("(a+)+$"), runawayText, { .maximumSteps = 1'000'000 },
            End::stepLimit, 0 },
        { "a linear search within them", QStringLiteral("(a+)$"), runawayText + QStringLiteral(" aa"),
            { .maximumSteps = 1'000'000 }, End::finished, 1 },
        { "the first matches only", QStringLiteral("a"), QStringLiteral("aaaa"), { .maximumMatches = 2 },
            End::matchLimit, 2 },
        { "exactly as many as allowed", QStringLiteral("a"), QStringLiteral("aa"), { .maximumMatches = 2 },
            End::finished, 2 },
        { "cancelled", QStringLiteral("a"), QStringLiteral("a").repeated(100000), { .cancelled = &cancelled },
            End::cancelled, 0 },
        // Two ranges a match: a third match would make six.
        { "the first matches whose groups fit", QStringLiteral("(a)"), QStringLiteral("aaaa"), { .maximumRanges = 5 },
            End::rangeLimit, 2 },
        { "groups that took no part take no room", QStringLiteral("(b)|a"), QStringLiteral("aaaaa"),
            { .maximumRanges = 5 }, End::finished, 5 },
        // A match that may give back each unit of a long word keeps a place per unit: the matches
        // before the word are kept and the search says why it went no further.
        { "out of backtracking memory", QStringLiteral("\\w+"), longWord, { .backtrackingMemory = 1024 * 1024 },
            End::memoryLimit, 2 },
        { "with room to backtrack", QStringLiteral("\\w+"), longWord, { .backtrackingMemory = 64 * 1024 * 1024 },
            End::finished, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto expression = RegularExpression::compile(c.pattern);
        ASSERT_TRUE(expression);
        const SearchResult result = expression->matches(c.text, c.limits);
        // Unlike the searches limited by time alone, this one returns the matches found so far
        // together with the reason it ended.
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.matches.size(), c.matches);
    }
}

TEST(MatchList, KeepsTheGroupsThatTookPartAndMakesMatchesOnRequest)
{
    // On "yxy" match 0 is "y" at 0, without group 1, and match 1 is "xy" at 1, with both groups.
    const auto expression = RegularExpression::compile(QStringLiteral("(x)?(y)"));
    ASSERT_TRUE(expression);
    const SearchResult result = expression->matches(QStringLiteral("yxy"), SearchLimits {});
    const plimsworth::MatchList& list = result.matches;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.groupCount(), 2);
    // Match 0: the whole and group 2; match 1: the whole and both groups.
    EXPECT_EQ(list.rangeCount(), 5);
    // Ranges of all matches lie in one row, so match 1 starts at index 2, after the two ranges of
    // match 0.
    EXPECT_EQ(list.firstRange(1), 2);
    // The index one past the last match gives the total, so the ranges of match i run from
    // firstRange(i) up to firstRange(i + 1).
    EXPECT_EQ(list.firstRange(2), 5);
    QList<qsizetype> matchOfEachRange;
    for (qsizetype i = 0; i < list.rangeCount(); ++i) {
        matchOfEachRange.append(list.matchOfRange(i));
    }
    EXPECT_EQ(matchOfEachRange, (QList<qsizetype> { 0, 0, 1, 1, 1 }));
    // The entry names its group, then its start and length: group 2 of match 0, at 0, one unit
    // long. The group number is needed because absent groups leave no gap.
    EXPECT_EQ(list.rangeAt(1), (plimsworth::MatchList::Range { 2, 0, 1 }));
    // As TextMatch, as the unlimited search gives them.
    const QList<TextMatch> unlimited = expression->matches(QStringLiteral("yxy"));
    QList<TextMatch> made;
    for (const TextMatch& match : list) {
        made.append(match);
    }
    ASSERT_EQ(made.size(), unlimited.size());
    for (qsizetype i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].ranges, unlimited[i].ranges);
    }
    // Absent groups take no room in the list, yet a match made from it answers for them as not
    // found.
    EXPECT_FALSE(list.first().range(1).isFound());
    EXPECT_EQ(list.last().range(1), (TextRange { 1, 1 }));
}
