/*
 * Checks how marks such as {{name:text}} are found in a text, highlighted, replaced by values and
 * turned into dates. The highlight, fill and date tests take their matches from
 * Placeholder::matches, so they rest on the finder tests that come first. A match carries two
 * ranges: nsRange counts UTF-16 units, as QString does, while range counts positions, where 😀 is
 * one position but two units. Both are checked because they drift apart as soon as such a
 * character stands before a mark.
 */
#include "editing/Placeholder.h"
#include "ui-kit/Color.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

using brindlet::Placeholder;
using Tag = Placeholder::Tag;

namespace {

// What one found mark must report. The string is the whole mark, with its braces and any parameter
// list.
struct Expected {
    QString name;
    Tag tag;
    QString string;
};

struct MatchCase {
    const char* text;
    // In text order. An empty list means that nothing in the text may match.
    QList<Expected> expected;
};

} // namespace

TEST(PlaceholderTest, FindsMarksAsTheSyntaxDefines)
{
    // Tags are case-sensitive: {{x:Text}} is still a match, but with Tag::unknown. A parameter
    // list may hold braces, colons, commas and line breaks, but no inner parentheses, so
    // {{d:date(a:(b))}} gives no match. A mark inside a parameter list belongs to the outer mark
    // and is not reported on its own. In {{{a:text}}} the match starts at the second brace.
    const QList<MatchCase> cases {
        { "Hello {{name:text}}, today is {{day:date}}.",
            { { "name", Tag::text, "{{name:text}}" }, { "day", Tag::date, "{{day:date}}" } } },
        { "{{x:Text}} or {{x:number}} or {{x:unknown}}",
            { { "x", Tag::unknown, "{{x:Text}}" }, { "x", Tag::unknown, "{{x:number}}" },
                { "x", Tag::unknown, "{{x:unknown}}" } } },
        { "{{d:date(dateFormat:yyyy)}}", { { "d", Tag::date, "{{d:date(dateFormat:yyyy)}}" } } },
        { "{{d:date(dateFormat:HH:mm, x y)}}", { { "d", Tag::date, "{{d:date(dateFormat:HH:mm, x y)}}" } } },
        { "{{a:b({{c:d}})}}", { { "a", Tag::unknown, "{{a:b({{c:d}})}}" } } },
        { "{{d:date(a:(b))}}", {} },
        { "{{名前:text}}", { { "名前", Tag::text, "{{名前:text}}" } } },
        { "{{snake_case1:text}}", { { "snake_case1", Tag::text, "{{snake_case1:text}}" } } },
        { "plain text without braces", {} },
        { "", {} },
        // Text that only resembles a mark.
        { "{{name}} {{ name:text }} {{name:text()}} {name:text} {{a:b(c)d}} {{a b:text}}", {} },
        { "{{{a:text}}}", { { "a", Tag::text, "{{a:text}}" } } },
        { "{{p:text(line\nbreak {x})}}", { { "p", Tag::text, "{{p:text(line\nbreak {x})}}" } } },
    };
    for (const MatchCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QList<Placeholder::Match> found = Placeholder::matches(text);
        // Stops the test here when the counts differ, because the loop below indexes both lists
        // with the same i.
        ASSERT_EQ(found.size(), c.expected.size()) << c.text;
        for (qsizetype i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].detail.name, c.expected[i].name) << c.text;
            EXPECT_EQ(found[i].detail.tag, c.expected[i].tag) << c.text;
            EXPECT_EQ(found[i].string, c.expected[i].string) << c.text;
            // QString::mid counts in UTF-16 units, so nsRange must cut exactly the mark out of the
            // text without any conversion.
            EXPECT_EQ(text.mid(found[i].nsRange.location, found[i].nsRange.length), found[i].string) << c.text;
        }
    }
}

