#include "tools/framework/AttributedTextView.h"

#include "support/LongLineEditing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <random>

using namespace brindlet;
using plimsworth::Binding;
using plimsworth::withLineBreaks;

namespace {

QTextCharFormat red()
{
    QTextCharFormat format;
    format.setForeground(QColor(Qt::red));
    return format;
}

AttributedText sample()
{
    return { QStringLiteral("match here\nnext"), { { 6, 4, red() } } };
}

TEST(AttributedText, FormatRunsSurviveADocumentAndJoin)
{
    const AttributedText text = sample();
    EXPECT_EQ(text.normalized(), text);
    // Two touching runs of one format become one; empty formats are dropped.
    const AttributedText split { QStringLiteral("abcdef"),
        { { 0, 2, red() }, { 2, 2, red() }, { 4, 2, QTextCharFormat() } } };
    const AttributedText joined { QStringLiteral("abcdef"), { { 0, 4, red() } } };
    EXPECT_EQ(split.normalized(), joined);
    EXPECT_EQ(
        AttributedText::plain(QStringLiteral("a\nb")).normalized(), AttributedText::plain(QStringLiteral("a\nb")));
}

TEST(AttributedTextView, ShowsTheValueOnTheNextTurnAndWritesTypingBack)
{
    AttributedText value = sample();
    AttributedTextView view(Binding<AttributedText>::to(value), true);
    view.show();
    EXPECT_TRUE(view.textView()->toPlainText().isEmpty()); // not within the update
    testsupport::drainMainQueue();
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("match here\nnext"));

    // Typing inside the coloured run keeps its attributes in the bound value.
    QTextCursor cursor = view.textView()->textCursor();
    cursor.setPosition(7);
    view.textView()->setTextCursor(cursor);
    QTest::keyClicks(view.textView(), QStringLiteral("X"));
    EXPECT_EQ(value.string, QStringLiteral("match hXere\nnext"));
    ASSERT_EQ(value.ranges.size(), 1);
    EXPECT_EQ(value.ranges[0].start, 6);
    EXPECT_EQ(value.ranges[0].length, 5);
    EXPECT_EQ(value.ranges[0].format.foreground().color(), QColor(Qt::red));
}

TEST(AttributedTextView, AnEqualValueLeavesTheSelectionAlone)
{
    AttributedText value = sample();
    AttributedTextView view(Binding<AttributedText>::to(value), false);
    testsupport::drainMainQueue();
    QTextCursor cursor = view.textView()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    view.textView()->setTextCursor(cursor);

    view.reload();
    testsupport::drainMainQueue();
    EXPECT_EQ(view.textView()->textCursor().selectionStart(), 1);
    EXPECT_EQ(view.textView()->textCursor().selectionEnd(), 4);

    value = AttributedText::plain(QStringLiteral("replaced"));
    view.reload();
    testsupport::drainMainQueue();
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("replaced"));
    EXPECT_TRUE(view.textView()->isReadOnly());
}

} // namespace

// The document knows only "\n": typing gives the bound text its own line break back, and runs
// keep their characters in the text's own positions.
TEST(AttributedTextView, TypingKeepsTheTextsLineBreaks)
{
    const struct {
        QString text;
        QString typed;
    } cases[] = {
        { QStringLiteral("match here\r\nnext\r\n"), QStringLiteral("maXtch here\r\nnext\r\n") },
        { QStringLiteral("match here\rnext\r"), QStringLiteral("maXtch here\rnext\r") },
        { QStringLiteral("match here\nnext\r\nmore\r\n"), QStringLiteral("maXtch here\r\nnext\r\nmore\r\n") },
        { QStringLiteral("match here\nnext\n"), QStringLiteral("maXtch here\nnext\n") },
    };
    for (const auto& entry : cases) {
        const qsizetype next = entry.text.indexOf(QStringLiteral("next"));
        AttributedText value { entry.text, { { int(next), 4, red() } } };
        AttributedTextView view(Binding<AttributedText>::to(value), true);
        view.show();
        testsupport::drainMainQueue();
        EXPECT_EQ(view.textView()->toPlainText(), withLineBreaks(entry.text, plimsworth::LineBreak::lf));
        // The run covers "next" in the view as well.
        QTextCursor shown(view.textView()->document());
        shown.setPosition(view.textView()->toPlainText().indexOf(QStringLiteral("next")) + 1);
        EXPECT_EQ(shown.charFormat().foreground().color(), QColor(Qt::red)) << entry.text.toStdString();

        QTextCursor cursor = view.textView()->textCursor();
        cursor.setPosition(2);
        view.textView()->setTextCursor(cursor);
        QTest::keyClicks(view.textView(), QStringLiteral("X"));
        EXPECT_EQ(value.string, entry.typed);
        ASSERT_EQ(value.ranges.size(), 1);
        EXPECT_EQ(value.ranges[0].start, entry.typed.indexOf(QStringLiteral("next")));
        EXPECT_EQ(value.ranges[0].length, 4);
    }
}

