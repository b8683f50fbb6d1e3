/*
 * Exercises the quick-insert service without a window, against a real store made for each test:
 * searching snippets, finding the marks in a picked one, filling them and copying the result. The
 * fixture replaces the service's pasteboard and background hooks, so a copy becomes a queued work
 * item that a test runs when it chooses, and each outcome lands in one ordered event list. Tests
 * add snippets straight to the shared database's view context, call the service, then compare its
 * results, its filled text or that list. Where an effect arrives through the main queue, the queue
 * must be drained before checking.
 */
#include "quick-insert/QuickInsertService.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "store/Database.h"
#include "store/SnippetDetail.h"
#include "store/StoreFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace brindlet;
using plimsworth::ObjectRef;

namespace {

struct LibraryFixture : ::testing::Test {
    // Store files go first, so nothing left by an interrupted run can show up in the lists. The
    // hooks are set before a test body can call the service.
    void SetUp() override
    {
        storetest::removeStoreFiles();
        Database::shared().showAlert = [](const QString&) {};
        Database::shared().setContainer(Database::shared().makeContainer(false));
        testsupport::drainMainQueue();
        service.writePasteboard = [this](const QString& text) { events << QStringLiteral("pasteboard:") + text; };
        // Work is held rather than run, which lets a test change state between the press and the
        // copy itself.
        service.runInBackground = [this](std::function<void()> work) { pending.push_back(std::move(work)); };
        QObject::connect(&service, &QuickInsertService::copied, [this] { events << QStringLiteral("copied"); });
    }
    // The order matters: queued work runs while the container still exists, then the container is
    // dropped, and only then are its files deleted.
    void TearDown() override
    {
        testsupport::drainMainQueue();
        Database::shared().setContainer(nullptr);
        storetest::removeStoreFiles();
    }

    // A larger age means an older snippet: age 10 is created ten seconds before age 0, and a
    // negative age is newer than both. The fixed base time keeps the order independent of the real
    // clock. The snippet is inserted but not saved.
    ObjectRef<Snippet> snippet(const std::optional<QString>& title, const QString& text = QString(), int age = 0)
    {
        auto context = Database::shared().viewContext();
        auto made = context->insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setCreatedAt(QDateTime::fromSecsSinceEpoch(1800000000 - age, Qt::UTC));
        made->setTitle(title);
        auto detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(text);
        made->setDetail(detail);
        return made;
    }

    // The queue is moved out before the loop, so an item that schedules more work cannot
    // invalidate the iteration; such work waits for the next call. The drain then delivers what
    // the items posted to the main queue, so events are complete on return.
    void runPending()
    {
        auto work = std::move(pending);
        pending.clear();
        for (auto& item : work)
            item();
        testsupport::drainMainQueue();
    }

    QStringList titles() const
    {
        QStringList result;
        for (const auto& found : service.snippets())
            result << found->title().value_or(QStringLiteral("<none>"));
        return result;
    }

    // Members are built in this order and destroyed in reverse, so the virtual clock is in place
    // before the service exists and outlives it.
    plimsworth::ScopedVirtualScheduler clock;
    QuickInsertService service;
    QStringList events;
    std::vector<std::function<void()>> pending;
};

} // namespace

TEST_F(LibraryFixture, EmptySearchListsTheFiftyNewestFragmentsIncluded)
{
    for (int i = 0; i < 60; ++i)
        snippet(QStringLiteral("s%1").arg(i), QString(), i);
    auto parent = snippet(QStringLiteral("parent"), QString(), 100);
    auto fragment = snippet(QStringLiteral("fragment"), QString(), -1); // the newest of all
    fragment->setParent(parent);

    service.search();
    // There are 62 snippets: s0 to s59, the parent and the fragment. The fragment takes the first
    // place and s0 to s48 the other 49, so s49 is the first one cut off.
    ASSERT_EQ(service.snippets().size(), 50);
    EXPECT_EQ(titles().first(), QStringLiteral("fragment"));
    EXPECT_EQ(titles()[1], QStringLiteral("s0"));
    EXPECT_EQ(titles().last(), QStringLiteral("s48"));
}

