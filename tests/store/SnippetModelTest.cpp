/*
 * Checks the store's object model against a real container: shown titles and their order, the
 * folder tree, inverses and delete rules, and how a change announcement is classified. Each test
 * builds its own DatabaseFixture, so it starts from an empty store and shares no objects with the
 * others. Objects come from the fixture's helpers, which give them ids, or straight from the
 * context where an id would be in the way. Only the delete rule test saves; the rest look at
 * objects in memory.
 */
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

TEST(Snippet, DisplayTitle)
{
    DatabaseFixture fixture;
    struct Case {
        std::optional<QString> title;
        QString shown;
    };
    // Only a missing or an empty title falls back to "Untitled". A single blank is a title like
    // any other, so trimming in displayTitle() would break the third row.
    const Case cases[] = {
        { std::nullopt, u"Untitled"_s },
        { u""_s, u"Untitled"_s },
        { u" "_s, u" "_s },
        { u"Query"_s, u"Query"_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixture.snippet(c.title)->displayTitle(), c.shown);
    }
}

TEST(Snippet, FragmentsSortByDescendingTitleStably)
{
    DatabaseFixture fixture;
    auto order = [&](const std::vector<std::optional<QString>>& titles) {
        QList<ObjectRef<Snippet>> fragments;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            fragments << fixture.snippet(titles[i]);
            // The note keeps the input index, so that snippets shown alike can still be told apart
            // after sorting: the first of the list titled "b" comes out as "b#0".
            fragments.back()->setNote(QString::number(i));
        }
        // The sort has to be stable: the cases with equal titles below expect input order, which
        // std::sort does not promise.
        std::stable_sort(fragments.begin(), fragments.end(),
            [](const auto& a, const auto& b) { return Snippet::titleDescending(*a, *b); });
        QStringList shown;
        for (const auto& fragment : fragments) {
            shown << fragment->displayTitle() + u"#"_s + *fragment->note();
        }
        return shown;
    };
    EXPECT_EQ(order({ u"b"_s, u"a"_s, u""_s }), (QStringList { u"b#0"_s, u"a#1"_s, u"Untitled#2"_s }));
    EXPECT_EQ(order({ u"B"_s, u"a"_s }), (QStringList { u"a#1"_s, u"B#0"_s })); // lower case sorts last ascending
    // Canonically equal titles (precomposed and combining é) tie and keep their order; é sorts
    // after z by scalar value, whatever the locale says.
    EXPECT_EQ(order({ u"cafe\u0301"_s, u"cafz"_s, u"caf\u00e9"_s }),
        (QStringList { u"cafe\u0301#0"_s, u"caf\u00e9#2"_s, u"cafz#1"_s }));
    // A missing title compares as the "Untitled" it is shown as, hence the tie. Compared as empty
    // text it would come last, giving #1 before #0.
    EXPECT_EQ(order({ std::nullopt, u"Untitled"_s }), (QStringList { u"Untitled#0"_s, u"Untitled#1"_s }));
}

TEST(Folder, ChildrenAndTheDescendantTest)
{
    DatabaseFixture fixture;
    auto root = fixture.folder(u"root"_s);
    auto child = fixture.folder(u"child"_s);
    auto grandchild = fixture.folder(u"grandchild"_s);
    auto sibling = fixture.folder(u"sibling"_s);
    // The tree is linked from both ends, here from the parent and for the grandchild from the
    // child, so the checks below also need the inverses to be kept.
    root->addSubFoldersObject(child);
    root->addSubFoldersObject(sibling);
    grandchild->setParent(child);

    EXPECT_FALSE(grandchild->subFoldersArray().has_value()) << "absent, not an empty list";
    ASSERT_TRUE(root->subFoldersArray().has_value());
    EXPECT_EQ(root->subFoldersArray()->size(), 2);

    struct Case {
        ObjectRef<Folder> folder;
        ObjectRef<Folder> other;
        bool expected;
    };
    // Each row asks whether the first folder lies at or below the second: a folder counts as its
    // own descendant, and siblings are unrelated.
    const Case cases[] = {
        { grandchild, grandchild, true },
        { grandchild, child, true },
        { grandchild, root, true },
        { root, grandchild, false },
        { sibling, child, false },
        { root, sibling, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.folder->isDescendant(*c.other), c.expected)
            << c.folder->name()->toStdString() << " of " << c.other->name()->toStdString();
    }

    // Without ids, folders are the same only as the same object.
    auto anonymous = fixture.context().insert<Folder>();
    // Inserted directly, because the fixture's folder() would give each a fresh id.
    auto other = fixture.context().insert<Folder>();
    EXPECT_TRUE(anonymous->isDescendant(*anonymous));
    EXPECT_FALSE(anonymous->isDescendant(*other));
    // Same id on two objects (merged data): the same folder.
    other->setId(root->id());
    EXPECT_TRUE(grandchild->isDescendant(*other));

    // A cycle of parents ends the walk instead of recursing forever.
    root->setParent(grandchild);
    // The parents now run child, root, grandchild and back to child. The sibling is not among
    // them, so the walk has to notice the cycle to answer at all.
    EXPECT_FALSE(child->isDescendant(*sibling));
    EXPECT_TRUE(root->isDescendant(*child));
}

