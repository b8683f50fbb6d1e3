/*
 * Checks a snippet list model against a live object context: what it lists and in which order, and
 * what adding, duplicating, deleting and moving do to the objects. A test builds its objects
 * through the context that the model also reads, calls the model, then compares the listed titles
 * or the objects themselves. Updates reach the list through the main queue, so the queue is
 * drained before a list is read. Expected lists run newest first, which holds because the fixture
 * gives each snippet it makes a later creation time. Choosing a group comes before startFetching,
 * and new search text takes effect only with refetch.
 */
#include "store/StoreFixture.h"

#include "foundation/Scheduler.h"
#include "library/SnippetGroupViewModel.h"
#include "library/SnippetListModel.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace storetest;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the input, which the comparisons below depend on. It reads displayTitle()
// rather than title(), so a snippet without a title still yields text, such as "Untitled".
QStringList titles(const QList<ObjectRef<Snippet>>& snippets)
{
    QStringList list;
    for (const auto& snippet : snippets) {
        list << snippet->displayTitle();
    }
    return list;
}

// The database belongs to the base class, so it is constructed before the model that refers to it
// and destroyed after it.
struct ListFixture : DatabaseFixture {
    SnippetGroupViewModel model { database };
    // Seconds added to the base time so far. It goes up before use, so the first snippet is
    // created at 1700000001 and the second at 1700000002.
    int seconds = 0;

    ListFixture()
    {
        // A fixed default, so a test can tell a language taken from here ("swift") from one taken
        // from a folder.
        model.defaultLanguage = [] { return std::optional<QString>(u"swift"_s); };
    }

    // A top-level snippet created `seconds` after the previous one, with a body.
    ObjectRef<Snippet> make(const QString& title, const QString& body = {})
    {
        auto made = snippet(title);
        // Explicit, distinct times make the newest-first order certain. Snippets made within the
        // same instant of the real clock would have no reliable order.
        made->setCreatedAt(QDateTime::fromSecsSinceEpoch(1700000000 + ++seconds, Qt::UTC));
        made->detail()->setText(body);
        return made;
    }

    // Reads the fixture's own model only. Tests that build another model have to drain the queue
    // and call titles() themselves.
    QStringList listed()
    {
        testsupport::drainMainQueue();
        return titles(model.snippets());
    }
};

} // namespace

TEST(SnippetGroupViewModel, SearchFiltersByTitleOrOwnBodyFromTwoCharacters)
{
    ListFixture fixture;
    fixture.make(u"alpha"_s, u"SELECT 1"_s);
    fixture.make(u"Beta"_s, u"echo Query"_s);
    auto parent = fixture.make(u"gamma"_s, u"nothing here"_s);
    auto fragment = fixture.make(u"fragment"_s, u"a quick query"_s);
    // Being a fragment takes this snippet off the top level, so four of the five snippets are
    // listed. Its body contains "query" and would bring "gamma" into the "QU" result if fragment
    // bodies were searched.
    parent->addFragmentsObject(fragment);
    fixture.make(u"caf\u00e9"_s);

    fixture.model.startFetching();
    EXPECT_EQ(fixture.listed(), (QStringList { u"caf\u00e9"_s, u"gamma"_s, u"Beta"_s, u"alpha"_s }))
        << "top-level snippets, newest first";

    const struct {
        QString search;
        QStringList expected;
    } cases[] = {
        { u""_s, { u"caf\u00e9"_s, u"gamma"_s, u"Beta"_s, u"alpha"_s } },
        { u"q"_s, { u"caf\u00e9"_s, u"gamma"_s, u"Beta"_s, u"alpha"_s } }, // one character: no filter
        { u"e\u0301"_s, { u"caf\u00e9"_s, u"gamma"_s, u"Beta"_s, u"alpha"_s } }, // one grapheme, two units
        { u"QU"_s, { u"Beta"_s } }, // the body, any case; the fragment's body does not count
        { u"AL"_s, { u"alpha"_s } }, // the title, any case
        { u"select"_s, { u"alpha"_s } },
        { u"cafe"_s, {} }, // diacritics count
        { u" be"_s, {} }, // not trimmed
        { u"zz"_s, {} },
    };
    // One model serves all the rows, so each refetch must also replace the previous row's filter:
    // "AL" is looked up among all snippets, not within the "Beta" left by "QU".
    for (const auto& test : cases) {
        fixture.model.setSearchText(test.search);
        fixture.model.refetch();
        EXPECT_EQ(fixture.listed(), test.expected) << qPrintable(test.search);
    }
}

