/*
 * Checks how two loaders publish tags and folders from a database. The tests change objects
 * through a loader, the fixture or the objects themselves, then compare the published names in
 * order. Changes reach the lists on a later turn of the main queue, so the tests drain it before
 * looking, while load() has filled the lists by the time it returns. The last two tests take the
 * container away, rebuild it or close it, to see what the loaders refuse, keep and print.
 */
#include "store/StoreFixture.h"

#include "store/FolderLoader.h"
#include "store/TagLoader.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// Gives one entry per tag in list order, so a comparison checks order and length too. A tag
// without a name shows as "-" instead of dropping out.
QStringList names(const QList<ObjectRef<Tag>>& tags)
{
    QStringList list;
    for (const auto& tag : tags) {
        list << tag->name().value_or(u"-"_s);
    }
    return list;
}

QStringList names(const QList<ObjectRef<Folder>>& folders)
{
    QStringList list;
    for (const auto& folder : folders) {
        list << folder->name().value_or(u"-"_s);
    }
    return list;
}

} // namespace

TEST(TagLoader, ListsTagsByNameAndFollowsUnsavedChanges)
{
    DatabaseFixture fixture;
    TagLoader loader(fixture.database);
    EXPECT_TRUE(loader.tags().isEmpty());
    EXPECT_EQ(loader.frc(), nullptr);
    loader.create(u"rust"_s);
    loader.create(u"Go"_s);
    loader.load();
    // Created as rust, Go, so this order can't come from insertion.
    EXPECT_EQ(names(loader.tags()), (QStringList { u"Go"_s, u"rust"_s }));
    auto* controller = loader.frc();
    loader.load();
    EXPECT_EQ(loader.frc(), controller) << "two loads, one controller";
    // Notifications still queued from the creates and loads above would otherwise be counted by
    // the spy.
    testsupport::drainMainQueue();

    // A new tag shows at its name position before any save, on a later turn.
    QSignalSpy changed(&loader, &TagLoader::tagsChanged);
    auto created = loader.create(u"python"_s);
    EXPECT_TRUE(created->id().has_value());
    EXPECT_TRUE(created->createdAt().has_value());
    EXPECT_FALSE(created->color().has_value());
    EXPECT_EQ(changed.count(), 0);
    testsupport::drainMainQueue();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(names(loader.tags()), (QStringList { u"Go"_s, u"python"_s, u"rust"_s }));
    EXPECT_TRUE(fixture.context().hasChanges());

    // Renaming and deleting republish too.
    created->setName(u"zig"_s);
    testsupport::drainMainQueue();
    // The same tag moves from the middle to the end: the rename re-sorts the list, not just its
    // text.
    EXPECT_EQ(names(loader.tags()), (QStringList { u"Go"_s, u"rust"_s, u"zig"_s }));
    fixture.context().deleteObject(created.get());
    testsupport::drainMainQueue();
    EXPECT_EQ(names(loader.tags()), (QStringList { u"Go"_s, u"rust"_s }));
    EXPECT_EQ(loader.count(), 2);
}

