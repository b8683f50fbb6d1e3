#include "tools/text/ToolRegex.h"
#include "foundation/Scheduler.h"
#include "support/TestSupport.h"
#include "ui-kit/Appearance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>

using namespace brindlet;
using plimsworth::RegularExpression;

namespace {

// The longest a run may take to come back: a runaway pattern spends its allowance of the engine's
// steps in well under a second on an idle machine, many times that on a loaded one.
constexpr int runBound = 120000;

struct GroupRow {
    int match;
    int group;
    qsizetype location;
    qsizetype length;
    QString text;
    QString color;
    bool operator==(const GroupRow&) const = default;
};

void PrintTo(const GroupRow& row, std::ostream* os)
{
    *os << row.match << "/" << row.group << " {" << row.location << ", " << row.length << "} '"
        << row.text.toStdString() << "' " << row.color.toStdString();
}

QList<GroupRow> rows(const ToolRegexManager& manager)
{
    QList<GroupRow> rows;
    for (qsizetype i = 0; i < manager.matches().size(); ++i) {
        const ToolRegexMatch match = manager.matches().at(i);
        for (const ToolRegexMatch::Group& group : match.groups) {
            rows.append({ match.index, group.index, group.range.location, group.range.length, group.text,
                QLatin1Char('#') + group.color.hexString(false) });
        }
    }
    return rows;
}

// The background colour the text shows at `position` ("" when none).
QString backgroundAt(const AttributedText& text, int position)
{
    QString color;
    for (const QTextLayout::FormatRange& range : text.ranges) {
        if (position >= range.start && position < range.start + range.length
            && range.format.hasProperty(QTextFormat::BackgroundBrush)) {
            color = range.format.background().color().name(QColor::HexRgb).toUpper();
        }
    }
    return color;
}

// Runs the pattern on the manager's worker and waits until its results are stored.
void evaluateAndWait(ToolRegexManager& manager)
{
    QFuture<void> run = manager.evaluate();
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.isFinished(); }, runBound));
}

ToolRegexManager& evaluated(ToolRegexManager& manager, const QString& pattern, const QString& text)
{
    manager.setPattern(pattern);
    manager.setCharacters(text);
    evaluateAndWait(manager);
    return manager;
}

} // namespace

TEST(ToolRegex, CatalogueEntry)
{
    const ToolRegex tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Regex"));
    EXPECT_EQ(tool.description(), QStringLiteral("Regular expression"));
    EXPECT_EQ(tool.systemName(), QStringLiteral("character.cursor.ibeam"));
    EXPECT_EQ(tool.groups(), (QList<ToolGroup> { ToolGroup::text(), ToolGroup::utility() }));
    EXPECT_EQ(&tool.manager(), &ToolRegex::Manager::shared());
}

