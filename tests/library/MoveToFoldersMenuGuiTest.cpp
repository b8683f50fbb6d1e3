/*
 * Builds the two move menus as real QMenus from a small stored folder tree and triggers their
 * actions to see which folders reach the callback. A folder with children becomes a submenu whose
 * first entry is that folder itself, then a separator, then the children, so a parent can still be
 * chosen. The second test reads the texts back as a menu displays them.
 */
#include "store/StoreFixture.h"

#include "library/MoveToFoldersMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <memory>

using namespace storetest;
using namespace Qt::StringLiterals;

TEST(MoveToFoldersMenuGui, AFolderWithChildrenIsTheFirstEntryOfItsSubmenu)
{
    DatabaseFixture fixture;
    auto parent = fixture.folder(u"Parent"_s);
    auto child = fixture.folder(u"Child"_s);
    parent->addSubFoldersObject(child);
    auto other = fixture.folder(u"Other"_s);

    // Plain pointers, compared by identity; the local references above keep the folders alive.
    QList<Folder*> chosen;
    const auto onSelect = [&](const ObjectRef<Folder>& folder) { chosen << folder.get(); };
    for (const bool snippetMenu : { true, false }) {
        chosen.clear();
        // The builder is a temporary that is gone after this statement, so the actions triggered
        // below must work without it. The caller owns the returned menu.
        std::unique_ptr<QMenu> menu(snippetMenu
                ? MoveSnippetToFoldersMenu { nullptr, { parent, other }, onSelect }.makeMenu()
                : MoveFolderToFoldersMenu { other, { parent, other }, onSelect }.makeMenu());
        EXPECT_EQ(menu->title(), snippetMenu ? u"Move To Folder"_s : u"Move To"_s);
        EXPECT_FALSE(menu->icon().isNull());

        const auto actions = menu->actions();
        // The snippet menu offers Parent and Other. The folder menu moves Other itself, which
        // cannot be its own target, so Parent is left alone.
        ASSERT_EQ(actions.size(), snippetMenu ? 2 : 1);
        QMenu* submenu = actions[0]->menu();
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(submenu->title(), u"Parent"_s);
        const auto inner = submenu->actions();
        ASSERT_EQ(inner.size(), 3); // Parent, separator, Child
        EXPECT_TRUE(inner[1]->isSeparator());
        inner[0]->trigger();
        inner[2]->trigger();
        if (snippetMenu) {
            actions[1]->trigger();
        }
        EXPECT_EQ(chosen,
            snippetMenu ? (QList<Folder*> { parent.get(), child.get(), other.get() })
                        : (QList<Folder*> { parent.get(), child.get() }));
    }
}

TEST(MoveToFoldersMenuGui, FolderNamesShowAsTheyAreWithoutMnemonics)
{
    DatabaseFixture fixture;
    auto parent = fixture.folder(u"R&D <b>x</b>"_s);
    parent->addSubFoldersObject(fixture.folder(u"Tom & Jerry"_s));
    // The callback is empty because no action is triggered in this test.
    std::unique_ptr<QMenu> menu(MoveSnippetToFoldersMenu { nullptr, { parent }, {} }.makeMenu());
    QMenu* submenu = menu->actions().value(0)->menu();
    ASSERT_NE(submenu, nullptr);
    // iconText() is the text as a menu shows it: mnemonic marks taken out.
    EXPECT_EQ(submenu->menuAction()->iconText(), u"R&D <b>x</b>"_s);
    EXPECT_EQ(submenu->actions().value(0)->iconText(), u"R&D <b>x</b>"_s);
    // Index 2, since index 1 is the separator after the parent's own entry.
    EXPECT_EQ(submenu->actions().value(2)->iconText(), u"Tom & Jerry"_s);
}