TEST(SnippetGroupViewModel, SearchFiltersWhenSubmittedAndAnEmptySearchRestoresTheGroupASecondAfterTheLastChange)
{
    // Comes before the fixture so that virtual time is in place when the model is constructed and
    // until it is destroyed. The waits below then cost no real time and end exactly on the stated
    // millisecond.
    plimsworth::ScopedVirtualScheduler time;
    ListFixture fixture;
    fixture.make(u"alpha"_s);
    fixture.make(u"beta"_s);
    fixture.make(u"alps"_s);
    fixture.model.startFetching();
    const QStringList everything { u"alps"_s, u"beta"_s, u"alpha"_s };
    // "beta" has no "al" in it, while "alps" and "alpha" do, so the two lists differ by exactly
    // that entry.
    const QStringList filtered { u"alps"_s, u"alpha"_s };
    ASSERT_EQ(fixture.listed(), everything);

    // Text never filters by itself, however long it stays.
    fixture.model.setSearchText(u"a"_s);
    fixture.model.setSearchText(u"al"_s);
    time->advance(5s);
    EXPECT_EQ(fixture.listed(), everything);
    fixture.model.refetch();
    EXPECT_EQ(fixture.listed(), filtered);

    // Erased letter by letter: the group comes back one second after the last change.
    fixture.model.setSearchText(u"a"_s);
    time->advance(500ms);
    fixture.model.setSearchText(u""_s);
    // Now 900 ms after the text became empty but 1400 ms after it became "a". A delay counted from
    // the first erased letter would have ended by now, so the filtered list shows that each change
    // starts the second anew. The next 100 ms complete it.
    time->advance(900ms);
    EXPECT_EQ(fixture.listed(), filtered);
    time->advance(100ms);
    EXPECT_EQ(fixture.listed(), everything);

    // Erased, then typed again within the second: nothing comes back, the new text waits.
    fixture.model.setSearchText(u"al"_s);
    fixture.model.refetch();
    fixture.model.setSearchText(u""_s);
    time->advance(500ms);
    fixture.model.setSearchText(u"b"_s);
    // The "b" arrived 500 ms into the second and called off the return of the group. The list
    // keeps the result of the last refetch, for "al", until another refetch is asked for.
    time->advance(5s);
    EXPECT_EQ(fixture.listed(), filtered);
}

TEST(SnippetGroupViewModel, ListsFollowTheirGroupAndUnsavedChanges)
{
    ListFixture fixture;
    auto folder = fixture.folder(u"Shell"_s);
    auto tag = fixture.context().insert<Tag>();
    tag->setName(u"web"_s);
    auto inFolder = fixture.make(u"in folder"_s);
    inFolder->setFolder(folder);
    auto tagged = fixture.make(u"tagged"_s);
    tagged->addTagsObject(tag);
    fixture.make(u"loose"_s);

    const struct {
        SnippetGroup group;
        QStringList expected;
    } cases[] = {
        { SnippetGroup::all(), { u"loose"_s, u"tagged"_s, u"in folder"_s } },
        { SnippetGroup::folder(folder), { u"in folder"_s } },
        { SnippetGroup::tag(tag), { u"tagged"_s } },
    };
    // A fresh model for each row, with its group set before fetching starts. Nothing has been
    // saved at this point, so the rows also show that unsaved snippets, folders and tags are
    // matched.
    for (const auto& test : cases) {
        SnippetGroupViewModel model(fixture.database);
        model.group = test.group;
        model.startFetching();
        testsupport::drainMainQueue();
        EXPECT_EQ(titles(model.snippets()), test.expected);
    }

    fixture.model.group = SnippetGroup::folder(folder);
    fixture.model.startFetching();
    EXPECT_EQ(fixture.listed(), QStringList { u"in folder"_s });
    // The snippet joins the folder after fetching has begun, and no refetch follows. It is the
    // latest one made, so it goes to the front.
    fixture.make(u"moved in"_s)->setFolder(folder);
    EXPECT_EQ(fixture.listed(), (QStringList { u"moved in"_s, u"in folder"_s })) << "the live query follows changes";

    // The item model presents the same order as the list: row 0 is the newest snippet, and its
    // default role gives the title.
    SnippetListModel rows(fixture.model);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(0)).toString(), u"moved in"_s);
}