// The finder reads the text in one pass; it must find exactly what the finder pattern finds.
TEST(PlaceholderTest, FinderAgreesWithTheFinderPattern)
{
    // The pattern is the reference here: the ranges of its whole matches, group 0, are what the
    // hand-written finder has to reproduce in the same order.
    const auto finder = plimsworth::RegularExpression::compile(Placeholder::finderPattern);
    ASSERT_TRUE(finder);
    const auto same = [&](const QString& text) {
        QList<plimsworth::TextRange> expected;
        for (const plimsworth::TextMatch& match : finder->matches(text))
            expected.append(match.range(0));
        QList<plimsworth::TextRange> found;
        for (const Placeholder::Match& match : Placeholder::matches(text))
            found.append(match.nsRange);
        return found == expected;
    };

    // Word characters are the pattern's \w, in every plane (a sample of the astral ones).
    const auto wordCheck = [&](char32_t scalar) {
        const QString character = QString::fromUcs4(&scalar, 1);
        // Puts the character once where a name stands and once where a tag stands. For "a" the
        // text is "{{a:t}} {{n:a}}" with two matches; for "-" neither part matches.
        const QString text
            = QStringLiteral("{{") + character + QStringLiteral(":t}} {{n:") + character + QStringLiteral("}}");
        return same(text);
    };
    for (char32_t scalar = 1; scalar < 0x10000; ++scalar) {
        // Surrogates are halves of a pair and not characters of their own, so they are left out
        // here. A lone one still occurs among the random pieces below.
        if (!QChar::isSurrogate(scalar))
            ASSERT_TRUE(wordCheck(scalar)) << std::hex << unsigned(scalar);
    }
    // A step of 61 tries about 17,000 of the 1,048,576 code points above the basic plane, which
    // keeps the test short.
    for (char32_t scalar = 0x10000; scalar < 0x110000; scalar += 61)
        ASSERT_TRUE(wordCheck(scalar)) << std::hex << unsigned(scalar);

    // Random texts over the characters that matter to the syntax.
    const QList<QString> pieces { "{{", "{", "}}", "}", "(", ")", ":", "a", "text", "_", " ", "\n", "é", "😀",
        QString(QChar(0xD800)), "{{a:text}}", "{{d:date(", "1" };
    // The fixed seed makes each run build the same 20,000 texts, so a failure can be repeated. The
    // quint32 arithmetic wraps at 2^32 by design.
    quint32 seed = 12345;
    const auto next = [&] { return seed = seed * 1664525U + 1013904223U; };
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Gives 0 to 23 pieces, so the empty text is tried as well.
        const int length = int(next() % 24);
        // The shift drops the lowest bits, which repeat after few steps in a generator of this
        // kind and would make the choice of pieces too regular.
        for (int i = 0; i < length; ++i)
            text += pieces[int((next() >> 8) % pieces.size())];
        ASSERT_TRUE(same(text)) << text.toStdString();
    }
}

// Marks whose parameter list never closes made the finder read the rest of the text again
// from every "{{": hours for this text. Now it is one pass.
TEST(PlaceholderTest, UnclosedParameterListsAreReadInOnePass)
{
    QString text;
    for (int i = 0; i < 300000; ++i)
        text += QStringLiteral("{{a:b(");
    text += QStringLiteral("{{z:text}}");
    const QList<Placeholder::Match> found = Placeholder::matches(text);
    ASSERT_EQ(found.size(), 1);
    // Each "{{a:b(" is 6 characters long, so the only complete mark starts at 1,800,000. None of
    // the unclosed openings before it may swallow it.
    EXPECT_EQ(found[0].range.lowerBound, 300000 * 6);
    EXPECT_EQ(found[0].detail.name, QStringLiteral("z"));

    // Many marks after characters outside the basic plane: positions counted on, not again.
    QString astral;
    for (int i = 0; i < 100000; ++i)
        astral += QStringLiteral("😀{{n:text}}");
    const QList<Placeholder::Match> marks = Placeholder::matches(astral);
    ASSERT_EQ(marks.size(), 100000);
    // One repeat is 11 positions or 12 UTF-16 units. The last mark therefore starts one position,
    // or two units, after the 99,999 repeats before it, and is 10 long in both counts.
    EXPECT_EQ(marks.last().range, (Placeholder::PositionRange { 99999 * 11 + 1, 100000 * 11 }));
    EXPECT_EQ(marks.last().nsRange, (plimsworth::TextRange { 99999 * 12 + 2, 10 }));
}

TEST(PlaceholderTest, EqualMarksAtDifferentPlacesAreDifferentMatches)
{
    const QList<Placeholder::Match> found = Placeholder::matches(QStringLiteral("{{a:text}} and {{a:text}}"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].string, found[1].string);
    EXPECT_EQ(found[0].detail, found[1].detail);
    // Equality takes in the place as well as the content. Without that, fill could not give two
    // identical marks different values.
    EXPECT_NE(found[0], found[1]);
    // The id is the mark's text followed by its half-open range in positions. The second mark
    // starts at 15, after 10 characters of mark and 5 of " and ".
    EXPECT_EQ(found[0].id(), QStringLiteral("{{a:text}} 0..<10"));
    EXPECT_EQ(found[1].id(), QStringLiteral("{{a:text}} 15..<25"));
    // The first match is put in twice and must collapse into one entry, which needs the hash to
    // agree with equality.
    QSet<Placeholder::Match> set { found[0], found[1], found[0] };
    EXPECT_EQ(set.size(), 2);
}

