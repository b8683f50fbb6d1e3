/*
 * Checks the info page of a snippet: its summary of counts, its note editor and its title.
 * Counting runs in the background from count() or from showing the page, so the tests wait for it
 * and drain the main queue before they read the labels. Note and title go both ways: typing writes
 * to the snippet, and changes of the snippet come back to the page. The last test swaps the whole
 * store under an open page, and so works on the shared database instead of the fixture.
 */
#include "settings/SectionView.h"
#include "editing/SnippetInfoView.h"
#include "store/Database.h"
#include "store/StoreFixture.h"
#include "support/TestSupport.h"
#include "tools/text/CountRowsView.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace brindlet;
using testsupport::waitUntil;

namespace {

// Used both as the expected labels and as the index into CountRowsView::summaryRows(), so the
// order here must match both.
const QStringList summaryOrder = { QStringLiteral("Line"), QStringLiteral("Sentence"), QStringLiteral("Paragraph"),
    QStringLiteral("Word"), QStringLiteral("Character") };

// Returns false if the count does not finish in time. After it has finished, the queue is drained
// so that the numbers handed over there are on the page; the comma operator then makes the answer
// true.
bool counted(SnippetInfoView& page)
{
    QFuture<void> done = page.count();
    return waitUntil([&] { return done.isFinished(); }) && (testsupport::drainMainQueue(), true);
}

} // namespace