namespace {

// Lines of `count` units, every tenth one red from its third unit to its end.
AttributedText colouredLines(qsizetype units)
{
    AttributedText text;
    for (int line = 0; text.string.size() < units; ++line) {
        const QString row = QStringLiteral("line %1 of a long coloured text\n").arg(line, 8, 10, QLatin1Char('0'));
        if (line % 10 == 0) {
            text.ranges.append({ int(text.string.size()) + 2, int(row.size()) - 3, red() });
        }
        text.string += row;
    }
    return text;
}

// `count` one-character runs in `colour`, on every other character of a text of 2 * count.
AttributedText manyRuns(int count, const QColor& colour)
{
    AttributedText text { QString(2 * count, QLatin1Char('a')), {} };
    QTextCharFormat format;
    format.setBackground(colour);
    for (int i = 0; i < count; ++i) {
        text.ranges.append({ 2 * i, 1, format });
    }
    return text;
}

// The background colour the view shows at each character of the text (invalid where there is none).
QList<QColor> backgrounds(const AttributedTextView& view)
{
    QList<QColor> shown;
    const AttributedText text = view.shownText();
    shown.resize(text.string.size());
    for (const QTextLayout::FormatRange& range : text.ranges) {
        for (int i = range.start; i < range.start + range.length; ++i) {
            shown[i] = range.format.background().style() == Qt::NoBrush ? QColor() : range.format.background().color();
        }
    }
    return shown;
}

// The background colour of the text's character at `position` (invalid where there is none).
QColor backgroundAt(const AttributedTextView& view, int position)
{
    return backgrounds(view).value(position);
}

} // namespace

TEST(AttributedTextView, ManyRunsGoOnInSlicesAndTheNewestValueWins)
{
    const int count = int(AttributedTextView::runsPerTurn) * 3;
    AttributedText value = manyRuns(count, Qt::red);
    AttributedTextView view(Binding<AttributedText>::to(value), false);
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return backgroundAt(view, 2 * count - 2) == QColor(Qt::red); }));

    // New runs over the same characters: the old runs come off and the new go on a slice per
    // turn, so after one turn the end of the text still shows the old ones.
    value = manyRuns(count, Qt::blue);
    view.reload();
    QCoreApplication::sendPostedEvents(); // one turn
    EXPECT_EQ(backgroundAt(view, 2 * count - 2), QColor(Qt::red));

    // A newer value before the slices are done: it is the one shown in the end, with no run of
    // the older values left over.
    value = manyRuns(count / 2, Qt::green);
    value.string = QString(2 * count, QLatin1Char('a'));
    view.reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return backgroundAt(view, count - 2) == QColor(Qt::green); }));
    testsupport::drainMainQueue(10);
    const QList<QColor> shown = backgrounds(view);
    for (int i = 0; i < 2 * count; ++i) {
        const QColor expected = i % 2 == 0 && i < count ? QColor(Qt::green) : QColor();
        ASSERT_EQ(shown.at(i), expected) << i;
    }
}

TEST(AttributedTextView, TypingStopsTheSlicesOfAValueItNoLongerFits)
{
    const int count = int(AttributedTextView::runsPerTurn) * 3;
    AttributedText value = AttributedText::plain(QString(2 * count, QLatin1Char('a')));
    AttributedTextView view(Binding<AttributedText>::to(value), true);
    view.show();
    testsupport::drainMainQueue();
    value = manyRuns(count, Qt::red);
    view.reload();
    QCoreApplication::sendPostedEvents(); // the first slice
    QTextCursor cursor = view.textView()->textCursor();
    cursor.setPosition(0);
    view.textView()->setTextCursor(cursor);
    QTest::keyClicks(view.textView(), QStringLiteral("X"));
    testsupport::drainMainQueue(10);
    // The bound value is what was typed; the runs of the older value stopped after the slice
    // that was on before the key.
    EXPECT_EQ(value.string, QStringLiteral("X") + QString(2 * count, QLatin1Char('a')));
    EXPECT_EQ(backgrounds(view).mid(1).count(QColor(Qt::red)), AttributedTextView::runsPerTurn);
}

