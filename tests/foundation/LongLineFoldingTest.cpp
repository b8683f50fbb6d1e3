// How the text panes show long lines in parts, and how edits made in the parts reach the text.
#include "foundation/LongLineFolding.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <vector>

using namespace plimsworth;

namespace {

constexpr qsizetype part = LongLineFolding::partLength;

TEST(LongLineFolding, ShortLinesAreShownAsTheyAre)
{
    const QString text = QStringLiteral("one\ntwo\n") + QString(part, u'x') + QStringLiteral("\n");
    const LongLineFolding folding(text);
    EXPECT_FALSE(folding.isFolded());
    EXPECT_EQ(folding.shown(), text);
    EXPECT_EQ(folding.text(), text);
}

TEST(LongLineFolding, ALongLineIsShownInPartsAndReadBackWhole)
{
    const QString line = QString(2 * part + 5, u'a');
    const QString text = QStringLiteral("head\n") + line + QStringLiteral("\ntail");
    const LongLineFolding folding(text);
    ASSERT_TRUE(folding.isFolded());
    const QStringList shownLines = folding.shown().split(u'\n');
    ASSERT_EQ(shownLines.size(), 5);
    EXPECT_EQ(shownLines[1].size(), part);
    EXPECT_EQ(shownLines[2].size(), part);
    EXPECT_EQ(shownLines[3].size(), 5);
    EXPECT_EQ(folding.text(), text);

    // Any shown range reads as the text's own characters, whole or in part.
    EXPECT_EQ(folding.textBetween(0, folding.shown().size()), text);
    const qsizetype firstBreak = 5 + part;
    EXPECT_EQ(folding.textBetween(firstBreak - 2, firstBreak + 3), QStringLiteral("aaaa"));
    EXPECT_EQ(folding.textPosition(firstBreak + 1), firstBreak);
}

TEST(LongLineFolding, NoCharacterIsCut)
{
    // Around where the first part would end: a surrogate pair, a letter with two marks, a
    // family joined by zero-width joiners, a flag.
    const QString characters[] = { QStringLiteral("\U0001F600"), QStringLiteral("e\u0301\u0323"),
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), QStringLiteral("\U0001F1E9\U0001F1EA") };
    for (const QString& character : characters) {
        for (qsizetype before = part - character.size(); before < part; ++before) {
            const QString line = QString(before, u'a') + character + QString(10, u'b');
            const LongLineFolding folding(line);
            ASSERT_TRUE(folding.isFolded());
            const QStringList shown = folding.shown().split(u'\n');
            EXPECT_TRUE(shown[0].endsWith(character) || shown[1].startsWith(character)) << before;
            EXPECT_LE(shown[0].size(), part);
            EXPECT_EQ(folding.textBetween(0, folding.shown().size()), line);
        }
    }
}

TEST(LongLineFolding, APartEndsAfterASpaceNearItsEnd)
{
    const QString line = QString(part - 100, u'a') + QStringLiteral(" word ") + QString(part, u'b');
    const LongLineFolding folding(line);
    const QStringList shown = folding.shown().split(u'\n');
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(" word ")));
    EXPECT_EQ(folding.text(), line);
}

TEST(LongLineFolding, PositionsMapBothWays)
{
    const QString text = QStringLiteral("ab\n") + QString(2 * part + 3, u'x');
    const LongLineFolding folding(text);
    ASSERT_EQ(folding.breaks(), (std::vector<qsizetype> { 3 + part, 3 + 2 * part + 1 }));
    struct Case {
        qsizetype text, shown;
    };
    // A text position where the line is cut is shown at the end of the part before the break.
    for (const Case c :
        { Case { 0, 0 }, Case { 3, 3 }, Case { 3 + part, 3 + part }, Case { 3 + part + 1, 3 + part + 2 },
            Case { 3 + 2 * part, 3 + 2 * part + 1 }, Case { text.size(), text.size() + 2 } }) {
        EXPECT_EQ(folding.shownPosition(c.text), c.shown) << c.text;
        EXPECT_EQ(folding.textPosition(c.shown), c.text) << c.text;
    }
    EXPECT_EQ(folding.textPosition(3 + part + 1), 3 + part); // just after the break: the same place
}

TEST(LongLineFolding, BreaksPutBackByAnEditAreNotText)
{
    const QString line = QString(part, u'a') + QString(part, u'b') + QString(10, u'c');
    LongLineFolding folding(line);
    const QString shown = folding.shown();
    // Take away a stretch across the break, then put the same characters back, break and all.
    folding.edit(part - 2, 5, QString());
    EXPECT_EQ(folding.text(), line.left(part - 2) + line.mid(part + 2));
    folding.edit(part - 2, 0, shown.mid(part - 2, 5), { 2 });
    EXPECT_EQ(folding.text(), line);
    EXPECT_EQ(folding.shown(), shown);
    EXPECT_EQ(folding.breaks(), (std::vector<qsizetype> { part, 2 * part + 1 }));
}