TEST_F(LibraryFixture, SearchMatchesTitlesIgnoringCaseButNotAccents)
{
    snippet(QStringLiteral("ABC"), QString(), 1);
    snippet(QStringLiteral("xAbCx"), QString(), 2);
    snippet(QStringLiteral("ábc"), QString(), 3);
    snippet(std::nullopt, QString(), 4);
    snippet(QStringLiteral("two words"), QString(), 5);

    struct Case {
        QString search;
        QStringList expected;
    };
    // Expected titles are newest first. A single blank is searched for as it stands, not trimmed
    // to an empty search that would list everything. The quote and format characters are plain
    // text too: they neither break the query nor widen it.
    const QList<Case> cases {
        { QStringLiteral("abc"), { QStringLiteral("ABC"), QStringLiteral("xAbCx") } },
        { QStringLiteral(" "), { QStringLiteral("two words") } },
        { QStringLiteral("%@' OR 1"), {} },
        { QStringLiteral("nothing"), {} },
    };
    for (const Case& c : cases) {
        service.setSearchText(c.search);
        service.search();
        EXPECT_EQ(titles(), c.expected) << c.search.toStdString();
    }
}

TEST_F(LibraryFixture, SearchWithoutStoreKeepsTheResults)
{
    snippet(QStringLiteral("kept"));
    service.search();
    ASSERT_EQ(service.snippets().size(), 1);
    Database::shared().setContainer(nullptr);
    // No title contains this text, so a search that really ran would empty the list; one remaining
    // result shows that the old list was kept.
    service.setSearchText(QStringLiteral("other"));
    service.search();
    EXPECT_EQ(service.snippets().size(), 1);
}

TEST_F(LibraryFixture, APanelOpenedWhileTheLibraryIsReadListsItOnceItIsIn)
{
    snippet(QStringLiteral("older"), QString(), 10);
    snippet(QStringLiteral("newer"));
    // The container is dropped next and the store read again, so the snippets must be on disk by
    // then.
    Database::shared().save();
    Database::shared().setContainer(nullptr);

    Database::shared().loadContainer(false);
    service.search(); // the panel shows while the store is read
    EXPECT_TRUE(service.snippets().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([] { return Database::shared().container() != nullptr; }));
    // The container being set does not mean the list is filled yet. The test makes no second
    // search call: the earlier one has to be caught up with by itself.
    testsupport::drainMainQueue();
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("newer"), QStringLiteral("older") }));
}

TEST_F(LibraryFixture, LoadingPlaceholdersStartsAfreshAndDatesHaveAValue)
{
    auto picked
        = snippet(QStringLiteral("t"), QStringLiteral("{{a:text}} on {{d:date(dateFormat:yyyy/MM/dd)}} {{e:date}}"));
    // A fixed moment is passed in, so the expected dates do not depend on the day the test runs.
    const QDateTime now(QDate(2026, 12, 16), QTime(8, 30), QTimeZone::systemTimeZone());
    // A value left from an earlier snippet, for a mark the next one also contains; loading must
    // drop it.
    service.filler.setText(QStringLiteral("stale"), Placeholder::matches(QStringLiteral("{{a:text}}")).first());
    service.loadPlaceholders(picked, now);

    const auto& matches = service.placeholderInfo().matches;
    ASSERT_EQ(matches.size(), 3);
    // Only the two date marks hold a value. The text mark has no entry and reads as empty.
    EXPECT_EQ(service.filler.texts.size(), 2);
    EXPECT_EQ(service.filler.text(matches[0]), QString());
    EXPECT_EQ(service.filler.text(matches[1]), QStringLiteral("2026/12/16"));
    EXPECT_EQ(service.filler.text(matches[2]), QStringLiteral("2026-12-16"));
    // Three marks and the two stretches between them, " on " and a single blank, make five runs.
    EXPECT_EQ(service.placeholderInfo().attr.runs.size(), 5);
    // A mark without a value is copied as it is written, while the date without a format comes out
    // as yyyy-MM-dd.
    EXPECT_EQ(service.fill(picked), QStringLiteral("{{a:text}} on 2026/12/16 2026-12-16"));

    // A snippet without detail text has no marks and copies as the empty text.
    auto empty = Database::shared().viewContext()->insert<Snippet>();
    service.loadPlaceholders(empty, now);
    EXPECT_TRUE(service.placeholderInfo().matches.isEmpty());
    EXPECT_TRUE(service.filler.texts.isEmpty());
    EXPECT_EQ(service.fill(empty), QString());
}

