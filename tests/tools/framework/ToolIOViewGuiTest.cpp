#include "foundation/Scheduler.h"
#include "settings/SectionView.h"
#include "tools/framework/LargeTextEdit.h"
#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ToolIOView.h"
#include "ui-kit/TextLabel.h"

#include "support/LongLineEditing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

using namespace brindlet;
using plimsworth::Binding;

namespace {

struct Texts {
    QString input;
    QString output;
};

TEST(ToolIOView, EmptyPanesWithPasteAndCopyOnInputAndCopyOnOutput)
{
    Texts texts;
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), new QWidget);
    EXPECT_EQ(view.inputEditor()->toPlainText(), QString());
    EXPECT_EQ(view.outputEditor()->toPlainText(), QString());
    EXPECT_EQ(view.inputSection()->headerLabel()->text(), QStringLiteral("Input"));
    EXPECT_EQ(view.outputSection()->headerLabel()->text(), QStringLiteral("Output"));
    EXPECT_NE(view.inputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view.inputSection()->actionButtons()->copyButton(), nullptr);
    EXPECT_EQ(view.outputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view.outputSection()->actionButtons()->copyButton(), nullptr);
}

TEST(ToolIOView, TypingWritesTheInputAndNeverTheOutput)
{
    Texts texts { QString(), QStringLiteral("computed") };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    EXPECT_EQ(view.outputEditor()->toPlainText(), QStringLiteral("computed"));

    QTest::keyClicks(view.inputEditor(), QStringLiteral("abc"));
    EXPECT_EQ(texts.input, QStringLiteral("abc"));

    QTest::keyClicks(view.outputEditor(), QStringLiteral("typed"));
    EXPECT_EQ(texts.output, QStringLiteral("computed"));
    EXPECT_EQ(view.outputEditor()->toPlainText(), QStringLiteral("computed"));

    // A new output in the model shows after reload; the input keeps its caret.
    texts.output = QStringLiteral("new");
    view.reload();
    EXPECT_EQ(view.outputEditor()->toPlainText(), QStringLiteral("new"));
    EXPECT_EQ(view.inputEditor()->textCursor().position(), 3);
}

TEST(ToolIOView, PasteFillsTheInputAndCopyTakesTheCurrentOutput)
{
    Texts texts { QStringLiteral("old"), QStringLiteral("result") };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("from clipboard"));
    view.inputSection()->actionButtons()->pasteFromClipboard();
    EXPECT_EQ(texts.input, QStringLiteral("from clipboard"));
    EXPECT_EQ(view.inputEditor()->toPlainText(), QStringLiteral("from clipboard"));

    texts.output = QStringLiteral("later result");
    view.outputSection()->actionButtons()->copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("later result"));
}

TEST(ToolIOView, PaneRowStaysBetween400And800PointsAndThePageScrolls)
{
    Texts texts;
    auto* options = new QWidget;
    options->setMinimumHeight(300);
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), options);
    view.resize(900, 2000);
    view.show();
    QCoreApplication::processEvents();
    // The row's own padding comes on top of the panes' 800 points.
    EXPECT_LE(view.paneRow()->height(), 800 + 60);
    EXPECT_GE(view.paneRow()->height(), 800);

    view.resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(view.paneRow()->height(), 400);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
}

TEST(OptionSectionView, TitleAboveABoxHoldingTheContent)
{
    auto* content = new QWidget;
    OptionSectionView view(QStringLiteral("Result"), content);
    EXPECT_EQ(view.headerLabel()->text(), QStringLiteral("Result"));
    EXPECT_EQ(content->parentWidget(), view.box());
    EXPECT_TRUE(view.box()->title().isEmpty());
}

} // namespace

namespace {

// What a pane holds as characters, inserted breaks included.
qsizetype shownLength(QPlainTextEdit* editor)
{
    return editor->document()->characterCount() - 1;
}

// Waits until a long text is all in the pane (it goes in over several turns of the main queue).
bool filled(QPlainTextEdit* editor)
{
    // Tens of megabytes go in over many turns; on a loaded machine that takes well over the usual
    // ten seconds, so the bound is a minute.
    return testsupport::waitUntil([editor] { return !static_cast<LargeTextEdit*>(editor)->isFilling(); }, 60000);
}

} // namespace

TEST(ToolIOView, AOneMegabyteLineIsShownInPartsAndCopiedWhole)
{
    QString line;
    for (int i = 0; line.size() < 1024 * 1024; ++i) {
        line += QString::number(i % 10);
    }
    Texts texts { QString(), line };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.resize(900, 700);
    view.show();
    QPlainTextEdit* output = view.outputEditor();
    EXPECT_TRUE(static_cast<LargeTextEdit*>(output)->isFilling()); // the window runs meanwhile
    ASSERT_TRUE(filled(output));
    EXPECT_GT(output->document()->blockCount(), 500); // no block long enough to stall the layout
    EXPECT_FALSE(view.outputNotice()->isVisibleTo(&view));

    // A selection across a part's end copies the text's characters, no break between them.
    QTextCursor cursor(output->document());
    cursor.setPosition(2040);
    cursor.setPosition(2060, QTextCursor::KeepAnchor);
    output->setTextCursor(cursor);
    output->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line.mid(2040, 19));
    output->selectAll();
    output->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
    view.outputSection()->actionButtons()->copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
}

