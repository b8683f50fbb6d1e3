/*
 * Tests the model behind a list of snippets: what it lists for a group and a search text, and what
 * adding, duplicating, deleting and restoring do to that list. The tests change objects in the
 * context, let the model fetch, and read the result after draining the main queue, because the
 * lists arrive through it. The group has to be set before startFetching(), which builds its query
 * from it. Expected orders rest on the creation times the fixture hands out, newest first.
 */
#include "snippets/store/StoreFixture.h"

#include "snippets/library/SnippetGroupViewModel.h"
#include "snippets/library/SnippetListModel.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

QStringList titles(const QList<ObjectRef<Snippet>>& snippets)
{
    QStringList list;
    for (const auto& snippet : snippets) {
        list << snippet->displayTitle();
    }
    return list;
}

// The database comes from the base class and is therefore ready when the model is built on it.
struct ListFixture : DatabaseFixture {
    SnippetGroupViewModel model { database };
    int seconds = 0;

    ListFixture()
    {
        model.defaultLanguage = [] { return std::optional<QString>(u"swift"_s); };
    }

    // A top-level snippet created `seconds` after the previous one, with a body.
    ObjectRef<Snippet> make(const QString& title, const QString& body = {})
    {
        auto made = snippet(title);
        // The counter gives each snippet its own second: the first gets 1700000001, the next
        // 1700000002. Snippets made within the same instant would otherwise have no certain order
        // in the list.
        made->setCreatedAt(QDateTime::fromSecsSinceEpoch(1700000000 + ++seconds, Qt::UTC));
        made->detail()->setText(body);
        return made;
    }

    // Waits for the queued updates before reading. Without the drain the titles could be those
    // from before the last change.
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
    // Attached to a parent, the fragment is no longer a top-level snippet, so four of the five
    // snippets made here are listed.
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
    for (const auto& test : cases) {
        fixture.model.setSearchText(test.search);
        // The search is run directly with the text just set, so the result does not depend on when
        // the model would react to the setter.
        fixture.model.refetch();
        EXPECT_EQ(fixture.listed(), test.expected) << qPrintable(test.search);
    }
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
    for (const auto& test : cases) {
        // A new model for each group, so that no case can pass on the results of the one before.
        SnippetGroupViewModel model(fixture.database);
        model.group = test.group;
        model.startFetching();
        testsupport::drainMainQueue();
        EXPECT_EQ(titles(model.snippets()), test.expected);
    }