TEST(SnippetGroupViewModel, AddSnippetTakesItsGroupAndLanguage)
{
    ListFixture fixture;
    auto python = fixture.folder(u"Py"_s);
    python->setLanguage(u"python"_s);
    auto plain = fixture.folder(u"Plain"_s);
    auto tag = fixture.context().insert<Tag>();

    const struct {
        SnippetGroup group;
        // A folder decides the language even when it has none: "Plain" gives no language at all
        // rather than falling back to "swift". The default applies to the groups that are not
        // folders.
        std::optional<QString> language;
    } cases[] = {
        { SnippetGroup::all(), u"swift"_s },
        { SnippetGroup::tag(tag), u"swift"_s },
        { SnippetGroup::folder(python), u"python"_s },
        { SnippetGroup::folder(plain), std::nullopt },
    };
    for (const auto& test : cases) {
        SnippetGroupViewModel model(fixture.database);
        // The default is set on each model separately, so this one needs its own copy of the
        // fixture's function.
        model.defaultLanguage = fixture.model.defaultLanguage;
        model.group = test.group;
        model.addSnippet();
        auto all = fixture.context().fetch(Snippet::fetchRequest()).value();
        ASSERT_FALSE(all.isEmpty());
        // Relies on the fetch returning the object inserted last at the end. Snippets from earlier
        // rows are still there, so first() would not do.
        const auto made = all.last();
        EXPECT_EQ(made->language(), test.language);
        // The title stays unset, which is different from an empty string; the text shown for it
        // comes from displayTitle().
        EXPECT_FALSE(made->title());
        EXPECT_TRUE(made->id());
        EXPECT_TRUE(made->createdAt());
        ASSERT_TRUE(made->detail());
        EXPECT_NE(made->detail()->id(), made->id());
        EXPECT_FALSE(made->detail()->text());
        // folderValue is null for the groups that are not folders, so this one comparison also
        // checks that those snippets get no folder.
        EXPECT_EQ(made->folder().get(), test.group.folderValue.get());
        EXPECT_EQ(made->tags().size(), test.group.kind == SnippetGroup::Kind::tag ? 1 : 0);
    }
    EXPECT_TRUE(fixture.context().hasChanges()) << "nothing is saved here";
}

TEST(SnippetGroupViewModel, DuplicateCopiesTitleLanguageAndBodyIntoTheGroup)
{
    ListFixture fixture;
    auto folder = fixture.folder(u"Shell"_s);
    auto other = fixture.folder(u"Other"_s);
    auto tag = fixture.context().insert<Tag>();
    auto tag2 = fixture.context().insert<Tag>();
    auto source = fixture.make(u"source"_s, u"body"_s);
    source->setLanguage(u"bash"_s);
    // The note, the other folder and the two tags are there to be left behind. A copy that carried
    // any of them over would fail below, because its folder and tags come from the model's group
    // alone.
    source->setNote(u"note"_s);
    source->setFolder(other);
    source->addTagsObject(tag);
    source->addTagsObject(tag2);

    const SnippetGroup groups[] = { SnippetGroup::all(), SnippetGroup::folder(folder), SnippetGroup::tag(tag) };
    for (const SnippetGroup& group : groups) {
        fixture.model.group = group;
        // Counted again in each round because earlier copies remain: the count goes from 1 to 2,
        // then 3, then 4.
        const auto before = fixture.context().fetch(Snippet::fetchRequest()).value().size();
        fixture.model.duplicate(source);
        auto all = fixture.context().fetch(Snippet::fetchRequest()).value();
        ASSERT_EQ(all.size(), before + 1);
        const auto copy = all.last();
        EXPECT_EQ(copy->title(), u"source"_s);
        EXPECT_EQ(copy->language(), u"bash"_s);
        EXPECT_EQ(copy->detail()->text(), u"body"_s);
        // The body text is equal but the detail object is not shared, so editing the copy's body
        // leaves the source's alone.
        EXPECT_NE(copy->detail().get(), source->detail().get());
        EXPECT_FALSE(copy->note());
        // The copy gets its own creation time. The source has the fixture's fixed time,
        // 1700000001, which lies behind the real clock.
        EXPECT_GT(copy->createdAt().value(), source->createdAt().value());
        EXPECT_EQ(copy->folder().get(), group.folderValue.get());
        const auto tags = copy->tags();
        if (group.kind == SnippetGroup::Kind::tag) {
            ASSERT_EQ(tags.size(), 1);
            EXPECT_EQ(tags.first().get(), tag.get());
        } else {
            EXPECT_TRUE(tags.isEmpty());
        }
    }
}

