/*
 * Checks which folders the two move menus offer, and in what nesting, without building a QMenu.
 * Both menus take root folders and turn them into a tree of entries, which shape() flattens into
 * one string for comparison. TreeFixture supplies the folders and also reports A's children in
 * their stored order, so expected strings are put together at run time. The last test closes the
 * tree into a loop and needs the walk to end.
 */
#include "store/StoreFixture.h"

#include "library/MoveToFoldersMenu.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The entry tree in a compact form: "A[B,C[D]]".
QString shape(const QList<FolderMenuEntry>& entries)
{
    QStringList parts;
    for (const FolderMenuEntry& entry : entries) {
        // A leaf gives its title alone, without brackets. A check mark is part of the title, so it
        // shows up in the string too.
        parts << (entry.children.isEmpty() ? entry.title : entry.title + u'[' + shape(entry.children) + u']');
    }
    return parts.join(u',');
}

// The base is constructed before the members, so the database is ready when their initialisers
// create folders.
struct TreeFixture : DatabaseFixture {
    // A (newest root) with children B and C, C with child D; E a second root.
    ObjectRef<Folder> a = folder(u"A"_s, 5);
    ObjectRef<Folder> b = folder(u"B"_s);
    ObjectRef<Folder> c = folder(u"C"_s);
    ObjectRef<Folder> d = folder(u"D"_s);
    ObjectRef<Folder> e = folder(u"E"_s, 1);

    TreeFixture()
    {
        a->addSubFoldersObject(b);
        a->addSubFoldersObject(c);
        c->addSubFoldersObject(d);
    }

    // Just the roots are handed to the menus; B, C and D are reached through their parents.
    QList<ObjectRef<Folder>> roots() const { return { a, e }; }
    // Children come in the order the relationship yields them.
    QString childShapeOfA() const
    {
        QStringList names;
        const auto children = a->subFoldersArray().value();
        for (const auto& child : children) {
            // D is written in by hand rather than walked, so this holds for the tree the
            // constructor builds and no deeper one. The result is "B,C[D]" or "C[D],B".
            names << (child.get() == c.get() ? u"C[D]"_s : child->name().value());
        }
        return names.join(u',');
    }
};

} // namespace

TEST(MoveSnippetToFoldersMenu, ListsEveryFolderAndMarksTheSnippetsOwn)
{
    TreeFixture fixture;
    auto snippet = fixture.snippet(u"s"_s);
    MoveSnippetToFoldersMenu menu { snippet, fixture.roots(), {} };
    EXPECT_EQ(MoveSnippetToFoldersMenu::title(), u"Move To Folder"_s);
    EXPECT_EQ(shape(menu.entries()), u"A["_s + fixture.childShapeOfA() + u"],E"_s) << "no check mark outside a folder";

    // The same menu object is asked again after each move: entries() reads the snippet's folder at
    // the time of the call.
    snippet->setFolder(fixture.d);
    const QString marked = shape(menu.entries());
    // A search for a part of the string, because B may stand before or after C.
    EXPECT_TRUE(marked.contains(u"C[\u2713 D]"_s)) << qPrintable(marked);

    snippet->setFolder(fixture.a);
    EXPECT_TRUE(shape(menu.entries()).startsWith(u"\u2713 A["_s));

    // The mark and its space stay even though no name follows them, hence the trailing blank in
    // the expected ending.
    fixture.e->setName(std::nullopt);
    snippet->setFolder(fixture.e);
    EXPECT_TRUE(shape(menu.entries()).endsWith(u",\u2713 "_s)) << "a folder without a name has an empty title";

    const MoveSnippetToFoldersMenu empty { snippet, {}, {} };
    EXPECT_TRUE(empty.entries().isEmpty());
}

TEST(MoveFolderToFoldersMenu, LeavesOutTheSourceAndEverythingBelowIt)
{
    TreeFixture fixture;
    // A menu is made afresh for each source, and the roots are the same for all of them.
    const auto menuFor = [&](const ObjectRef<Folder>& source) {
        return shape(MoveFolderToFoldersMenu { source, fixture.roots(), {} }.entries());
    };
    EXPECT_EQ(MoveFolderToFoldersMenu::title(), u"Move To"_s);
    const struct {
        ObjectRef<Folder> source;
        QString expected;
    } cases[] = {
        { fixture.a, u"E"_s }, // a root source: its whole tree goes
        { fixture.e, u"A["_s + fixture.childShapeOfA() + u']' }, { fixture.c, u"A[B],E"_s }, // A keeps its other child
        { fixture.d,
            u"A["_s + QString(fixture.childShapeOfA()).replace(u"C[D]"_s, u"C"_s) + u"],E"_s }, // C is a plain entry
    };
    for (const auto& test : cases) {
        EXPECT_EQ(menuFor(test.source), test.expected) << qPrintable(test.source->name().value());
    }
    // With A as the source, the roots A and E are reduced to E.
    const MoveFolderToFoldersMenu forA { fixture.a, fixture.roots(), {} };
    EXPECT_EQ(forA.eligibleFolders(fixture.roots()), QList<ObjectRef<Folder>> { fixture.e });
}

TEST(MoveToFoldersMenus, ACycleInMergedDataEndsTheWalk)
{
    TreeFixture fixture;
    // From here a walk that simply follows children would go round A, C and D without end.
    fixture.d->addSubFoldersObject(fixture.a); // A > C > D > A
    const QString snippetShape = shape(MoveSnippetToFoldersMenu { nullptr, { fixture.a }, {} }.entries());
    // D is a plain entry although A is now its child: the walk stops on meeting a folder it is
    // already inside.
    EXPECT_TRUE(snippetShape.contains(u"C[D]"_s)) << qPrintable(snippetShape);
    // E lies outside the loop, so leaving out the source cannot be what ends this walk.
    const QString folderShape = shape(MoveFolderToFoldersMenu { fixture.e, { fixture.a }, {} }.entries());
    EXPECT_TRUE(folderShape.contains(u"C[D]"_s)) << qPrintable(folderShape);
}