TEST(LongLineFolding, EditsInThePartsReachTheText)
{
    const QString line = QString(part, u'a') + QString(part, u'b') + QString(10, u'c');
    struct Case {
        const char* what;
        qsizetype position;
        qsizetype removed;
        QString added;
        QString expected;
    };
    const qsizetype firstBreak = part;
    const Case cases[] = {
        { "typing in the first part", 1, 0, QStringLiteral("X"),
            QStringLiteral("a") + QStringLiteral("X") + line.mid(1) },
        { "typing just after a break", firstBreak + 1, 0, QStringLiteral("X"),
            line.left(part) + QStringLiteral("X") + line.mid(part) },
        { "deleting across a break", firstBreak - 1, 3, QString(), line.left(part - 1) + line.mid(part + 1) },
        { "deleting only a break leaves the text", firstBreak, 1, QString(), line },
        { "a new line typed", 2 * part + 1 + 3, 0, QStringLiteral("\u2029"),
            line.left(2 * part + 2) + QStringLiteral("\n") + line.mid(2 * part + 2) },
    };
    for (const Case& c : cases) {
        LongLineFolding folding(line);
        folding.edit(c.position, c.removed, c.added);
        EXPECT_EQ(folding.text(), c.expected) << c.what;
        // A second edit after the first still lands where the pane shows it.
        folding.edit(folding.shown().size(), 0, QStringLiteral("!"));
        EXPECT_EQ(folding.text(), c.expected + QStringLiteral("!")) << c.what;
    }
}

TEST(LongLineFolding, OtherLineBreaksStayUntilTheTextIsEdited)
{
    const QString text = QStringLiteral("a\r\nb\rc");
    LongLineFolding folding(text);
    EXPECT_EQ(folding.shown(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(folding.text(), text); // Copy carries the text as given
    EXPECT_EQ(folding.textBetween(0, 3), QStringLiteral("a\nb"));
    folding.edit(5, 0, QStringLiteral("d"));
    EXPECT_EQ(folding.text(), QStringLiteral("a\nb\ncd"));
}

// An edit never reaches a copy of the text someone else holds (the pane hands its text to the
// tool), whether the text is in parts or not, and edits made one after another all land.
TEST(LongLineFolding, EditsLeaveCopiesHeldElsewhereAlone)
{
    for (const QString& text : { QStringLiteral("short line\nand another\n"), QString(3 * part, u'x') }) {
        LongLineFolding folding(text);
        QString expected = text;
        for (const qsizetype at : { qsizetype(3), qsizetype(5), text.size() - 2 }) {
            const QString held = folding.text();
            const QString shown = folding.shown();
            const qsizetype shownAt = folding.shownPosition(at);
            folding.edit(shownAt, 1, QStringLiteral("YZ"));
            expected.replace(at, 1, QStringLiteral("YZ"));
            EXPECT_EQ(folding.text(), expected);
            EXPECT_EQ(folding.textBetween(0, folding.shown().size()), expected);
            EXPECT_NE(held, folding.text()) << "the copy held before the edit keeps the text as it was";
            EXPECT_EQ(held.size() + 1, folding.text().size());
            EXPECT_EQ(shown.size() + 1, folding.shown().size());
        }
    }
}

} // namespace

// A text appended by chunks into the room reserve() took for it (as a pane fills) is written in
// place: neither the text nor the shown text ever moves to larger memory, which would copy all
// that went in before at every growth. Whether the breaks come from the first chunk on, only
// later, or never, the result is the folding of the whole text.
TEST(LongLineFolding, ATextAppendedIntoReservedRoomNeverMoves)
{
    const QString longLine = QString(40 * part, u'w');
    QString shortLines;
    while (shortLines.size() < 20 * part) {
        shortLines += QStringLiteral("a short line\n");
    }
    const std::pair<const char*, QString> cases[] = {
        { "one long line", longLine },
        { "short lines, then a long one", shortLines + longLine },
        { "short lines only", shortLines },
    };
    constexpr qsizetype chunk = 1000;
    for (const auto& [what, text] : cases) {
        const LongLineFolding whole(text);
        LongLineFolding growing;
        growing.reserve(whole.shown().size(), qsizetype(whole.breaks().size()));
        qsizetype shownRoom = 0;
        qsizetype textRoom = 0;
        auto nextBreak = whole.breaks().begin();
        for (qsizetype from = 0; from < whole.shown().size(); from += chunk) {
            const qsizetype to = std::min(whole.shown().size(), from + chunk);
            std::vector<qsizetype> breaks;
            for (; nextBreak != whole.breaks().end() && *nextBreak < to; ++nextBreak) {
                breaks.push_back(*nextBreak - from);
            }
            growing.edit(from, 0, whole.shown().mid(from, to - from), breaks);
            if (from == 0) {
                shownRoom = growing.shown().capacity();
                textRoom = growing.text().capacity();
            }
            ASSERT_EQ(growing.shown().capacity(), shownRoom) << what << ", at " << from;
            ASSERT_EQ(growing.text().capacity(), textRoom) << what << ", at " << from;
        }
        EXPECT_EQ(growing.shown(), whole.shown()) << what;
        EXPECT_EQ(growing.text(), whole.text()) << what;
        EXPECT_EQ(growing.breaks(), whole.breaks()) << what;
    }
}