namespace {

// What each character of `text` looks like: its runs merged in their order, as a document puts
// them on (background and foreground colours). A line break has no look of its own (what a
// document reads back of its runs leaves them out).
QStringList looks(const AttributedText& text)
{
    QList<QTextCharFormat> formats(text.string.size());
    for (const QTextLayout::FormatRange& range : text.ranges) {
        for (int i = std::max(0, range.start); i < std::min<int>(range.start + range.length, text.string.size()); ++i) {
            formats[i].merge(range.format);
        }
    }
    QStringList looks;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const QTextCharFormat& format = formats.at(i);
        if (text.string.at(i) == QLatin1Char('\n')) {
            looks.append(QStringLiteral("line break"));
            continue;
        }
        const auto colour = [](const QBrush& brush) {
            return brush.style() == Qt::NoBrush ? QStringLiteral("-") : brush.color().name();
        };
        looks.append(colour(format.background()) + QLatin1Char('/') + colour(format.foreground()));
    }
    return looks;
}

} // namespace

// Typing moves the runs written back with the text, without reading the whole document: at every
// step of random editing (at the edges of runs, over them, across the breaks of a line shown in
// parts), each character of the value written back looks as the pane shows it.
TEST(AttributedTextView, TypingWritesBackTheRunsThePaneShows)
{
    QTextCharFormat blue;
    blue.setBackground(QColor(Qt::blue));
    QTextCharFormat green;
    green.setBackground(QColor(Qt::green));
    AttributedText value { QStringLiteral("short line one\n") + QString(5000, QLatin1Char('x'))
            + QStringLiteral("\nabc def ghi\n\nlast"),
        { { 0, 5, red() }, { 5, 3, blue }, { 20, 2100, green }, { 2030, 40, red() }, { 5020, 3, blue },
            { 5026, 4, red() } } };
    AttributedTextView view(Binding<AttributedText>::to(value), true);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isComplete() && view.shownText().string == value.string; }));
    QPlainTextEdit& editor = *view.textView();
    editor.setFocus();
    std::mt19937 random(7);
    const auto below = [&](int bound) { return bound <= 0 ? 0 : int(random() % unsigned(bound)); };
    QApplication::clipboard()->setText(QStringLiteral("pasted\nin"));
    ASSERT_EQ(looks(value), looks(view.shownText())) << "before any edit";
    for (int step = 0; step < 300; ++step) {
        const int end = editor.document()->characterCount() - 1;
        QTextCursor cursor(editor.document());
        // Most often at the edge of a run, or next to the first break between parts.
        int at = below(end + 1);
        const int where = below(3);
        if (where == 0 && !value.ranges.isEmpty()) {
            const QTextLayout::FormatRange& run = value.ranges.at(below(int(value.ranges.size())));
            at = run.start + (below(2) == 0 ? 0 : run.length) + below(3) - 1;
        } else if (where == 1) {
            at = int(editor.document()->firstBlock().next().length()) + below(7) - 3;
        }
        cursor.setPosition(std::clamp(at, 0, end));
        if (below(4) == 0) {
            cursor.setPosition(std::clamp(cursor.position() + below(9) - 4, 0, end), QTextCursor::KeepAnchor);
        }
        editor.setTextCursor(cursor);
        switch (below(6)) {
        case 0:
            QTest::keyClicks(&editor, QStringLiteral("ab"));
            break;
        case 1:
            QTest::keyClick(&editor, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(&editor, Qt::Key_Backspace);
            break;
        case 3:
            QTest::keyClick(&editor, Qt::Key_Delete);
            break;
        case 4:
            QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
            break;
        default:
            QTest::keyClicks(&editor, QStringLiteral("Q"));
            break;
        }
        testsupport::drainMainQueue(1);
        const AttributedText shown = view.shownText();
        ASSERT_TRUE(value.string == shown.string) << "step " << step;
        const QStringList written = looks(value);
        const QStringList seen = looks(shown);
        for (qsizetype i = 0; i < written.size(); ++i) {
            ASSERT_EQ(written.at(i), seen.at(i)) << "step " << step << ", character " << i;
        }
    }
}