TEST_F(LibraryFixture, CopyFillsTheStateAtThePressThenWritesThePasteboardAndAnnouncesIt)
{
    auto picked = snippet(QStringLiteral("t"), QStringLiteral("{{a:text}} {{a:text}}"));
    service.loadPlaceholders(picked);
    const auto matches = service.placeholderInfo().matches;
    service.filler.setText(QStringLiteral("1"), matches[0]);
    service.filler.setText(QStringLiteral("2"), matches[1]);

    service.copy(picked);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(events.isEmpty()) << "copy only schedules the work";
    // Edits after the press reach neither the text nor the values the work item fills.
    service.filler.setText(QStringLiteral("changed"), matches[0]);
    picked->detail()->setText(QStringLiteral("other text"));
    // Loading again also resets the service's own values, so the queued copy can give "1 2" only
    // from what it captured at the press.
    service.loadPlaceholders(picked);

    runPending();
    EXPECT_EQ(events, (QStringList { QStringLiteral("pasteboard:1 2"), QStringLiteral("copied") }));
}

TEST_F(LibraryFixture, TwoQuickCopiesAreIndependent)
{
    auto picked = snippet(QStringLiteral("t"), QStringLiteral("{{a:text}}!"));
    service.loadPlaceholders(picked);
    const auto match = service.placeholderInfo().matches.first();
    service.filler.setText(QStringLiteral("first"), match);
    service.copy(picked);
    // An empty text counts as not filled in, so the second copy shows the mark itself rather than
    // just "!".
    service.filler.setText(QStringLiteral(""), match);
    service.copy(picked);
    runPending();
    EXPECT_EQ(events,
        (QStringList { QStringLiteral("pasteboard:first!"), QStringLiteral("copied"),
            QStringLiteral("pasteboard:{{a:text}}!"), QStringLiteral("copied") }));
}

// The panel keeps its sheet while hidden; the snippet may be edited meanwhile.
TEST_F(LibraryFixture, AnEditedSnippetIsFoundAgainKeepingWhatWasTyped)
{
    auto picked = snippet(QStringLiteral("t"), QStringLiteral("Hi {{name:text}}!"));
    service.presentPlaceholders(picked);
    service.filler.setText(QStringLiteral("Bob"), service.placeholderInfo().matches.first());

    picked->detail()->setText(QStringLiteral("Hello {{name:text}}!"));
    // No refresh is called here: copying has to notice the changed text itself and find the marks
    // again before filling.
    service.copy(picked);
    runPending();
    EXPECT_EQ(events.first(), QStringLiteral("pasteboard:Hello Bob!"));
    EXPECT_EQ(service.placeholderInfo().attr.text, QStringLiteral("Hello {{name:text}}!"));
    // The mark starts after the six characters of "Hello " and is 13 long; in the old text it
    // started at 3.
    EXPECT_EQ(service.placeholderInfo().matches.first().nsRange, (plimsworth::TextRange { 6, 13 }));

    // Each occurrence keeps its own value; a mark that went away takes its value with it; a new
    // mark starts empty, a new date mark with the date of now.
    picked->detail()->setText(QStringLiteral("{{a:text}} {{a:text}} {{gone:text}} {{d:date}}"));
    ASSERT_TRUE(service.refreshPlaceholders());
    auto matches = service.placeholderInfo().matches;
    service.filler.setText(QStringLiteral("1"), matches[0]);
    service.filler.setText(QStringLiteral("2"), matches[1]);
    service.filler.setText(QStringLiteral("x"), matches[2]);
    service.filler.setDate(QDateTime(QDate(2027, 1, 2), QTime(10, 0)), matches[3]);
    // Values follow the mark and its occurrence, not its index. The first {{a:text}} moves from
    // index 0 to 1 with "1", the second from 1 to 3 with "2", and the date from 3 to 2, while "x"
    // disappears with its mark.
    picked->detail()->setText(QStringLiteral("> {{new:text}} {{a:text}}, {{d:date}} and {{a:text}} {{e:date}}"));
    const QDateTime now(QDate(2026, 12, 16), QTime(8, 30), QTimeZone::systemTimeZone());
    ASSERT_TRUE(service.refreshPlaceholders(now));
    EXPECT_FALSE(service.refreshPlaceholders(now)) << "nothing changed since";
    // The earlier copy describes the old text, so the matches are taken anew after the refresh.
    matches = service.placeholderInfo().matches;
    ASSERT_EQ(matches.size(), 5);
    EXPECT_EQ(service.filler.text(matches[0]), QString());
    EXPECT_EQ(service.filler.text(matches[1]), QStringLiteral("1"));
    EXPECT_EQ(service.filler.text(matches[2]), QStringLiteral("2027-01-02"));
    EXPECT_EQ(service.filler.date(matches[2]), QDateTime(QDate(2027, 1, 2), QTime(10, 0)));
    EXPECT_EQ(service.filler.text(matches[3]), QStringLiteral("2"));
    EXPECT_EQ(service.filler.text(matches[4]), QStringLiteral("2026-12-16"));
    // The two a marks and the two dates have entries; the new text mark has none until something
    // is typed.
    EXPECT_EQ(service.filler.texts.size(), 4);
    EXPECT_EQ(service.fill(picked), QStringLiteral("> {{new:text}} 1, 2027-01-02 and 2 2026-12-16"));
}