TEST(ToolRegex, GroupsRangesAndColours)
{
    struct Case {
        QString pattern;
        QString text;
        QList<GroupRow> expected;
    };
    const QString first = QStringLiteral("#1ABC9C");
    const QString second = QStringLiteral("#16A085");
    const QList<Case> cases {
        { QStringLiteral("a(b)"), QStringLiteral("xab ab"),
            { { 0, 0, 1, 2, "ab", first }, { 0, 1, 2, 1, "b", second }, { 1, 0, 4, 2, "ab", first },
                { 1, 1, 5, 1, "b", second } } },
        // A group that takes no part is left out, never sliced.
        { QStringLiteral("a(b)?"), QStringLiteral("a"), { { 0, 0, 0, 1, "a", first } } },
        // Nested groups over one range keep a row each.
        { QStringLiteral("((a))"), QStringLiteral("a"),
            { { 0, 0, 0, 1, "a", first }, { 0, 1, 0, 1, "a", second },
                { 0, 2, 0, 1, "a", QStringLiteral("#2ECC71") } } },
        // Ranges count UTF-16 units.
        { QStringLiteral("b"), QStringLiteral("😀b"), { { 0, 0, 2, 1, "b", first } } },
        { QStringLiteral("z"), QStringLiteral("abc"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        ToolRegexManager manager;
        EXPECT_EQ(rows(evaluated(manager, c.pattern, c.text)), c.expected);
    }
}

TEST(ToolRegex, HighlightsShowEachGroupsColourOverTheWholeMatch)
{
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("a(b)"), QStringLiteral("xab ab"));
    const AttributedText& text = manager.text();
    EXPECT_EQ(text.string, QStringLiteral("xab ab"));
    EXPECT_EQ(backgroundAt(text, 0), QString());
    EXPECT_EQ(backgroundAt(text, 1), QStringLiteral("#1ABC9C"));
    EXPECT_EQ(backgroundAt(text, 2), QStringLiteral("#16A085"));
    EXPECT_EQ(backgroundAt(text, 3), QString());
    EXPECT_EQ(backgroundAt(text, 4), QStringLiteral("#1ABC9C"));
    EXPECT_EQ(backgroundAt(text, 5), QStringLiteral("#16A085"));
    EXPECT_EQ(manager.matches().at(1).id(), QStringLiteral("{4, 2}{5, 1}"));
}

TEST(ToolRegex, FifteenGroupsWrapThePalette)
{
    ToolRegexManager manager;
    evaluated(
        manager, QStringLiteral("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)"), QStringLiteral("abcdefghijklmno"));
    ASSERT_EQ(manager.matches().size(), 1);
    const QList<ToolRegexMatch::Group>& groups = manager.matches().first().groups;
    ASSERT_EQ(groups.size(), 16);
    EXPECT_EQ(groups[14].color.hexString(false), QStringLiteral("1ABC9C"));
    EXPECT_EQ(groups[15].color.hexString(false), QStringLiteral("16A085"));
    EXPECT_EQ(groups[13].color, ToolRegexMatch::color(13));
    EXPECT_NE(groups[13].color.hexString(false), QStringLiteral("1ABC9C"));
}

TEST(ToolRegex, APatternThatDoesNotCompileKeepsThePreviousState)
{
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("a(b)"), QStringLiteral("xab ab"));
    const ToolRegexMatches matches = manager.matches();
    const AttributedText text = manager.text();
    QSignalSpy textChanges(&manager, &ToolRegexManager::textChanged);
    QSignalSpy matchChanges(&manager, &ToolRegexManager::matchesChanged);

    manager.setPattern(QStringLiteral("a(b"));
    evaluateAndWait(manager);
    EXPECT_EQ(manager.matches(), matches);
    EXPECT_EQ(manager.text(), text);
    EXPECT_EQ(textChanges.count(), 0);
    EXPECT_EQ(matchChanges.count(), 0);
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::finished);
}

TEST(ToolRegex, NoMatchesClearTheHighlightsOnly)
{
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("b"), QStringLiteral("abc"));
    ASSERT_EQ(backgroundAt(manager.text(), 1), QStringLiteral("#1ABC9C"));
    manager.setPattern(QStringLiteral("z"));
    evaluateAndWait(manager);
    EXPECT_TRUE(manager.matches().isEmpty());
    EXPECT_EQ(manager.text().string, QStringLiteral("abc"));
    EXPECT_EQ(backgroundAt(manager.text(), 1), QString());
}