namespace {

// Presses the platform's keys for a standard action.
void press(QWidget& widget, QKeySequence::StandardKey action)
{
    const QKeyCombination keys = QKeySequence(action)[0];
    QTest::keyClick(&widget, keys.key(), keys.keyboardModifiers());
}

} // namespace

TEST(AttributedTextView, UndoTakesBackTypingAndNeverTheRunsPutOn)
{
    const int count = int(AttributedTextView::runsPerTurn) * 3;
    const QString original(2 * count, QLatin1Char('a'));
    AttributedText value = AttributedText::plain(original);
    AttributedTextView view(Binding<AttributedText>::to(value), true);
    view.show();
    testsupport::drainMainQueue();
    QTextCursor cursor = view.textView()->textCursor();
    cursor.setPosition(0);
    view.textView()->setTextCursor(cursor);
    QTest::keyClicks(view.textView(), QStringLiteral("XY"));
    const QString typed = value.string;
    ASSERT_EQ(typed, QStringLiteral("XY") + original);

    // The owner colours what was typed, a slice per turn (as the regex pane does after a key).
    const auto colour = [&](const QColor& with) {
        const QString characters = value.string;
        value = manyRuns(count, with);
        value.string = characters;
        view.reload();
        ASSERT_TRUE(testsupport::waitUntil([&] { return backgroundAt(view, 2 * count - 2) == with; }));
        testsupport::drainMainQueue(10);
    };
    colour(Qt::red);

    // One undo key takes the typing back (not a slice of colour), and the binding hears it.
    press(*view.textView(), QKeySequence::Undo);
    EXPECT_TRUE(value.string == original) << value.string.left(8).toStdString();
    EXPECT_TRUE(view.shownText().string == original);

    // Colouring between the undo and the redo leaves the redo in place.
    colour(Qt::blue);
    press(*view.textView(), QKeySequence::Redo);
    EXPECT_TRUE(value.string == typed) << value.string.left(8).toStdString();
    // Nothing before the typing: another undo leaves the first text, and nothing else is undone.
    press(*view.textView(), QKeySequence::Undo);
    press(*view.textView(), QKeySequence::Undo);
    EXPECT_TRUE(value.string == original) << value.string.left(8).toStdString();
}

TEST(AttributedTextView, ALongTextGoesInOverSeveralTurnsWithItsRunsAndANewValueReplacesIt)
{
    AttributedText value = colouredLines(1024 * 1024);
    AttributedTextView view(Binding<AttributedText>::to(value), true);
    view.show();
    testsupport::drainMainQueue(1);
    EXPECT_TRUE(view.isFilling());
    EXPECT_TRUE(view.textView()->isReadOnly()); // no typing into a half-filled pane
    // A new value while the first fills: the first one's turns stop, the second one is shown.
    value = colouredLines(600 * 1024);
    value.string.replace(0, 4, QStringLiteral("LINE"));
    view.reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view.isFilling(); }));
    EXPECT_FALSE(view.textView()->isReadOnly());
    EXPECT_EQ(AttributedText::from(*view.textView()->document()), value.normalized());
    EXPECT_FALSE(view.textView()->document()->isUndoAvailable());

    // Typing after the fill writes back as before.
    QTest::keyClicks(view.textView(), QStringLiteral("X"));
    EXPECT_EQ(value.string.left(5), QStringLiteral("XLINE"));
}