TEST_F(LibraryFixture, TheSheetsSnippetFoundAgainKeepsItsValuesAPickAnewStartsEmpty)
{
    auto picked = snippet(QStringLiteral("t"), QStringLiteral("Hi {{name:text}}!"));
    service.setSelected(picked);
    service.presentPlaceholders(picked);
    service.filler.setText(QStringLiteral("Bob"), service.placeholderInfo().matches.first());

    // The same snippet again, or another object for it (the store was set up again): kept.
    service.presentPlaceholders(picked);
    EXPECT_EQ(service.fill(picked), QStringLiteral("Hi Bob!"));
    auto lookedUp = snippet(QStringLiteral("t"), QStringLiteral("Hi {{name:text}}, hi!"));
    // Sharing the id is what makes this separate object count as the same snippet. Its text
    // differs as well, so the marks are found again and "Bob" carried over.
    lookedUp->setId(picked->id());
    service.presentPlaceholders(lookedUp);
    EXPECT_EQ(service.placeholderSnippet(), lookedUp);
    EXPECT_EQ(service.fill(lookedUp), QStringLiteral("Hi Bob, hi!"));

    // Back to the list and the same snippet picked again: every row empty.
    service.setSelected(nullptr);
    EXPECT_FALSE(service.placeholderSnippet());
    service.setSelected(lookedUp);
    service.presentPlaceholders(lookedUp);
    EXPECT_EQ(service.fill(lookedUp), QStringLiteral("Hi {{name:text}}, hi!"));
}

TEST_F(LibraryFixture, OnlyAShownPanelFollowsEditsAtOnce)
{
    auto picked = snippet(QStringLiteral("t"), QStringLiteral("{{a:text}}"));
    service.presentPlaceholders(picked);
    int changes = 0;
    // Connected after the first presentation, so that the count covers only the edits that follow.
    QObject::connect(&service, &QuickInsertService::placeholderInfoChanged, [&] { ++changes; });

    picked->detail()->setText(QStringLiteral("{{a:text}} {{b:text}}"));
    testsupport::drainMainQueue();
    EXPECT_EQ(changes, 0) << "a hidden panel catches up when shown or copying";
    service.setPanelShown(true);
    picked->detail()->setText(QStringLiteral("{{a:text}} {{b:text}} {{c:text}}"));
    testsupport::drainMainQueue();
    // One signal in all, although the text was edited twice: the marks go from one straight to
    // three.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(service.placeholderInfo().matches.size(), 3);
}