TEST(SnippetGroupViewModel, DeleteRemovesTheSelectionOrOnlyTheSnippet)
{
    ListFixture fixture;
    auto a = fixture.make(u"a"_s);
    auto b = fixture.make(u"b"_s);
    auto c = fixture.make(u"c"_s);
    auto d = fixture.make(u"d"_s);
    auto e = fixture.make(u"e"_s);
    SnippetSet selection { a, b, c };
    // The binding writes into this local set, so the test sees directly what the model does to the
    // selection.
    fixture.model.selected = plimsworth::Binding<SnippetSet>::to(selection);
    fixture.model.startFetching();
    ASSERT_EQ(fixture.listed().size(), 5);

    fixture.model.deleteSnippet(d);
    EXPECT_TRUE(d->isDeleted());
    EXPECT_EQ(selection, (SnippetSet { a, b, c })) << "an unselected snippet goes alone";
    EXPECT_FALSE(a->isDeleted());

    // A selected snippet deleted meanwhile (by another list) is passed over.
    fixture.context().deleteObject(c.get());
    // b is selected, so the call covers the whole selection: a and b are deleted, c is already
    // gone, and the set ends up empty. Of the five snippets only e is left.
    fixture.model.deleteSnippet(b);
    EXPECT_TRUE(a->isDeleted() && b->isDeleted() && c->isDeleted());
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(fixture.listed(), QStringList { u"e"_s });
    EXPECT_TRUE(fixture.context().hasChanges()) << "nothing is saved here";

    // A list whose selection ignores writes (a pushed page) deletes the row alone.
    SnippetGroupViewModel page(fixture.database);
    // The getter gives an empty set each time, so e never counts as selected and takes the path
    // for a single snippet.
    page.selected = plimsworth::Binding<SnippetSet>([] { return SnippetSet(); }, [](const SnippetSet&) {});
    page.deleteSnippet(e);
    EXPECT_TRUE(e->isDeleted());
    // The deletions are not saved, yet the count already leaves them out.
    EXPECT_EQ(fixture.context().count(plimsworth::FetchRequestBase(Snippet::entityName)), 0);
}

TEST(SnippetGroupViewModel, MoveToFolderMovesTheSnippetAloneOutOfOrIntoTheListedGroup)
{
    ListFixture fixture;
    auto work = fixture.folder(u"Work"_s);
    auto home = fixture.folder(u"Home"_s, 1);
    auto first = fixture.make(u"first"_s);
    first->setFolder(work);
    auto second = fixture.make(u"second"_s);
    second->setFolder(work);
    // Saving here clears the pending changes, so hasChanges() at the end can only be true because
    // of the moves.
    ASSERT_TRUE(fixture.context().save());
    // Both snippets are selected although only one is moved. Unlike deleting, moving does not
    // extend to the selection.
    SnippetSet selection { first, second };
    fixture.model.selected = plimsworth::Binding<SnippetSet>::to(selection);
    fixture.model.group = SnippetGroup::folder(work);
    fixture.model.startFetching();
    ASSERT_EQ(fixture.listed(), (QStringList { u"second"_s, u"first"_s }));

    const struct {
        ObjectRef<Folder> folder;
        QStringList listed;
    } moves[] = {
        { home, { u"second"_s } }, // out of the listed folder
        { work, { u"second"_s, u"first"_s } }, // back in, in its place by date
        { nullptr, { u"second"_s } }, // out of every folder
        { work, { u"second"_s, u"first"_s } },
    };
    // The rows build on each other: each move starts from the folder the previous one left, so
    // their order matters.
    for (const auto& move : moves) {
        fixture.model.moveToFolder(first, move.folder);
        EXPECT_EQ(first->folder().get(), move.folder.get());
        EXPECT_EQ(fixture.listed(), move.listed) << (move.folder ? move.folder->name()->toStdString() : "none");
        EXPECT_EQ(second->folder().get(), work.get()) << "the rest of the selection stays";
    }
    EXPECT_EQ(selection, (SnippetSet { first, second }));
    EXPECT_TRUE(fixture.context().hasChanges()) << "nothing is saved here";
}