// A long value in place of another, the old text going out and the new one coming in over several
// turns: at every turn, select all and Copy take exactly what the pane shows, and so does
// shownText().
TEST(AttributedTextView, CopyWhileALongTextReplacesAnotherTakesWhatThePaneShows)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("AAAAAAAAAAAAAAA\n").repeated(65536), QStringLiteral("BBBBBBBBBBBBBBB\n").repeated(65536) },
        // Lines shown in parts: the breaks between them are in the document, not in a copy.
        { QString(600000, QLatin1Char('A')), QString(700000, QLatin1Char('B')) },
    };
    for (const auto& [first, second] : cases) {
        AttributedText value { first, { { 3, 20, red() } } };
        AttributedTextView view(Binding<AttributedText>::to(value), false);
        view.resize(600, 400);
        view.show();
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return view.isComplete() && view.shownText().string == first; }, 60000));
        value = { second, { { 5, 20, red() } } };
        view.reload();
        int oldTurns = 0;
        int newTurns = 0;
        for (int turn = 0; !view.isComplete() || view.shownText().string != second; ++turn) {
            ASSERT_LT(turn, 500);
            QCoreApplication::sendPostedEvents(); // one turn
            const auto [copied, shown] = testsupport::copyAll(*view.textView());
            ASSERT_EQ(copied.size(), shown.size()) << "turn " << turn;
            ASSERT_TRUE(copied == shown) << "turn " << turn;
            const QTextDocument& document = *view.textView()->document();
            ASSERT_TRUE(
                view.shownText().string == testsupport::shownTextBetween(document, 0, document.characterCount() - 1))
                << "turn " << turn;
            oldTurns += copied.startsWith(QLatin1Char('A')) ? 1 : 0;
            newTurns += copied.startsWith(QLatin1Char('B')) && copied.size() < second.size() ? 1 : 0;
        }
        EXPECT_GT(oldTurns, 0); // copied while the old text was going out
        EXPECT_GT(newTurns, 0); // and while the new one was coming in
        EXPECT_TRUE(testsupport::copyAll(*view.textView()).first == second);
    }
}

TEST(AttributedTextView, ALongLineIsShownInPartsAndColouredCopiedAndTypedAsTheTextItself)
{
    // One line without a place to break, a run over where the pane cuts it into parts.
    const QString line(5000, QLatin1Char('x'));
    QTextCharFormat red;
    red.setBackground(QColor(Qt::red));
    AttributedText value { line, { QTextLayout::FormatRange { 2040, 20, red } } };
    AttributedTextView view(Binding<AttributedText>::to(value), true);
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return backgroundAt(view, 2059) == QColor(Qt::red); }));
    QTextDocument* document = view.textView()->document();
    ASSERT_GT(document->blockCount(), 1) << "the line is shown in parts";
    const int firstBreak = document->firstBlock().length() - 1;
    ASSERT_TRUE(firstBreak > 2040 && firstBreak < 2060);
    EXPECT_EQ(view.shownText().string, line);
    const QList<QColor> shown = backgrounds(view);
    EXPECT_EQ(shown.count(QColor(Qt::red)), 20);
    EXPECT_EQ(shown.at(2039), QColor());
    EXPECT_EQ(shown.at(2060), QColor());

    // Copy takes the text's own characters across the break.
    QTextCursor cursor(document);
    cursor.setPosition(2040);
    cursor.setPosition(2061, QTextCursor::KeepAnchor); // 20 characters and the break
    view.textView()->setTextCursor(cursor);
    view.textView()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(20, QLatin1Char('x')));

    // Typing just after the break writes the line with one more character there; undo takes it
    // back to the very line.
    cursor.setPosition(firstBreak + 1);
    view.textView()->setTextCursor(cursor);
    QTest::keyClicks(view.textView(), QStringLiteral("Y"));
    EXPECT_EQ(value.string, line.left(firstBreak) + QStringLiteral("Y") + line.mid(firstBreak));
    press(*view.textView(), QKeySequence::Undo);
    EXPECT_EQ(value.string, line);
    // A line break typed there is the text's own, not a part's.
    cursor.setPosition(firstBreak + 1);
    view.textView()->setTextCursor(cursor);
    QTest::keyClick(view.textView(), Qt::Key_Return);
    EXPECT_EQ(value.string, line.left(firstBreak) + QStringLiteral("\n") + line.mid(firstBreak));
    press(*view.textView(), QKeySequence::Undo);
    EXPECT_EQ(value.string, line);

    // Typing past the run leaves the run on its characters.
    cursor.setPosition(3001); // the text's 3000th character: one break before it
    view.textView()->setTextCursor(cursor);
    QTest::keyClicks(view.textView(), QStringLiteral("Z"));
    EXPECT_EQ(value.string, line.left(3000) + QStringLiteral("Z") + line.mid(3000));
    ASSERT_EQ(value.ranges.size(), 1);
    EXPECT_EQ(value.ranges.first().start, 2040);
    EXPECT_EQ(value.ranges.first().length, 20);
}
