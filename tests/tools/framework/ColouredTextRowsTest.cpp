// The rows a coloured pane shows: lines and the parts of long lines, in the text's own positions.

#include "tools/framework/ColouredTextRows.h"

#include "foundation/LongLineFolding.h"

#include <gtest/gtest.h>

#include <QTextCharFormat>

using namespace brindlet;

namespace {

// Joins the text of the rows in order, so n rows give n - 1 bars: "a|b|" stands for three rows
// with the last one empty, and a lone "|" for two empty rows.
QString rowsOf(const ColouredTextRows& rows)
{
    QStringList shown;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        shown << rows.rowText(row).toString();
    }
    return shown.join(QLatin1Char('|'));
}

// Only the background is set, since formatsOf is checked below by the background's colour name,
// such as #0000ff for blue.
QTextCharFormat coloured(Qt::GlobalColor color)
{
    QTextCharFormat format;
    format.setBackground(QColor(color));
    return format;
}

} // namespace

// "\n", "\r\n", a lone "\r" and U+2029 each end one row, and "\r\n" counts as a single break. A
// break at the very end still opens an empty row after it.
TEST(ColouredTextRowsTest, LinesAreRowsWhateverTheirLineBreaks)
{
    const struct {
        QString text;
        QString rows;
    } cases[] = {
        { QString(), QString() },
        { QStringLiteral("one"), QStringLiteral("one") },
        { QStringLiteral("a\nb\n"), QStringLiteral("a|b|") },
        { QStringLiteral("a\r\nb\r\n\r\nc"), QStringLiteral("a|b||c") },
        { QStringLiteral("a\rb\u2029c"), QStringLiteral("a|b|c") },
        { QStringLiteral("\n"), QStringLiteral("|") },
    };
    for (const auto& each : cases) {
        const ColouredTextRows rows(AttributedText::plain(each.text));
        EXPECT_EQ(rowsOf(rows), each.rows) << each.text.toStdString();
        // Both ends of a whole line map back to its own row: the end lies before the line break,
        // and the next row starts after it. Where a long line is cut, the end of one part is the
        // start of the next, so this round trip holds only for rows that aren't parts.
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            EXPECT_FALSE(rows.isPart(row));
            EXPECT_EQ(rows.rowOf(rows.rowStart(row)), row);
            EXPECT_EQ(rows.rowOf(rows.rowEnd(row)), row);
        }
    }
}

TEST(ColouredTextRowsTest, NoPositionLiesInsideALineBreak)
{
    // The break takes positions 2 and 3, so "cd" starts at 4 and the text ends at 6, the limit for
    // positions past the end.
    const ColouredTextRows rows(AttributedText::plain(QStringLiteral("ab\r\ncd")));
    EXPECT_EQ(rows.clamped(2), 2);
    EXPECT_EQ(rows.clamped(3), 2); // between "\r" and "\n"
    EXPECT_EQ(rows.clamped(4), 4);
    EXPECT_EQ(rows.clamped(99), 6);
    EXPECT_EQ(rows.clamped(-1), 0);
}

TEST(ColouredTextRowsTest, ALongLineIsCutWhereTheFoldingCutsIt)
{
    const QString line = QString(5000, QLatin1Char('x')) + QStringLiteral(" tail");
    const QString text = QStringLiteral("short\n") + line + QStringLiteral("\r\nend");
    const ColouredTextRows rows(AttributedText::plain(text));
    const std::vector<qsizetype> ends = plimsworth::LongLineFolding::partEnds(line);
    // partEnds gives only the cuts inside the line, so the line has one part more than it has
    // cuts; "short" and "end" add the other two rows.
    ASSERT_EQ(rows.rowCount(), qsizetype(ends.size()) + 3);
    EXPECT_FALSE(rows.isPart(0));
    QString joined;
    for (qsizetype row = 1; row <= qsizetype(ends.size()) + 1; ++row) {
        EXPECT_TRUE(rows.isPart(row)) << row;
        EXPECT_LE(rows.rowText(row).size(), plimsworth::LongLineFolding::partLength);
        joined += rows.rowText(row);
    }
    EXPECT_EQ(joined, line); // the parts are the line, nothing added
    // The cuts count from the line's start, while row positions count from the text's: "short" and
    // its break put 6 units before the line.
    EXPECT_EQ(rows.rowStart(2), 6 + ends.front());
    EXPECT_EQ(rows.rowOf(6 + ends.front()), 2); // a part's edge shows at the next part's start
    EXPECT_FALSE(rows.isPart(rows.rowCount() - 1));
    EXPECT_EQ(rows.rowText(rows.rowCount() - 1), QStringLiteral("end"));
}

