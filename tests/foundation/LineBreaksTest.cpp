#include "foundation/LineBreaks.h"

#include <gtest/gtest.h>

using namespace plimsworth;

TEST(LineBreaks, TheMostUsedBreakWinsAndATieGoesToTheFirst)
{
    const struct {
        const char* text;
        std::optional<LineBreak> expected;
    } cases[] = {
        { "", std::nullopt }, { "one line", std::nullopt }, { "a\nb\n", LineBreak::lf },
        { "a\r\nb\r\n", LineBreak::crlf }, { "a\rb\r", LineBreak::cr },
        { "a\nb\r\nc\r\nd", LineBreak::crlf }, // not the first one seen
        { "a\r\nb\rc\rd\n", LineBreak::cr }, { "a\r\nb\nc", LineBreak::crlf }, // one each: the first
        { "a\nb\r\nc", LineBreak::lf }, { "\r\r\n\n", LineBreak::cr }, // "\r" then "\r\n" then "\n": one each
        { "a\n\r", LineBreak::lf }, // "\n\r" is two breaks, not a "\r\n"
    };
    for (const auto& entry : cases) {
        const QString text = QString::fromLatin1(entry.text);
        EXPECT_EQ(dominantLineBreak(text), entry.expected) << entry.text;
        // Counted in pieces, cut anywhere (a "\r\n" across a cut is one break), the same.
        for (qsizetype first = 0; first <= text.size(); ++first) {
            for (qsizetype second = first; second <= text.size(); ++second) {
                LineBreakTally tally;
                tally.add(QStringView(text).first(first));
                tally.add(QStringView(text).sliced(first, second - first));
                tally.add(QStringView(text).sliced(second));
                EXPECT_EQ(tally.dominant(), entry.expected) << entry.text << " cut at " << first << ", " << second;
            }
        }
    }
}

TEST(LineBreaks, EveryBreakIsRewrittenAndOffsetsFollowTheCharacters)
{
    const QString mixed = QStringLiteral("ab\r\ncd\ne\rf");
    EXPECT_EQ(withLineBreaks(mixed, LineBreak::lf), QStringLiteral("ab\ncd\ne\nf"));
    EXPECT_EQ(withLineBreaks(mixed, LineBreak::cr), QStringLiteral("ab\rcd\re\rf"));
    std::vector<qsizetype> offsets;
    const QString crlf = withLineBreaks(mixed, LineBreak::crlf, &offsets);
    EXPECT_EQ(crlf, QStringLiteral("ab\r\ncd\r\ne\r\nf"));
    ASSERT_EQ(offsets.size(), std::size_t(mixed.size()) + 1);
    // Each character of the source lands on the same character of the result.
    for (const qsizetype at : { 0, 1, 4, 5, 7, 9 }) {
        EXPECT_EQ(crlf.at(offsets[std::size_t(at)]), mixed.at(at)) << at;
    }
    EXPECT_EQ(offsets[2], 2) << "a break maps to where it starts";
    EXPECT_EQ(offsets[3], 2) << "the \\n of a \\r\\n too";
    EXPECT_EQ(offsets[6], 6);
    EXPECT_EQ(offsets.back(), crlf.size());

    // Back to "\n": the same places, shifted by the breaks that got shorter.
    const QString unix = withLineBreaks(crlf, LineBreak::lf, &offsets);
    EXPECT_EQ(unix, QStringLiteral("ab\ncd\ne\nf"));
    EXPECT_EQ(offsets[4], 3) << "the 'c' after the first break";
    EXPECT_EQ(offsets.back(), unix.size());
    EXPECT_TRUE(withLineBreaks(QString(), LineBreak::crlf, &offsets).isEmpty());
    EXPECT_EQ(offsets, std::vector<qsizetype> { 0 });
}