TEST(ToolIOView, TypingIntoALongLineWritesTheInputWithoutTheParts)
{
    const QString line(5000, QLatin1Char('a'));
    Texts texts { line, QString() };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    QPlainTextEdit* input = view.inputEditor();
    ASSERT_GT(shownLength(input), line.size()); // shown in parts

    QTextCursor cursor(input->document());
    cursor.setPosition(3000); // in the second part, just after its break: the text's unit 2999
    input->setTextCursor(cursor);
    QTest::keyClicks(input, QStringLiteral("XY"));
    EXPECT_EQ(texts.input, line.left(2999) + QStringLiteral("XY") + line.mid(2999));
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(texts.input, line.left(2999) + QStringLiteral("X\n") + line.mid(2999));
    input->undo();
    EXPECT_EQ(texts.input, line.left(2999) + QStringLiteral("X") + line.mid(2999));

    // The model's own value coming back leaves the caret where typing put it.
    const int caret = input->textCursor().position();
    view.reload();
    EXPECT_EQ(input->textCursor().position(), caret);
}

TEST(ToolIOView, UndoingAnEditAcrossAPartBreakGivesBackTheVeryInput)
{
    // Typing over a selection that spans the break between two parts takes the break away;
    // undo puts it back, and it must come back as a break, not as a line break of the input.
    const QString line = QString(3000, QLatin1Char('a')) + QString(3000, QLatin1Char('b'));
    Texts texts { line, QString() };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    QPlainTextEdit* input = view.inputEditor();
    const QTextBlock second = input->document()->findBlockByNumber(1);
    ASSERT_TRUE(second.isValid());
    const int breakAt = second.position() - 1; // in the document and in the text
    QTextCursor cursor(input->document());
    cursor.setPosition(breakAt - 2);
    cursor.setPosition(breakAt + 3, QTextCursor::KeepAnchor);
    input->setTextCursor(cursor);
    QTest::keyClicks(input, QStringLiteral("Z"));
    EXPECT_EQ(texts.input, line.left(breakAt - 2) + QStringLiteral("Z") + line.mid(breakAt + 2));
    input->undo();
    EXPECT_EQ(texts.input, line);
    input->redo();
    EXPECT_EQ(texts.input, line.left(breakAt - 2) + QStringLiteral("Z") + line.mid(breakAt + 2));
    input->undo();
    EXPECT_EQ(texts.input, line);
}

TEST(ToolIOView, ATextTooLongToShowShowsItsStartReadOnlyAndSaysSo)
{
    Texts texts { QStringLiteral("0123456789abcde\n").repeated(LargeTextEdit::shownLimit / 16 + 1),
        QStringLiteral("short") };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    ASSERT_TRUE(filled(view.inputEditor()));
    EXPECT_TRUE(view.inputEditor()->isReadOnly());
    EXPECT_TRUE(view.inputNotice()->isVisible());
    EXPECT_TRUE(view.inputNotice()->text().startsWith(QStringLiteral("Showing the first ")));
    EXPECT_EQ(shownLength(view.inputEditor()), LargeTextEdit::shownLimit);
    EXPECT_FALSE(view.outputNotice()->isVisible());
    view.inputSection()->actionButtons()->copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), texts.input.size());

    // A short text again: whole, editable, no notice (once the long one has gone out).
    texts.input = QStringLiteral("abc");
    view.reload();
    ASSERT_TRUE(filled(view.inputEditor()));
    EXPECT_FALSE(view.inputEditor()->isReadOnly());
    EXPECT_FALSE(view.inputNotice()->isVisible());
    EXPECT_EQ(view.inputEditor()->toPlainText(), QStringLiteral("abc"));
}

// A text of megabytes goes out of a pane over several turns whatever follows it, a short text
// too; a short text into a pane that holds little still goes in at once.
TEST(ToolIOView, ALongTextGoesOutOverTurnsEvenBeforeAShortOne)
{
    const QString longText = QStringLiteral("0123456789abcde\n").repeated(4 * IncrementalTextFill::threshold / 16);
    Texts texts { longText, QString() };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    ASSERT_TRUE(filled(view.inputEditor()));

    for (const QString& next : { QString(), QStringLiteral("short") }) {
        texts.input = next;
        view.reload();
        // Still going out: read-only, most of the long text in the pane until later turns.
        EXPECT_TRUE(static_cast<LargeTextEdit*>(view.inputEditor())->isFilling());
        EXPECT_TRUE(view.inputEditor()->isReadOnly());
        EXPECT_GT(view.inputEditor()->document()->characterCount(), IncrementalTextFill::threshold);
        ASSERT_TRUE(filled(view.inputEditor()));
        EXPECT_EQ(view.inputEditor()->toPlainText(), next);
        EXPECT_FALSE(view.inputEditor()->isReadOnly());
        EXPECT_EQ(texts.input, next);

        texts.input = longText;
        view.reload();
        ASSERT_TRUE(filled(view.inputEditor()));
    }

    // Short after short: at once.
    texts.input = QStringLiteral("one");
    view.reload();
    ASSERT_TRUE(filled(view.inputEditor()));
    texts.input = QStringLiteral("two");
    view.reload();
    EXPECT_FALSE(static_cast<LargeTextEdit*>(view.inputEditor())->isFilling());
    EXPECT_EQ(view.inputEditor()->toPlainText(), QStringLiteral("two"));
}