TEST(StoreModel, DeleteRulesAndInverses)
{
    DatabaseFixture fixture;
    auto& context = fixture.context();
    auto folder = fixture.folder(u"folder"_s);
    auto sub = fixture.folder(u"sub"_s);
    sub->setParent(folder);
    auto tag = context.insert<Tag>();
    auto snippet = fixture.snippet(u"snippet"_s);
    auto fragment = fixture.snippet(u"fragment"_s);
    snippet->addFragmentsObject(fragment);
    snippet->setFolder(folder);
    snippet->addTagsObject(tag);
    // Held from here on, so that the body can still be asked for its state once its snippet is
    // deleted.
    auto detail = snippet->detail();

    // Inverses are set at once.
    EXPECT_EQ(fragment->parent(), snippet);
    EXPECT_EQ(folder->snippets(), QList<ObjectRef<Snippet>> { snippet });
    EXPECT_EQ(tag->snippets(), QList<ObjectRef<Snippet>> { snippet });
    EXPECT_EQ(detail->snippet(), snippet);
    EXPECT_EQ(folder->subFolders(), QList<ObjectRef<Folder>> { sub });
    ASSERT_TRUE(context.save());
    snippet->setTitle(u"edited"_s);
    ASSERT_TRUE(context.save());
    EXPECT_FALSE(snippet->updatedAt()) << "nothing sets updatedAt";

    // A tag goes: its snippets lose it.
    context.deleteObject(tag.get());
    // The effects of a deletion are expected at once, before the next save.
    EXPECT_TRUE(snippet->tags().isEmpty());
    // A folder goes: its sub-folders become roots, its snippets stay without folder.
    context.deleteObject(folder.get());
    EXPECT_FALSE(sub->parent());
    EXPECT_FALSE(snippet->folder());
    EXPECT_FALSE(snippet->isDeleted());
    // A snippet goes with its body and its fragments (and theirs).
    auto fragmentDetail = fragment->detail();
    context.deleteObject(snippet.get());
    EXPECT_TRUE(detail->isDeleted());
    EXPECT_TRUE(fragment->isDeleted());
    EXPECT_TRUE(fragmentDetail->isDeleted());
    ASSERT_TRUE(context.save());
    EXPECT_EQ(context.count(Snippet::fetchRequest()), 0);
    EXPECT_EQ(context.count(SnippetDetail::fetchRequest()), 0);
    // The folder left is the former sub-folder, which outlived its parent.
    EXPECT_EQ(context.count(Folder::fetchRequest()), 1);
}

TEST(SnippetDetail, OnlyBodiesChangedTellsTypingFromEveryOtherChange)
{
    DatabaseFixture fixture;
    auto snippet = fixture.snippet(u"s"_s);
    // Delivers the announcement of the snippet's own insertion before anything listens, so it
    // cannot be counted with the first case.
    testsupport::drainMainQueue();
    QList<plimsworth::ObjectChanges> seen;
    QObject::connect(&fixture.context(), &plimsworth::ManagedObjectContext::objectsDidChange,
        [&](plimsworth::ObjectChanges changes) { seen.append(changes); });
    // Makes one change and returns its announcement. Draining the queue delivers it before the
    // return, and exactly one is expected even when the change makes several edits. If none came,
    // value(0) gives a default object instead of reading past the end.
    const auto changeOf = [&](const std::function<void()>& change) {
        seen.clear();
        change();
        testsupport::drainMainQueue();
        EXPECT_EQ(seen.size(), 1);
        return seen.value(0);
    };
    // The changes are stored as functions so that each runs inside changeOf(), after the list is
    // cleared, and not while this table is built.
    const struct {
        const char* what;
        std::function<void()> change;
        bool onlyBodies;
    } cases[] = {
        { "typing into the body", [&] { snippet->detail()->setText(u"typed"_s); }, true },
        { "a title", [&] { snippet->setTitle(u"t"_s); }, false },
        { "a body and a title in one turn",
            [&] {
                snippet->detail()->setText(u"more"_s);
                snippet->setTitle(u"u"_s);
            },
            false },
        { "a new tag", [&] { fixture.context().insert<Tag>(); }, false },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SnippetDetail::onlyBodiesChanged(changeOf(test.change), fixture.context()), test.onlyBodies)
            << test.what;
    }
}