TEST(FolderLoader, RootsNewestFirstAndTheFlattenedTree)
{
    DatabaseFixture fixture;
    FolderLoader loader(fixture.database);
    auto b = fixture.folder(u"B"_s, 10);
    auto a = fixture.folder(u"A"_s, 20);
    auto c = fixture.folder(u"C"_s, 30);
    auto d = fixture.folder(u"D"_s, 40);
    auto e = fixture.folder(u"E"_s, 50);
    // The tree is B with C and D below it, and E below C; only A and B stay roots. A (20) precedes
    // B (10), as the larger number is the newer folder.
    b->addSubFoldersObject(c);
    b->addSubFoldersObject(d);
    c->addSubFoldersObject(e);
    loader.load();
    EXPECT_EQ(names(loader.folders()), (QStringList { u"A"_s, u"B"_s }));
    const QStringList flat = names(loader.flattenedFolders());
    // Parents come before their children, depth first, so E directly follows C. The order of the
    // siblings C and D is left open, hence two accepted lists.
    EXPECT_TRUE(flat == (QStringList { u"A"_s, u"B"_s, u"C"_s, u"E"_s, u"D"_s })
        || flat == (QStringList { u"A"_s, u"B"_s, u"D"_s, u"C"_s, u"E"_s }))
        << flat.join(u' ').toStdString();
    EXPECT_EQ(loader.count(), 5);

    // A created folder comes first; moved into another folder it leaves the roots but stays in the
    // tree, after its new parent.
    auto created = loader.create(u"New"_s, u"swift"_s);
    EXPECT_EQ(created->language(), u"swift"_s);
    testsupport::drainMainQueue();
    EXPECT_EQ(names(loader.folders()).first(), u"New"_s);
    // Plain also stays behind as a root, which the cycle check at the end relies on.
    EXPECT_FALSE(loader.create(u"Plain"_s, std::nullopt)->language().has_value());
    created->setParent(a);
    testsupport::drainMainQueue();
    EXPECT_FALSE(names(loader.folders()).contains(u"New"_s));
    const QStringList moved = names(loader.flattenedFolders());
    // Also fails when New is missing: indexOf then gives -1, and the right side is at least 0.
    EXPECT_EQ(moved.indexOf(u"New"_s), moved.indexOf(u"A"_s) + 1);

    // Merged data with a cycle under a root lists each folder once and stops.
    e->addSubFoldersObject(b); // B is now under E, which is under C, which is under B
    // B, C and E now form a ring with no root, and D, A and New hang from it. Plain is the one
    // folder left without a parent, so a walk down from the roots meets no other.
    a->setParent(e);
    loader.load();
    EXPECT_EQ(names(loader.folders()), QStringList { u"Plain"_s });
    EXPECT_EQ(names(loader.flattenedFolders()), QStringList { u"Plain"_s });
}

TEST(Loaders, WithoutContainerDoNothingAndAfterARebuildTakeTheNewContext)
{
    DatabaseFixture fixture(false);
    TagLoader tags(fixture.database);
    FolderLoader folders(fixture.database);
    tags.load();
    folders.load();
    EXPECT_EQ(tags.frc(), nullptr);
    EXPECT_FALSE(tags.create(u"x"_s));
    EXPECT_FALSE(folders.create(u"x"_s, std::nullopt));
    // Without a container the count is absent, not 0, so callers can tell "unknown" from "empty".
    EXPECT_FALSE(tags.count().has_value());
    EXPECT_FALSE(folders.count().has_value());

    fixture.database.setContainer(fixture.database.makeContainer(false));
    tags.create(u"saved"_s);
    // The rebuild brings a new context, so the tag has to be in the store to be fetched again.
    fixture.database.save();
    tags.load();
    auto* controller = tags.frc();
    fixture.database.rebuildContainer();
    EXPECT_EQ(names(tags.tags()), QStringList { u"saved"_s }) << "keeps the old list until the next load";
    tags.load();
    // Unlike a repeated load on one context, which keeps its controller, a load after the rebuild
    // must replace it.
    EXPECT_NE(tags.frc(), controller);
    EXPECT_EQ(tags.frc()->managedObjectContext(), fixture.database.viewContext());
    EXPECT_EQ(names(tags.tags()), QStringList { u"saved"_s });
}

TEST(Loaders, AFailedFetchPrintsOneLineAndKeepsTheList)
{
    DatabaseFixture fixture;
    TagLoader loader(fixture.database);
    loader.create(u"kept"_s);
    loader.load();
    // Closed only after a good load, so there is a list to keep.
    fixture.database.container()->close(); // fetches fail from now on
    testing::internal::CaptureStdout();
    loader.load();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(output.starts_with("Failed to fetch Tag: ")) << output;
    EXPECT_EQ(names(loader.tags()), QStringList { u"kept"_s });
}