    fixture.model.group = SnippetGroup::folder(folder);
    fixture.model.startFetching();
    EXPECT_EQ(fixture.listed(), QStringList { u"in folder"_s });
    // The new snippet is put into the folder without a save or a new fetch. It comes first because
    // it was created last.
    fixture.make(u"moved in"_s)->setFolder(folder);
    EXPECT_EQ(fixture.listed(), (QStringList { u"moved in"_s, u"in folder"_s })) << "the live query follows changes";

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
        // A folder decides the language even when it has none: the plain folder gives no language
        // and not the default swift. The default serves the groups that are not folders.
        std::optional<QString> language;
    } cases[] = {
        { SnippetGroup::all(), u"swift"_s },
        { SnippetGroup::tag(tag), u"swift"_s },
        { SnippetGroup::folder(python), u"python"_s },
        { SnippetGroup::folder(plain), std::nullopt },
    };
    for (const auto& test : cases) {
        SnippetGroupViewModel model(fixture.database);
        model.defaultLanguage = fixture.model.defaultLanguage;
        model.group = test.group;
        model.addSnippet();
        // The request has no sort order of its own here, and the test takes the last object as the
        // one just added.
        auto all = fixture.context().fetch(Snippet::fetchRequest()).value();
        ASSERT_FALSE(all.isEmpty());
        const auto made = all.last();
        EXPECT_EQ(made->language(), test.language);
        EXPECT_FALSE(made->title());
        EXPECT_TRUE(made->id());
        EXPECT_TRUE(made->createdAt());
        ASSERT_TRUE(made->detail());
        EXPECT_NE(made->detail()->id(), made->id());
        EXPECT_FALSE(made->detail()->text());
        // The group carries a folder only when it is a folder group. For the other two both sides
        // are null.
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
    source->setNote(u"note"_s);
    source->setFolder(other);
    source->addTagsObject(tag);
    source->addTagsObject(tag2);

    // The source lies in another folder and has two tags. The copy must take neither from it, but
    // the folder or the one tag of the group the model shows.
    const SnippetGroup groups[] = { SnippetGroup::all(), SnippetGroup::folder(folder), SnippetGroup::tag(tag) };
    for (const SnippetGroup& group : groups) {
        fixture.model.group = group;
        const auto before = fixture.context().fetch(Snippet::fetchRequest()).value().size();
        fixture.model.duplicate(source);
        auto all = fixture.context().fetch(Snippet::fetchRequest()).value();
        ASSERT_EQ(all.size(), before + 1);
        const auto copy = all.last();
        EXPECT_EQ(copy->title(), u"source"_s);
        EXPECT_EQ(copy->language(), u"bash"_s);
        EXPECT_EQ(copy->detail()->text(), u"body"_s);
        // The copy has a body object of its own, so editing its text leaves the source alone.
        EXPECT_NE(copy->detail().get(), source->detail().get());
        EXPECT_FALSE(copy->note());
        // The source has the fixture's fixed time in the past, so a later time shows that the copy
        // got a new one.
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

    SnippetGroupViewModel::Selection selection { a.get(), b.get(), c.get() };
    // The snippet d is not part of the selection, so it is deleted alone and the three selected
    // ones stay.
    fixture.model.deleteSnippet(d, selection);
    EXPECT_TRUE(d->isDeleted());
    EXPECT_EQ(selection.size(), 3) << "an unselected snippet goes alone";
    EXPECT_FALSE(a->isDeleted());

    // The snippet b is selected, so the whole selection goes with it. The set is emptied too, as
    // it holds plain pointers to objects that are now deleted.
    fixture.model.deleteSnippet(b, selection);
    EXPECT_TRUE(a->isDeleted() && b->isDeleted() && c->isDeleted());
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(fixture.context().count(plimsworth::FetchRequestBase(Snippet::entityName)), 0);
}

TEST(SnippetGroupViewModel, WithoutContainerEveryOperationDoesNothing)
{
    // The argument makes a fixture without a container. The null snippets below also show that the
    // model returns before it touches them.
    DatabaseFixture fixture(false);
    SnippetGroupViewModel model(fixture.database);
    model.startFetching();
    model.setSearchText(u"query"_s);
    model.refetch();
    model.addSnippet();
    model.duplicate(nullptr);
    SnippetGroupViewModel::Selection selection;
    model.deleteSnippet(nullptr, selection);
    testsupport::drainMainQueue();
    EXPECT_TRUE(model.snippets().isEmpty());
    EXPECT_EQ(model.frcHandler.frc, nullptr);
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
    // Reading the context again starts from what was saved, so the folder and its snippets have to
    // be stored first.
    ASSERT_TRUE(fixture.context().save());
    fixture.model.group = SnippetGroup::folder(folder);
    fixture.model.startFetching();
    ASSERT_EQ(fixture.listed(), QStringList { u"in folder"_s });

    ASSERT_TRUE(fixture.context().reload());
    // Finds the group again among the new objects. The result is optional because the object may
    // no longer be there, and comparing the folders below proves that it is another one.
    const std::optional<SnippetGroup> current = fixture.model.group.current(fixture.database);
    ASSERT_TRUE(current.has_value());
    ASSERT_NE(current->folderValue, folder);
    fixture.model.group = *current;
    // The second start has to build a new query. One kept from the first start would still ask for
    // the old folder object.
    fixture.model.startFetching();
    EXPECT_EQ(fixture.listed(), QStringList { u"in folder"_s });
}