TEST(ToolRegex, HighlightedTextIsReadableOnEveryGroupColourInBothAppearances)
{
    using plimsworth::Appearance;
    const auto asColor
        = [](const QColor& color) { return plimsworth::Color::fromRgb(color.redF(), color.greenF(), color.blueF()); };
    for (const Appearance::Scheme scheme : { Appearance::Scheme::light, Appearance::Scheme::dark }) {
        SCOPED_TRACE(scheme == Appearance::Scheme::dark ? "dark" : "light");
        Appearance::shared().setForced(scheme);
        ToolRegexManager manager;
        evaluated(
            manager, QStringLiteral("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)"), QStringLiteral("abcdefghijklmn"));
        int highlighted = 0;
        for (const QTextLayout::FormatRange& range : manager.text().ranges) {
            if (!range.format.hasProperty(QTextFormat::BackgroundBrush)) {
                continue;
            }
            ++highlighted;
            const QColor background = range.format.background().color();
            ASSERT_TRUE(range.format.hasProperty(QTextFormat::ForegroundBrush)) << background.name().toStdString();
            const QColor text = range.format.foreground().color();
            EXPECT_GE(asColor(text).contrastRatio(asColor(background)), ToolRegexMatch::minimumTextContrast)
                << text.name().toStdString() << " on " << background.name().toStdString();
        }
        EXPECT_EQ(highlighted, 15); // the whole match and its 14 groups, one colour each
        // The label colour stays wherever it is readable: dark text on the first green in light.
        if (scheme == Appearance::Scheme::light) {
            EXPECT_EQ(ToolRegexMatch::textColor(ToolRegexMatch::color(0)), plimsworth::Color::label().toQColor());
        }

        // The text colour goes with the highlight.
        manager.setPattern(QStringLiteral("z"));
        evaluateAndWait(manager);
        for (const QTextLayout::FormatRange& range : manager.text().ranges) {
            EXPECT_FALSE(range.format.hasProperty(QTextFormat::ForegroundBrush));
        }
    }
    Appearance::shared().setForced(std::nullopt);
}

TEST(ToolRegex, OptionsReachTheExpression)
{
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("A"), QStringLiteral("a"));
    EXPECT_TRUE(manager.matches().isEmpty());
    manager.setOption(RegularExpression::caseInsensitive, true);
    evaluateAndWait(manager);
    EXPECT_EQ(manager.matches().size(), 1);
    EXPECT_EQ(manager.options(), ToolRegexManager::Options(1));

    manager.setOption(RegularExpression::caseInsensitive, false);
    manager.setOption(RegularExpression::ignoreMetacharacters, true);
    evaluated(manager, QStringLiteral("a.c"), QStringLiteral("abc a.c"));
    EXPECT_EQ(rows(manager).value(0).location, 4);
}

TEST(ToolRegex, OnlyARealChangeAsksForANewRun)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolRegexManager manager;
    QSignalSpy characters(&manager, &ToolRegexManager::charactersChanged);
    QSignalSpy text(&manager, &ToolRegexManager::textChanged);
    evaluated(manager, QStringLiteral("b"), QStringLiteral("abc"));
    EXPECT_EQ(characters.count(), 1); // the text set once
    EXPECT_EQ(text.count(), 2); // ... and highlighted once
    evaluateAndWait(manager);
    EXPECT_EQ(characters.count(), 1);
    EXPECT_EQ(text.count(), 2); // the same highlights are no change
}

TEST(ToolRegex, ARunOverTheSameResultsStoresNothingUnlessTheTextsRunsChangedMeanwhile)
{
    using plimsworth::Appearance;
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("(b)"), QStringLiteral("abc"));
    QSignalSpy matches(&manager, &ToolRegexManager::matchesChanged);
    QSignalSpy text(&manager, &ToolRegexManager::textChanged);
    evaluateAndWait(manager);
    EXPECT_EQ(matches.count(), 0);
    EXPECT_EQ(text.count(), 0);

    // The same matches in the other appearance: their highlights take its text colours.
    Appearance::shared().setForced(Appearance::Scheme::dark);
    evaluateAndWait(manager);
    EXPECT_EQ(matches.count(), 0);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(
        manager.text().ranges.last().format.foreground().color(), ToolRegexMatch::textColor(ToolRegexMatch::color(1)));
    Appearance::shared().setForced(std::nullopt);

    // The runs of the text change while a run is under way (the characters stay, so it goes on):
    // its highlights are stored, though they equal those it started from.
    QFuture<void> run = manager.evaluate();
    manager.setText(AttributedText::plain(QStringLiteral("abc")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.isFinished(); }, runBound));
    EXPECT_EQ(backgroundAt(manager.text(), 1), QStringLiteral("#16A085"));
}