// A long text in place of another, the old one going out and the new one coming in over several
// turns: at every turn, select all and Copy take exactly what the pane shows, and so does text().
TEST(ToolIOView, CopyWhileALongTextReplacesAnotherTakesWhatThePaneShows)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("AAAAAAAAAAAAAAA\n").repeated(65536), QStringLiteral("BBBBBBBBBBBBBBB\n").repeated(65536) },
        // Lines shown in parts: the breaks between them are in the document, not in a copy.
        { QString(600000, QLatin1Char('A')), QString(700000, QLatin1Char('B')) },
    };
    for (const auto& [first, second] : cases) {
        LargeTextEdit pane;
        pane.resize(600, 400);
        pane.show();
        pane.showText(first);
        ASSERT_TRUE(filled(&pane));
        pane.showText(second);
        QThreadPool::globalInstance()->waitForDone(); // the new text cut into parts: every turn now fills
        int oldTurns = 0;
        int newTurns = 0;
        for (int turn = 0; pane.isFilling(); ++turn) {
            ASSERT_LT(turn, 500);
            QCoreApplication::sendPostedEvents(); // one turn
            const auto [copied, shown] = testsupport::copyAll(pane);
            ASSERT_EQ(copied.size(), shown.size()) << "turn " << turn;
            ASSERT_TRUE(copied == shown) << "turn " << turn;
            ASSERT_TRUE(pane.text()
                == testsupport::shownTextBetween(*pane.document(), 0, pane.document()->characterCount() - 1))
                << "turn " << turn;
            oldTurns += copied.startsWith(QLatin1Char('A')) ? 1 : 0;
            newTurns += copied.startsWith(QLatin1Char('B')) && copied.size() < second.size() ? 1 : 0;
        }
        EXPECT_GT(oldTurns, 0); // copied while the old text was going out
        EXPECT_GT(newTurns, 0); // and while the new one was coming in
        EXPECT_TRUE(pane.text() == second);
        EXPECT_TRUE(testsupport::copyAll(pane).first == second);
    }
}

// Two panes filling at once take turns: each pass of the main queue carries one step of one
// pane, never a step of both, until both hold their texts whole.
TEST(ToolIOView, TwoPanesFillingAtOnceTakeTurns)
{
    const QString text = QStringLiteral("0123456789abcde\n").repeated(8 * IncrementalTextFill::chunkLength / 16);
    LargeTextEdit first;
    LargeTextEdit second;
    first.showText(text);
    second.showText(text);
    // Both texts are cut into parts on the background pool first: until that is done, a pass of
    // the queue has nothing to fill, and would count as a step that took no turn.
    QThreadPool::globalInstance()->waitForDone();
    const auto length = [](const LargeTextEdit& pane) { return pane.document()->characterCount(); };
    int steps = 0;
    while (first.isFilling() || second.isFilling()) {
        ASSERT_LT(steps, 100);
        const int before1 = length(first);
        const int before2 = length(second);
        QCoreApplication::sendPostedEvents(); // one pass
        const bool grew1 = length(first) > before1;
        const bool grew2 = length(second) > before2;
        EXPECT_FALSE(grew1 && grew2) << "pass " << steps;
        ++steps;
    }
    EXPECT_EQ(first.toPlainText(), text);
    EXPECT_EQ(second.toPlainText(), text);
}

TEST(ToolIOView, TheBusyIndicatorShowsOnlyForWorkLongerThanItsDelay)
{
    plimsworth::ScopedVirtualScheduler time;
    Texts texts;
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    view.setWorking(true);
    time->advance(std::chrono::milliseconds(ToolIOView::workingDelayMs - 1));
    EXPECT_FALSE(view.showsBusyIndicator());
    view.setWorking(false); // done in time: never shown
    time->advance(std::chrono::seconds(1));
    EXPECT_FALSE(view.showsBusyIndicator());

    view.setWorking(true);
    time->advance(std::chrono::milliseconds(ToolIOView::workingDelayMs));
    EXPECT_TRUE(view.showsBusyIndicator());
    view.setWorking(false);
    EXPECT_FALSE(view.showsBusyIndicator());
}
