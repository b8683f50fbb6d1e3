/*
 * Drives the word counter page as a user would, by typing, pasting and reopening, and compares the
 * rows with what the manager holds. Page and manager share one state: an edit goes straight into
 * the manager's input, a count follows half a second later, and its result fills the rows. Since
 * the manager outlives a page, a new page can start from the last text and result. Tests of the
 * delay move a virtual clock with advance(), then use waitUntil() for the result, which arrives
 * separately from the clock.
 */
#include "foundation/Scheduler.h"
#include "settings/ActionButtons.h"
#include "settings/SectionView.h"
#include "support/TestSupport.h"
#include "tools/ToolPageSupport.h"
#include "tools/text/CountRowsView.h"
#include "tools/text/ToolWordCount.h"
#include "tools/text/ToolWordCountView.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>
#include <memory>

using namespace brindlet;
using testsupport::sectionTitles;
using testsupport::waitUntil;
TEST(ToolWordCountView, TheCountsAreInViewAtTheDefaultWindowSize)
{
    ToolWordCountManager manager;
    ToolWordCountView page(manager);
    testsupport::showAt(page, testsupport::defaultToolPageSize);
    EXPECT_TRUE(testsupport::isInView(page, *page.counts()));
    EXPECT_TRUE(testsupport::isInView(page, *page.editor()));
    // The editor takes the rest of the height.
    EXPECT_GT(page.editor()->height(), testsupport::defaultToolPageSize.height() / 2);
}

TEST(ToolWordCountView, ShowsInputThenCountsInTheToolsOrder)
{
    ToolWordCountManager manager;
    ToolWordCountView page(manager);
    EXPECT_EQ(sectionTitles(page), (QStringList { QStringLiteral("Input"), QStringLiteral("Count") }));
    EXPECT_EQ(page.counts()->labels(),
        (QStringList { QStringLiteral("Character"), QStringLiteral("Word"), QStringLiteral("Line"),
            QStringLiteral("Sentence"), QStringLiteral("Paragraph") }));
    EXPECT_GE(page.editor()->minimumHeight(), ToolWordCountView::editorMinimumHeight);
    // No count has run yet, so each row must already read 0 rather than be blank.
    for (const QString& label : page.counts()->labels()) {
        EXPECT_EQ(page.counts()->valueText(label), QStringLiteral("0"));
    }
    const auto* input = page.findChildren<SectionView*>().value(0);
    ASSERT_NE(input->actionButtons(), nullptr);
    EXPECT_NE(input->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(input->actionButtons()->copyButton(), nullptr);
}

TEST(ToolWordCountView, CountsFollowHalfASecondAfterTheLastEdit)
{
    // Declared ahead of the manager and the page, so it is in place before they schedule anything
    // and is destroyed after them.
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolWordCountManager manager;
    ToolWordCountView page(manager);
    page.show();
    scheduler->advance(std::chrono::milliseconds(600)); // the count of the empty text on showing

    QTest::keyClicks(page.editor(), QStringLiteral("One two. Three"));
    EXPECT_EQ(manager.input(), QStringLiteral("One two. Three"));
    scheduler->advance(std::chrono::milliseconds(400));
    // Delivers whatever is already queued, so that the 0 below means no count was started, not
    // that a finished one was still on its way.
    testsupport::drainMainQueue();
    EXPECT_EQ(page.counts()->valueText(QStringLiteral("Word")), QStringLiteral("0"));

    // 400 + 100 ms reaches the half second exactly. The clock only starts the count; the result
    // still has to come in, hence the wait.
    scheduler->advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitUntil([&] { return page.counts()->valueText(QStringLiteral("Word")) == QStringLiteral("3"); }));
    const WordCounter::Result expected = WordCounter::countNow(manager.input());
    EXPECT_EQ(page.counts()->valueText(QStringLiteral("Character")), QString::number(expected.characterCount));
    EXPECT_EQ(page.counts()->valueText(QStringLiteral("Sentence")), QString::number(expected.sentenceCount));
    EXPECT_EQ(page.counts()->valueText(QStringLiteral("Line")), QStringLiteral("1"));
    EXPECT_EQ(page.counts()->valueText(QStringLiteral("Paragraph")), QStringLiteral("1"));
}

TEST(ToolWordCountView, PasteReplacesTheInputAndANewPageShowsTheLastState)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolWordCountManager manager;
    auto page = std::make_unique<ToolWordCountView>(manager);
    page->show();
    QApplication::clipboard()->setText(QStringLiteral("alpha beta\ngamma"));
    // Calls the paste action directly, with a line break in the text: it must reach manager and
    // editor unchanged and gives 3 words on 2 lines.
    page->findChildren<SectionView*>().value(0)->actionButtons()->pasteFromClipboard();
    EXPECT_EQ(manager.input(), QStringLiteral("alpha beta\ngamma"));
    EXPECT_EQ(page->editor()->toPlainText(), QStringLiteral("alpha beta\ngamma"));
    scheduler->advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(waitUntil([&] { return page->counts()->valueText(QStringLiteral("Word")) == QStringLiteral("3"); }));
    // With the first page destroyed, whatever the next one shows can come only from the manager.
    page.reset();

    // Reopening shows the last input and counts, and counts again.
    ToolWordCountView reopened(manager);
    EXPECT_EQ(reopened.editor()->toPlainText(), QStringLiteral("alpha beta\ngamma"));
    // The clock has not moved since the page was reopened, so this 2 is the kept result and not
    // that of a new count.
    EXPECT_EQ(reopened.counts()->valueText(QStringLiteral("Line")), QStringLiteral("2"));
}

TEST(ToolWordCount, PageIsTheWordCounterOfTheSharedManager)
{
    ToolWordCount tool;
    std::unique_ptr<QWidget> page(tool.createPage());
    auto* view = qobject_cast<ToolWordCountView*>(page.get());
    ASSERT_NE(view, nullptr);
    tool.manager().setInput(QStringLiteral("shared"));
    EXPECT_EQ(view->editor()->toPlainText(), QStringLiteral("shared"));
    // The manager is shared and outlasts this test, so the text is taken out again for whoever
    // uses it next.
    tool.manager().setInput(QString());
}

TEST(ToolWordCountManager, ACountAnsweredAtOnceComesOnALaterTurnSoANewerOneAskedForMeanwhileWins)
{
    // Both counts are over before count() returns; only the newer one may be shown, and nothing
    // before the caller has moved on.
    ToolWordCountManager manager;
    // The word count is the length of the text, which tells the two requests apart: "old" would
    // give 3, "newer" gives 5.
    manager.setCounter([](const QString& text) {
        WordCounter::Result counted;
        counted.wordCount = text.size();
        return QtFuture::makeReadyFuture(counted);
    });
    int changes = 0;
    QObject::connect(&manager, &ToolWordCountManager::resultChanged, [&] { ++changes; });
    manager.setInput(QStringLiteral("old"));
    QFuture<void> older = manager.count();
    EXPECT_EQ(changes, 0);
    manager.setInput(QStringLiteral("newer"));
    QFuture<void> newer = manager.count();
    EXPECT_EQ(changes, 0);

    // The overtaken count must finish its future as well, or a caller waiting for it would hang.
    // It does so without a resultChanged of its own, so the two requests make one change.
    ASSERT_TRUE(waitUntil([&] { return older.isFinished() && newer.isFinished(); }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager.result().wordCount, 5);
}