TEST(SnippetGroupViewModel, WithoutContainerEveryOperationDoesNothing)
{
    // The argument leaves the fixture without a container. ListFixture cannot be used here because
    // it takes no such argument.
    DatabaseFixture fixture(false);
    SnippetGroupViewModel model(fixture.database);
    model.startFetching();
    model.setSearchText(u"query"_s);
    model.refetch();
    model.addSnippet();
    // Null is passed on purpose: without a container the calls have to return before they use the
    // snippet.
    model.duplicate(nullptr);
    model.deleteSnippet(nullptr);
    model.moveToFolder(nullptr, nullptr);
    testsupport::drainMainQueue();
    EXPECT_TRUE(model.snippets().isEmpty());
    // Still null, so neither startFetching nor refetch set up a fetch.
    EXPECT_EQ(model.frcHandler.frc, nullptr);
}

TEST(SnippetGroupViewModel, ANewSnippetAskedForWhileTheLibraryIsReadJoinsIt)
{
    ListFixture fixture;
    fixture.make(u"stored"_s);
    // The snippet has to be stored before the container is dropped, or loading the library again
    // would not bring it back.
    fixture.database.save();
    fixture.database.setContainer(nullptr);

    // The window is up, the list is empty and the store is still being read when New Snippet
    // comes: it waits for the library and is listed with it.
    fixture.database.loadContainer(false);
    fixture.model.startFetching();
    fixture.model.addSnippet();
    // No queue was drained since addSnippet, so the waiting takes place inside that call and the
    // container is ready when it returns.
    ASSERT_TRUE(fixture.database.container());
    fixture.model.startFetching(); // as on "didSetupContainer"
    // "Untitled" comes first because it was created at the current time, long after the fixed time
    // of "stored".
    EXPECT_EQ(fixture.listed(), (QStringList { u"Untitled"_s, u"stored"_s }));
    EXPECT_TRUE(fixture.context().hasChanges());
}

TEST(SnippetGroupViewModel, DropStateFollowsTheDrag)
{
    ListFixture fixture;
    EXPECT_FALSE(fixture.model.isDropping());
    fixture.model.dropEntered();
    EXPECT_TRUE(fixture.model.isDropping());
    fixture.model.dropExited();
    EXPECT_FALSE(fixture.model.isDropping());
}

// A restored backup reads the same context again: every object is another one, and a list that
// starts fetching again lists the folder's snippets, not those of the folder object it had.
TEST(SnippetGroupViewModel, StartingAgainAfterTheContextIsReadAgainListsTheNewGroup)
{
    ListFixture fixture;
    auto folder = fixture.folder(u"Shell"_s);
    fixture.make(u"in folder"_s)->setFolder(folder);
    fixture.make(u"loose"_s);
    // Reloading brings back what is stored, so the folder and both snippets must be saved first.
    ASSERT_TRUE(fixture.context().save());
    fixture.model.group = SnippetGroup::folder(folder);
    fixture.model.startFetching();
    ASSERT_EQ(fixture.listed(), QStringList { u"in folder"_s });

    ASSERT_TRUE(fixture.context().reload());
    // The group still holds the folder object from before the reload. Starting again is what
    // replaces it with the object now in the context.
    fixture.model.startFetching();
    EXPECT_EQ(fixture.listed(), QStringList { u"in folder"_s });
    ASSERT_EQ(fixture.model.group.kind, SnippetGroup::Kind::folder);
    EXPECT_NE(fixture.model.group.folderValue, folder) << "the group is looked up again";
    EXPECT_EQ(fixture.model.group.folderValue->name(), u"Shell"_s);

    // A folder gone with the reload: the group stays as it was and lists nothing.
    fixture.context().deleteObject(fixture.model.group.folderValue.get());
    ASSERT_TRUE(fixture.context().save());
    // Taken before the reload, to show afterwards that the group was neither replaced nor cleared.
    const ObjectRef<Folder> gone = fixture.model.group.folderValue;
    ASSERT_TRUE(fixture.context().reload());
    fixture.model.startFetching();
    EXPECT_EQ(fixture.model.group.folderValue, gone);
    // "loose" is still stored, so an empty list shows that a missing folder does not turn into a
    // listing of everything.
    EXPECT_TRUE(fixture.listed().isEmpty());
}

TEST(SnippetGroupViewModel, AppearingEmptiesTheSelectionAndLists)
{
    ListFixture fixture;
    auto a = fixture.make(u"a"_s);
    SnippetSet selection { a };
    fixture.model.selected = plimsworth::Binding<SnippetSet>::to(selection);
    // No startFetching call is needed: appearing clears the selection through the binding and
    // begins fetching itself.
    fixture.model.appear();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(fixture.listed(), QStringList { u"a"_s });
}