TEST(SnippetInfoView, SummaryThenNoteAndZerosUntilCounted)
{
    storetest::DatabaseFixture fixture;
    auto snippet = fixture.snippet(QStringLiteral("Deploy"));
    snippet->detail()->setText(QStringLiteral("Build it. Ship it.\n\nThen rest."));
    SnippetInfoView page(snippet);
    QStringList titles;
    for (const SectionView* section : page.findChildren<SectionView*>()) {
        titles << section->headerLabel()->text();
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Summary"), QStringLiteral("Note") }));
    EXPECT_EQ(page.summary()->labels(), summaryOrder);
    EXPECT_EQ(page.noteEditor()->height(), SnippetInfoView::noteHeight);
    for (const QString& label : summaryOrder) {
        // The page has been built but not shown and count() has not been called, so each row still
        // has its starting value.
        EXPECT_EQ(page.summary()->valueText(label), QStringLiteral("0"));
    }
    EXPECT_EQ(page.navigationTitle(), QStringLiteral("Deploy"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Deploy"));

    ASSERT_TRUE(counted(page));
    // The same numbers as the Word Counter tool gives for the text.
    const WordCounter::Result expected = WordCounter::countNow(QStringLiteral("Build it. Ship it.\n\nThen rest."));
    EXPECT_EQ(page.result(), expected);
    for (const QString& label : summaryOrder) {
        // The position of the label picks the row that says which number it shows: "Word" has
        // index 3, so it takes the fourth row.
        const auto row = CountRowsView::summaryRows().value(summaryOrder.indexOf(label));
        EXPECT_EQ(page.summary()->valueText(label), QString::number(CountRowsView::value(expected, row.count)))
            << label.toStdString();
    }
    // Build, it, Ship, it, Then, rest: a number counted by hand, which does not depend on
    // WordCounter being right.
    EXPECT_EQ(page.summary()->valueText(QStringLiteral("Word")), QStringLiteral("6"));
}

TEST(SnippetInfoView, NoBodyTextCountsZero)
{
    storetest::DatabaseFixture fixture;
    auto withoutText = fixture.snippet(QStringLiteral("Empty"));
    auto withoutDetail = fixture.context().insert<Snippet>();
    withoutDetail->setId(QUuid::createUuid());
    // Covers both ways to have no text: a detail whose text is absent, and no detail at all.
    for (const auto& snippet : { withoutText, withoutDetail }) {
        SnippetInfoView page(snippet);
        ASSERT_TRUE(counted(page));
        EXPECT_EQ(page.result(), WordCounter::Result {});
        EXPECT_EQ(page.summary()->valueText(QStringLiteral("Character")), QStringLiteral("0"));
    }
    SnippetInfoView untitled(withoutDetail);
    EXPECT_EQ(untitled.navigationTitle(), QString());
}

TEST(SnippetInfoView, ShowingThePageCountsWithoutBlocking)
{
    storetest::DatabaseFixture fixture;
    auto snippet = fixture.snippet(QStringLiteral("Long"));
    // 20000 words of five characters each with the space, so 100000 characters in all.
    snippet->detail()->setText(QStringLiteral("word ").repeated(20000));
    SnippetInfoView page(snippet);
    // Nothing here calls count(): showing the page has to start it.
    page.show(); // returns before the count is in
    EXPECT_TRUE(
        waitUntil([&] { return page.summary()->valueText(QStringLiteral("Word")) == QStringLiteral("20000"); }));
}

TEST(SnippetInfoView, NoteEditsWriteTheWholeTextAndNeverGoBackToAbsent)
{
    storetest::DatabaseFixture fixture;
    auto snippet = fixture.snippet(QStringLiteral("Notes"));
    ASSERT_FALSE(snippet->note().has_value());
    SnippetInfoView page(snippet);
    EXPECT_EQ(page.noteEditor()->toPlainText(), QString());

    QTest::keyClicks(page.noteEditor(), QStringLiteral("a"));
    EXPECT_EQ(snippet->note(), std::optional<QString>(QStringLiteral("a")));
    QTest::keyClick(page.noteEditor(), Qt::Key_Backspace);
    // The optional holds an empty string. A note that was typed and then deleted stays present and
    // does not turn back into nullopt.
    EXPECT_EQ(snippet->note(), std::optional<QString>(QString()));

    // Changes of the snippet made elsewhere show on the page.
    QSignalSpy titles(&page, &SnippetInfoView::navigationTitleChanged);
    snippet->setTitle(QStringLiteral("Renamed"));
    snippet->setNote(QStringLiteral("from elsewhere"));
    EXPECT_TRUE(waitUntil([&] { return page.noteEditor()->toPlainText() == QStringLiteral("from elsewhere"); }));
    EXPECT_EQ(page.navigationTitle(), QStringLiteral("Renamed"));
    // The note was changed as well, but only the title may raise this signal, and just once.
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("Renamed"));
}

// After the store is rebuilt (the sync switch) the page writes the note into the new store's
// snippet, and follows that snippet's changes.
TEST(SnippetInfoView, AfterARebuildTheNoteGoesIntoTheNewStore)
{
    // Files left by an earlier run would be opened with the container, so they go first.
    storetest::removeStoreFiles();
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    testsupport::drainMainQueue();
    auto snippet = database.viewContext()->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setTitle(QStringLiteral("Notes"));
    SnippetInfoView page(snippet);

    // The rebuild replaces the objects of the store. The old reference is kept, as
    // database.current() uses it to find the matching snippet in the new store.
    database.rebuildContainer();
    testsupport::drainMainQueue();
    QTest::keyClicks(page.noteEditor(), QStringLiteral("kept"));
    const auto current = database.current(snippet);
    ASSERT_TRUE(current);
    EXPECT_NE(current, snippet);
    // The page must have moved to the new object by itself; otherwise the typed note would end up
    // in the old store.
    EXPECT_EQ(page.snippet(), current);
    EXPECT_EQ(current->note(), std::optional<QString>(QStringLiteral("kept")));
    current->setNote(QStringLiteral("from elsewhere"));
    EXPECT_TRUE(waitUntil([&] { return page.noteEditor()->toPlainText() == QStringLiteral("from elsewhere"); }));

    // The shared database outlives this test. Queued work runs while the container still exists;
    // then the container and its files are removed, so that later tests in this process start
    // without them.
    testsupport::drainMainQueue();
    database.setContainer(nullptr);
    storetest::removeStoreFiles();
}