TEST(ToolRegex, NoMatchesTakeOffTheHighlightsAndKeepTheTextsOtherRuns)
{
    // Runs the text came with (typed beside highlights, say): a highlight's colours come off,
    // anything else stays, and a run that was nothing but a highlight goes.
    QTextCharFormat highlightAndBold;
    highlightAndBold.setBackground(QColor(Qt::yellow));
    highlightAndBold.setForeground(QColor(Qt::black));
    highlightAndBold.setFontWeight(QFont::Bold);
    QTextCharFormat highlight;
    highlight.setBackground(QColor(Qt::yellow));
    highlight.setForeground(QColor(Qt::black));
    QTextCharFormat coloured;
    coloured.setForeground(QColor(Qt::red));
    ToolRegexManager manager;
    manager.setText({ QStringLiteral("abc"), { { 0, 1, highlightAndBold }, { 1, 1, highlight }, { 2, 1, coloured } } });
    manager.setPattern(QStringLiteral("z"));
    evaluateAndWait(manager);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QList<QTextLayout::FormatRange> expected { { 0, 1, bold }, { 2, 1, coloured } };
    EXPECT_EQ(manager.text().ranges, expected);
}

TEST(ToolRegex, ARunawayPatternIsStoppedByTheStepLimitAndSaysSo)
{
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("b"), QStringLiteral("abc"));
    ASSERT_FALSE(manager.text().ranges.isEmpty());

    evaluated(manager, QStringLiteral("(a+)+$"), QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::stepLimit);
    EXPECT_TRUE(manager.stopMessage().startsWith(QStringLiteral("The pattern backtracked past the limit")));
    EXPECT_TRUE(manager.matches().isEmpty());
    EXPECT_TRUE(manager.text().ranges.isEmpty());

    // The next pattern that finishes clears the state.
    manager.setPattern(QStringLiteral("b$"));
    evaluateAndWait(manager);
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::finished);
    EXPECT_EQ(manager.stopMessage(), QString());
    EXPECT_EQ(manager.matches().size(), 1);
}

TEST(ToolRegex, EveryRunLeavesTheMainThreadWithTheBusyStateMeanwhile)
{
    // A runaway pattern over a few characters: the call returns at once, nothing is stored
    // within it, and the manager says it is working until the results are in.
    ToolRegexManager manager;
    QSignalSpy evaluating(&manager, &ToolRegexManager::evaluatingChanged);
    manager.setPattern(QStringLiteral("(a+)+$"));
    manager.setCharacters(QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    QFuture<void> run = manager.evaluate();
    EXPECT_FALSE(run.isFinished());
    EXPECT_TRUE(manager.isEvaluating());
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::finished);
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.isFinished(); }, runBound));
    EXPECT_FALSE(manager.isEvaluating());
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::stepLimit);
    EXPECT_EQ(evaluating.count(), 2);
}

TEST(ToolRegex, AnEditCancelsTheRunInProgress)
{
    // A runaway over 20 M units may take the engine billions of steps, many seconds of work;
    // a new pattern stops it, and the newer run's results come in soon after.
    ToolRegexManager manager;
    manager.setCharacters(QString(20'000'000, QLatin1Char('a')) + QLatin1Char('b'));
    manager.setPattern(QStringLiteral("(a+)+$"));
    QFuture<void> runaway = manager.evaluate();
    ASSERT_TRUE(manager.isEvaluating());
    manager.setPattern(QStringLiteral("b$"));
    EXPECT_FALSE(manager.isEvaluating());
    evaluateAndWait(manager);
    EXPECT_TRUE(runaway.isFinished());
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::finished);
    ASSERT_EQ(manager.matches().size(), 1);
    EXPECT_EQ(manager.matches().first().groups.first().range, (plimsworth::TextRange { 20'000'000, 1 }));
}