TEST(PlaceholderTest, AstralCharactersShiftPositionsButNotUtf16Ranges)
{
    // "😀" is one position of the text but two UTF-16 units.
    const QString text = QStringLiteral("😀 x {{n:text}}!");
    const QList<Placeholder::Match> found = Placeholder::matches(text);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].nsRange, (plimsworth::TextRange { 5, 10 }));
    EXPECT_EQ(found[0].range, (Placeholder::PositionRange { 4, 14 }));
    EXPECT_EQ(found[0].id(), QStringLiteral("{{n:text}} 4..<14"));

    // The runs are in UTF-16 units and follow each other without a gap: 0 to 5 plain, 5 to 15
    // highlighted, then 1 unit for the "!".
    const Placeholder::HighlightedText highlighted = Placeholder::highlight(text, found);
    EXPECT_EQ(highlighted.text, text);
    ASSERT_EQ(highlighted.runs.size(), 3);
    EXPECT_FALSE(highlighted.runs[0].highlighted);
    EXPECT_EQ(highlighted.runs[0].range, (plimsworth::TextRange { 0, 5 }));
    EXPECT_TRUE(highlighted.runs[1].highlighted);
    EXPECT_EQ(
        text.mid(highlighted.runs[1].range.location, highlighted.runs[1].range.length), QStringLiteral("{{n:text}}"));
    EXPECT_FALSE(highlighted.runs[2].highlighted);
    EXPECT_EQ(highlighted.runs[2].range, (plimsworth::TextRange { 15, 1 }));
    EXPECT_EQ(Placeholder::HighlightedText::highlightColor(), QColor(255, 255, 0));
}

TEST(PlaceholderTest, HighlightCoversTheWholeText)
{
    const QString plain = QStringLiteral("plain text");
    const Placeholder::HighlightedText none = Placeholder::highlight(plain, {});
    ASSERT_EQ(none.runs.size(), 1);
    EXPECT_EQ(none.runs[0].range, (plimsworth::TextRange { 0, plain.size() }));
    EXPECT_FALSE(none.runs[0].highlighted);
    // Empty text gives no run at all, not one run of length zero.
    EXPECT_TRUE(Placeholder::highlight(QString(), {}).runs.isEmpty());

    const QString adjacent = QStringLiteral("{{a:text}}{{b:date}}");
    const Placeholder::HighlightedText both = Placeholder::highlight(adjacent, Placeholder::matches(adjacent));
    // Two marks that touch share one highlighted run, so the number of runs can be smaller than
    // the number of matches.
    ASSERT_EQ(both.runs.size(), 1);
    EXPECT_TRUE(both.runs[0].highlighted);
}

TEST(PlaceholderTest, MarksAndTextAreReadableOnTheirSurfaceInBothSchemes)
{
    // The surface is the same whichever scheme is in force, so a light window changes nothing.
    using HighlightedText = Placeholder::HighlightedText;
    // Converts to the toolkit's own colour type, which has the contrastRatio used below.
    const auto color = [](const QColor& c) { return plimsworth::Color::fromRgb(c.redF(), c.greenF(), c.blueF()); };
    const plimsworth::Color surface = color(HighlightedText::surfaceColor());
    // System yellow is resolved for both values of its flag, because the surface stays the same
    // while the colour may differ by scheme.
    for (const QColor foreground : { HighlightedText::highlightColor(), HighlightedText::textColor(),
             plimsworth::Color::systemYellow().toQColor(false), plimsworth::Color::systemYellow().toQColor(true) }) {
        EXPECT_GE(color(foreground).contrastRatio(surface), 4.5) << foreground.name().toStdString();
    }
    EXPECT_EQ(HighlightedText::highlightColor(), QColor(255, 255, 0)) << "the fixed yellow stays";
}