TEST(ColouredTextRowsTest, ARowHasTheRunsThatCrossItCutToIt)
{
    // Runs out of order, overlapping, across rows and across a part's edge.
    const QString text = QStringLiteral("abcdef\nghij\n") + QString(3000, QLatin1Char('z'));
    // Ranges count from the start of the whole text, line breaks included, so row 1 starts at 7
    // and the long line at 12.
    AttributedText value = AttributedText::plain(text);
    value.ranges = {
        { 8, 2, coloured(Qt::green) }, // "hi"
        { 4, 6, coloured(Qt::red) }, // "ef\ngh"
        { 0, 2, coloured(Qt::blue) }, // "ab"
        { 1, 1, coloured(Qt::yellow) }, // inside the blue run
        { 2040, 30, coloured(Qt::cyan) }, // across the long line's part edge
        { 5, 99999, coloured(Qt::black) }, // outside the text: dropped
    };
    const ColouredTextRows rows(value);
    const auto formats = [&rows](qsizetype row) {
        QStringList shown;
        for (const QTextLayout::FormatRange& range : rows.formatsOf(row)) {
            shown << QStringLiteral("%1+%2 %3")
                         .arg(range.start)
                         .arg(range.length)
                         .arg(range.format.background().color().name());
        }
        return shown.join(QStringLiteral(", "));
    };
    // Runs come out by their start, not in the order given, and overlapping ones stay separate.
    // The red run covers 4 to 10: two units here, the break at 6, then three units from the start
    // of row 1.
    EXPECT_EQ(formats(0), QStringLiteral("0+2 #0000ff, 1+1 #ffff00, 4+2 #ff0000"));
    EXPECT_EQ(formats(1), QStringLiteral("0+3 #ff0000, 1+2 #00ff00"));
    ASSERT_EQ(rows.rowCount(), 4);
    // The length of the first part, taken from the rows themselves. The cyan run starts 2040 - 12
    // = 2028 units into the line; with a cut at 2048, 20 of its 30 units would fall in row 2 and
    // 10 in row 3.
    const qsizetype edge = rows.rowStart(3) - rows.rowStart(2);
    EXPECT_EQ(formats(2), QStringLiteral("%1+%2 #00ffff").arg(2040 - 12).arg(edge - (2040 - 12)));
    EXPECT_EQ(formats(3), QStringLiteral("0+%1 #00ffff").arg(30 - (edge - (2040 - 12))));
}

TEST(ColouredTextRowsTest, AWordIsFoundAroundAPosition)
{
    const ColouredTextRows rows(AttributedText::plain(QStringLiteral("alpha beta\r\ngamma")));
    const struct {
        qsizetype at;
        qsizetype first;
        qsizetype second;
    } cases[] = { { 0, 0, 5 }, { 2, 0, 5 }, { 5, 0, 5 }, { 6, 6, 10 }, { 10, 6, 10 }, { 14, 12, 17 } };
    // The end of a word is exclusive, yet a position there still finds that word: 5 gives "alpha",
    // not the space, and 10 gives "beta", not the break.
    for (const auto& each : cases) {
        EXPECT_EQ(rows.wordAround(each.at), std::make_pair(each.first, each.second)) << each.at;
    }
}