TEST(ToolRegex, TheLimitsLetALinearPatternFinishOverTwentyMegabytes)
{
    // The tool's own limits: every match of a pattern that runs in linear time is found, while
    // the same allowance stops a backtracking pattern over a short text.
    const QString line
        = QStringLiteral("The quick brown fox jumps over the lazy dog; write to some_one@example.com today.\n");
    const QString text = line.repeated(20'000'000 / line.size() + 1);
    const auto expression = plimsworth::RegularExpression::compile(QStringLiteral("(\\w+)@(\\w+)\\.com"));
    ASSERT_TRUE(expression);
    const plimsworth::SearchResult found = expression->matches(text, ToolRegexManager::limits(text.size(), nullptr));
    EXPECT_EQ(found.end, plimsworth::SearchResult::End::finished);
    EXPECT_EQ(found.matches.size(), text.size() / line.size());
    EXPECT_EQ(found.matches.first().range(1), (plimsworth::TextRange { line.indexOf(QLatin1Char('@')) - 8, 8 }));

    const auto runaway = plimsworth::RegularExpression::compile(QStringLiteral("(a+)+$"));
    const QString shortText = QString(40, QLatin1Char('a')) + QLatin1Char('b');
    EXPECT_EQ(runaway->matches(shortText, ToolRegexManager::limits(shortText.size(), nullptr)).end,
        plimsworth::SearchResult::End::stepLimit);
}