TEST(PlaceholderTest, ParseReadsOnlyTheFirstMark)
{
    const auto detail = Placeholder::parse(QStringLiteral("{{first:date}} {{second:text}}"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->name, QStringLiteral("first"));
    EXPECT_EQ(detail->tag, Tag::date);
    EXPECT_FALSE(Placeholder::parse(QStringLiteral("no mark")));
    EXPECT_EQ(Placeholder::tag(QStringLiteral("date")), Tag::date);
    // The lookup is case-sensitive and answers Tag::unknown for a name it does not know, so
    // callers need no separate failure path.
    EXPECT_EQ(Placeholder::tag(QStringLiteral("Date")), Tag::unknown);
    EXPECT_EQ(Placeholder::allTags(), (QList<Tag> { Tag::text, Tag::date, Tag::unknown }));
}

TEST(PlaceholderTest, FillSubstitutesEachMarkInItsOwnPlace)
{
    struct FillCase {
        const char* text;
        QList<QString> values; // one per match, in text order; empty means no value
        const char* expected;
    };
    // Values go in literally and are not searched again: the value {{b:text}} given to the first
    // mark stays as it is, while the real second mark becomes X. An empty value leaves its mark
    // standing, and "$1" or "%1" has no special meaning.
    const QList<FillCase> cases {
        { "{{a:text}} {{a:text}}", { "1", "2" }, "1 2" },
        { "{{a:text}} {{a:text}}", { "", "2" }, "{{a:text}} 2" },
        { "{{a:text}}-{{b:text}}", { "{{b:text}}", "X" }, "{{b:text}}-X" },
        { "{{a:text}}-{{b:text}}", { "", "" }, "{{a:text}}-{{b:text}}" },
        { "no marks here", {}, "no marks here" },
        { "😀{{a:text}}😀{{b:date(dateFormat:yy)}}!", { "α", "26" }, "😀α😀26!" },
        { "{{a:text}}{{b:text}}", { "$1\\0", "%1" }, "$1\\0%1" },
        { "", {}, "" },
    };
    for (const FillCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QList<Placeholder::Match> found = Placeholder::matches(text);
        ASSERT_EQ(found.size(), c.values.size()) << c.text;
        // Keyed by match and not by name, so that two marks called "a" can take "1" and "2".
        QHash<Placeholder::Match, QString> values;
        for (qsizetype i = 0; i < found.size(); ++i)
            values.insert(found[i], c.values[i]);
        EXPECT_EQ(Placeholder::fill(text, found, values), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(PlaceholderTest, FillIgnoresMatchesThatDoNotFitTheText)
{
    const QString text = QStringLiteral("{{a:text}} tail");
    QList<Placeholder::Match> found = Placeholder::matches(text);
    ASSERT_EQ(found.size(), 1);
    Placeholder::Match stale = found[0];
    // The text has 15 units, so a range starting at 100 lies wholly outside it.
    stale.nsRange = { 100, 10 };
    const QHash<Placeholder::Match, QString> values { { found[0], QStringLiteral("A") },
        { stale, QStringLiteral("B") } };
    // The first match is listed twice. It is filled once, and the repeat is skipped because its
    // place is already used.
    EXPECT_EQ(Placeholder::fill(text, { found[0], stale, found[0] }, values), QStringLiteral("A tail"));
    EXPECT_EQ(Placeholder::fill(QStringLiteral("short"), found, values), QStringLiteral("short"));

    // Matches of an earlier version of the text: a range that no longer holds its mark is kept.
    const QString before = QStringLiteral("Hi {{name:text}}!");
    // The mark starts at offset 3 here. Behind "Hello " it starts at 6, so the old range holds
    // other text and nothing is replaced; behind "Ho " it is at 3 again and Bob goes in.
    const QList<Placeholder::Match> old = Placeholder::matches(before);
    const QHash<Placeholder::Match, QString> bob { { old[0], QStringLiteral("Bob") } };
    EXPECT_EQ(
        Placeholder::fill(QStringLiteral("Hello {{name:text}}!"), old, bob), QStringLiteral("Hello {{name:text}}!"));
    EXPECT_EQ(Placeholder::fill(QStringLiteral("Ho {{name:text}}?"), old, bob), QStringLiteral("Ho Bob?"));
}

TEST(PlaceholderTest, DatesUseTheMarksPatternOrTheDefault)
{
    // The time is built in the system's own zone, so that the expected clock time does not depend
    // on where the test runs.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 30), QTimeZone::systemTimeZone());
    struct DateCase {
        const char* mark;
        const char* expected;
    };
    // Without a dateFormat parameter the default gives year, month and day; a parameter of another
    // name, as in other:x, counts as none.
    const QList<DateCase> cases {
        { "{{d:date}}", "2026-03-07" },
        { "{{d:date(dateFormat:yyyy-MM-dd HH:mm)}}", "2026-03-07 09:05" },
        { "{{d:date(dateFormat:dd/MM/yy)}}", "07/03/26" },
        { "{{d:date(dateFormat:EEE d MMM)}}", "Sat 7 Mar" },
        { "{{d:date(other:x)}}", "2026-03-07" },
    };
    for (const DateCase& c : cases) {
        const QList<Placeholder::Match> found = Placeholder::matches(QString::fromUtf8(c.mark));
        ASSERT_EQ(found.size(), 1) << c.mark;
        EXPECT_EQ(Placeholder::formatDate(when, found[0]), QString::fromUtf8(c.expected)) << c.mark;
    }
    EXPECT_EQ(Placeholder::dateFormat(Placeholder::matches(QStringLiteral("{{d:date(dateFormat:HH)}}"))[0]),
        QStringLiteral("HH"));
    // No value is returned when the mark names no format, which lets a caller tell the default
    // apart from a chosen pattern.
    EXPECT_FALSE(Placeholder::dateFormat(Placeholder::matches(QStringLiteral("{{d:date}}"))[0]));
}