TEST(ToolRegex, LongRunsOfTextFindWhatAnotherEngineFinds)
{
    // The counts are Python's `re.finditer` over the same texts. A pattern that remembers where
    // each unit of a long run began (to give it back) needs room for that, not a stop.
    const QString word = QString(1'000'000, QLatin1Char('a'));
    struct Case {
        const char* what;
        QString pattern;
        QString text;
        qsizetype matches;
        ToolRegexManager::End end;
    };
    const QList<Case> cases {
        { "one word of 1,000,001 letters", QStringLiteral("\\w+"), word + QLatin1Char('a'), 1,
            ToolRegexManager::End::finished },
        { "lines, a long word, lines", QStringLiteral("\\w+"),
            QStringLiteral("hello world\n").repeated(1000) + word + QLatin1Char('\n')
                + QStringLiteral("after words\n").repeated(1000),
            4001, ToolRegexManager::End::finished },
        { "a quoted string of 400,000 characters", QStringLiteral("\"(\\\\.|[^\"\\\\])*\""),
            QLatin1Char('"') + QString(399'998, QLatin1Char('x')) + QLatin1Char('"'), 1,
            ToolRegexManager::End::finished },
        { "1,000,000 digits", QStringLiteral("\\d+"), QString(1'000'000, QLatin1Char('7')), 1,
            ToolRegexManager::End::finished },
        { "an alternation repeated 300,000 times", QStringLiteral("(a|b)*c"),
            QStringLiteral("ab").repeated(150'000) + QLatin1Char('c'), 1, ToolRegexManager::End::finished },
        // Python finds 1,000,001; the tool keeps the first 1,000,000 and says so.
        { "30 groups or b over 1,000,001 b", QStringLiteral("(a)").repeated(30) + QStringLiteral("|b"),
            QString(1'000'001, QLatin1Char('b')), ToolRegexManager::maximumMatches, ToolRegexManager::End::matchLimit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRegexManager manager;
        evaluated(manager, c.pattern, c.text);
        EXPECT_EQ(manager.matches().size(), c.matches);
        EXPECT_EQ(manager.stoppedBy(), c.end);
        EXPECT_EQ(manager.stopMessage().isEmpty(), c.end == ToolRegexManager::End::finished);
    }
}

TEST(ToolRegex, APatternThatNeedsMoreThanItsBacktrackingMemorySaysSoAndWhatItKept)
{
    // "(a+)+$" over 20 MB of `a` would take the whole text back one unit at a time.
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("(a+)+$"), QString(20'000'000, QLatin1Char('a')));
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::memoryLimit);
    EXPECT_TRUE(manager.matches().isEmpty());
    EXPECT_EQ(manager.stopMessage(),
        QStringLiteral("The pattern needed more than 256 MB of memory to backtrack, so matching was stopped. Try a "
                       "pattern that backtracks less."));

    // The matches before the place it ran out are kept, and the message says that they are all.
    const QString before = QStringLiteral("hello world ").repeated(1000);
    evaluated(manager, QStringLiteral("\\w+"), before + QString(20'000'000, QLatin1Char('a')) + QStringLiteral(" end"));
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::memoryLimit);
    EXPECT_EQ(manager.matches().size(), 2000);
    EXPECT_EQ(manager.stopMessage(),
        QStringLiteral("The pattern needed more than 256 MB of memory to backtrack, so matching was stopped; only "
                       "the 2,000 matches before that point are listed and highlighted. Try a pattern that "
                       "backtracks less."));
}

TEST(ToolRegex, PastTheGroupLimitTheFirstMatchesAreKeptAndTheMessageSaysSo)
{
    // 1,000,000 matches of five rows each (the match and four groups): the first 800,000 fill
    // the 4,000,000 rows kept.
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("(a)(b)(c)(d)"), QStringLiteral("abcd").repeated(1'000'000));
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::rangeLimit);
    ASSERT_EQ(manager.matches().size(), 800'000);
    EXPECT_EQ(manager.matches().groupCount(), ToolRegexManager::maximumGroups);
    EXPECT_EQ(manager.matches().last().groups.last().range, (plimsworth::TextRange { 4 * 800'000 - 1, 1 }));
    EXPECT_EQ(manager.text().ranges.size(), ToolRegexManager::maximumGroups);
    EXPECT_EQ(manager.stopMessage(),
        QStringLiteral("Matching stopped at the first 800,000 matches, whose groups fill the 4,000,000 rows the list "
                       "keeps; only those are listed and highlighted."));
}

TEST(ToolRegex, PastTheMatchLimitTheFirstMatchesAreKeptAndTheMessageSaysSo)
{
    ToolRegexManager manager;
    evaluated(manager, QStringLiteral("a"), QString(ToolRegexManager::maximumMatches + 10, QLatin1Char('a')));
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::matchLimit);
    EXPECT_EQ(manager.matches().size(), ToolRegexManager::maximumMatches);
    EXPECT_EQ(manager.matches().last().groups.first().range,
        (plimsworth::TextRange { ToolRegexManager::maximumMatches - 1, 1 }));
    EXPECT_EQ(manager.text().ranges.size(), ToolRegexManager::maximumMatches);
    EXPECT_EQ(manager.stopMessage(),
        QStringLiteral("Matching stopped at the first 1,000,000 matches; only those are listed and highlighted."));
}

TEST(ToolRegex, OptionTitlesAndHelp)
{
    struct Row {
        RegularExpression::Option option;
        const char* title;
        const char* help;
    };
    const QList<Row> table {
        { RegularExpression::caseInsensitive, "Case insensitive", "Match letters in the pattern independent of case." },
        { RegularExpression::allowCommentsAndWhitespace, "Allow comments and whitespace",
            "Ignore whitespace and #-prefixed comments in the pattern." },
        { RegularExpression::ignoreMetacharacters, "Ignore meta characters",
            "Treat the entire pattern as a literal string." },
        { RegularExpression::dotMatchesLineSeparators, "Dot matches line separators",
            "Allow . to match any character, including line separators." },
        { RegularExpression::anchorsMatchLines, "Anchor match lines",
            "Allow ^ and $ to match the start and end of lines." },
        { RegularExpression::useUnixLineSeparators, "Unix line separators", "Treat only \\n as a line separator" },
        { RegularExpression::useUnicodeWordBoundaries, "Unicode word boundaries",
            "Use Unicode TR#29 to specify word boundaries" },
    };
    ASSERT_EQ(ToolRegexManager::allOptions().size(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        EXPECT_EQ(ToolRegexManager::allOptions()[i], table[i].option);
        EXPECT_EQ(ToolRegexManager::title(table[i].option), QString::fromUtf8(table[i].title));
        EXPECT_EQ(ToolRegexManager::help(table[i].option), QString::fromUtf8(table[i].help));
    }
    EXPECT_EQ(ToolRegexManager::title(RegularExpression::Option(128)), QString());
}

TEST(ToolRegex, ALongTextsResultsComeBackOnTheMainQueueAndStaleOnesAreDropped)
{
    ToolRegexManager manager;
    const qsizetype count = 64 * 1024;
    const QString text = QStringLiteral("ab").repeated(count);
    manager.setCharacters(text);
    manager.setPattern(QStringLiteral("(a)b"));
    QFuture<void> first = manager.evaluate();
    // Nothing is stored within the call: the results come back on the main queue.
    EXPECT_TRUE(manager.matches().isEmpty());
    // The characters change before the run is back: its results no longer fit and are dropped;
    // the run for the new characters stores its own.
    manager.setCharacters(QStringLiteral("x") + text);
    QFuture<void> second = manager.evaluate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.isFinished() && second.isFinished(); }, runBound));
    ASSERT_EQ(manager.matches().size(), count);
    EXPECT_EQ(manager.matches().first().groups.at(0).range, (plimsworth::TextRange { 1, 2 }));
    EXPECT_EQ(manager.matches().first().groups.at(1).range, (plimsworth::TextRange { 1, 1 }));
    EXPECT_EQ(manager.text().string, QStringLiteral("x") + text);
    EXPECT_EQ(manager.text().ranges.size(), 2 * count);
    // Highlights made off the main thread carry the text colour readable on them, too.
    const QTextCharFormat& whole = manager.text().ranges.first().format;
    EXPECT_EQ(whole.foreground().color(), ToolRegexMatch::textColor(ToolRegexMatch::color(0)));
    EXPECT_EQ(manager.stoppedBy(), ToolRegexManager::End::finished);
}

TEST(ToolRegex, ACancellationStopsEvenTheBuildingOfTheResults)
{
    // A flag already set stops even a run with nothing slow about it; without it the run
    // finishes with every match and highlight.
    const QString text = QStringLiteral("ab ").repeated(5000);
    std::atomic<bool> cancelled { true };
    const ToolRegexEvaluation stopped
        = ToolRegexEvaluation::run(QStringLiteral("(a)b"), 0, text, ToolRegexManager::limits(text.size(), &cancelled));
    EXPECT_TRUE(stopped.compiled);
    EXPECT_EQ(stopped.end, ToolRegexEvaluation::End::cancelled);
    EXPECT_TRUE(stopped.matches.isEmpty());
    EXPECT_TRUE(stopped.highlights.isEmpty());
    cancelled = false;
    const ToolRegexEvaluation finished
        = ToolRegexEvaluation::run(QStringLiteral("(a)b"), 0, text, ToolRegexManager::limits(text.size(), &cancelled));
    EXPECT_EQ(finished.end, ToolRegexEvaluation::End::finished);
    EXPECT_EQ(finished.matches.size(), 5000);
    EXPECT_EQ(finished.highlights.size(), 10000);
    // A pattern that does not compile is no run at all.
    EXPECT_FALSE(ToolRegexEvaluation::run(QStringLiteral("(a"), 0, text, ToolRegexManager::limits(text.size(), nullptr))
                     .compiled);
}
