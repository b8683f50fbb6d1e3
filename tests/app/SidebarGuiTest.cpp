#include "snippets/store/StoreFixture.h"

#include "app/Sidebar.h"
#include "app/SidebarFoldersSection.h"
#include "app/SidebarTagsSection.h"
#include "app/state/RegularViewModel.h"
#include "snippets/library/EditFolderView.h"
#include "snippets/library/ManageTagsView.h"
#include "snippets/store/FolderLoader.h"
#include "snippets/store/TagLoader.h"
#include "support/PlainTextCheck.h"
#include "tools/catalogue/SidebarToolsSection.h"
#include "ui-kit/Color.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

struct SidebarFixture : DatabaseFixture {
    FolderLoader folderLoader { database };
    TagLoader tagLoader { database };
    RegularViewModel vm;
    std::unique_ptr<Sidebar> sidebar;

    ObjectRef<Tag> tag(const QString& name, const std::optional<QString>& color = std::nullopt)
    {
        auto made = context().insert<Tag>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        made->setColor(color);
        return made;
    }

    Sidebar& make()
    {
        folderLoader.load();
        tagLoader.load();
        sidebar = std::make_unique<Sidebar>(vm, folderLoader, tagLoader, database);
        sidebar->resize(280, 700);
        sidebar->show();
        testsupport::drainMainQueue();
        return *sidebar;
    }

    // The lines as text: headers as "# Title", folders indented by depth.
    QStringList lines()
    {
        testsupport::drainMainQueue();
        QStringList texts;
        for (const SidebarItem& item : sidebar->items()) {
            switch (item.kind) {
            case SidebarItem::Kind::header:
                texts << u"# "_s + item.title;
                break;
            case SidebarItem::Kind::folder:
                texts << QString(item.depth * 2, u' ') + item.folder->name().value_or(QString());
                break;
            case SidebarItem::Kind::tag:
                texts << u"tag "_s + item.tag->name().value_or(QString());
                break;
            case SidebarItem::Kind::all:
            case SidebarItem::Kind::toolGroup:
                texts << item.title;
                break;
            }
        }
        return texts;
    }

    int headerRow(SidebarItem::Section section) const
    {
        for (int row = 0; row < sidebar->items().size(); ++row) {
            if (sidebar->items()[row].kind == SidebarItem::Kind::header && sidebar->items()[row].section == section) {
                return row;
            }
        }
        return -1;
    }

    static QAction* action(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    static QStringList texts(QMenu& menu)
    {
        QStringList list;
        for (QAction* action : menu.actions()) {
            list << (action->isSeparator() ? u"-"_s : action->text());
        }
        return list;
    }
};

Route folderRoute(const ObjectRef<Folder>& folder)
{
    return Route::snippetGroup(SnippetGroup::folder(folder));
}

} // namespace

TEST(SidebarGui, SectionsInOrderWithAllSelectedAtStart)
{
    SidebarFixture fixture;
    auto work = fixture.folder(u"Work"_s, 2);
    auto older = fixture.folder(u"Older"_s, 1);
    auto child = fixture.folder(u"Child"_s, 3);
    work->addSubFoldersObject(child);
    fixture.tag(u"sql"_s);
    fixture.tag(u"bash"_s);
    Sidebar& sidebar = fixture.make();

    QStringList expected { u"# Snippets"_s, u"All"_s, u"# Folders"_s, u"Work"_s, u"  Child"_s, u"Older"_s, u"# Tags"_s,
        u"tag bash"_s, u"tag sql"_s, u"# Tools"_s };
    for (const ToolGroup& group : SidebarToolsSection::groups()) {
        expected << group.name();
    }
    EXPECT_EQ(fixture.lines(), expected);
    EXPECT_EQ(sidebar.list()->currentRow(), 1);
    EXPECT_EQ(*fixture.vm.tag(), Route::snippetGroup(SnippetGroup::all()));

    // Choosing a row makes its route the selection; a selection set elsewhere is shown.
    sidebar.list()->setCurrentRow(sidebar.rowOf(folderRoute(child)));
    EXPECT_EQ(*fixture.vm.tag(), folderRoute(child));
    sidebar.list()->setCurrentRow(sidebar.rowOf(Route::toolGroup(ToolGroup::favorites())));
    EXPECT_EQ(*fixture.vm.tag(), Route::toolGroup(ToolGroup::favorites()));
    fixture.vm.setTag(folderRoute(older));
    EXPECT_EQ(sidebar.list()->currentRow(), sidebar.rowOf(folderRoute(older)));
    // Headers cannot be chosen.
    EXPECT_FALSE(sidebar.list()->item(0)->flags() & Qt::ItemIsSelectable);
}

TEST(SidebarGui, FolderRowsAreInsetByDepth)
{
    SidebarFixture fixture;
    QList<ObjectRef<Folder>> chain;
    for (int depth = 0; depth < 4; ++depth) {
        chain << fixture.folder(u"Level %1"_s.arg(depth), depth);
        if (depth > 0) {
            chain[depth - 1]->addSubFoldersObject(chain[depth]);
        }
    }
    Sidebar& sidebar = fixture.make();
    for (int depth = 0; depth < 4; ++depth) {
        const int row = sidebar.rowOf(folderRoute(chain[depth]));
        ASSERT_GE(row, 0);
        EXPECT_EQ(sidebar.items()[row].depth, depth);
        auto* cell = qobject_cast<SidebarFolderCell*>(sidebar.rowWidget(row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->name(), u"Level %1"_s.arg(depth));
        const int inset = cell->parentWidget()->layout()->contentsMargins().left();
        const int topInset = sidebar.rowWidget(sidebar.rowOf(folderRoute(chain[0])))
                                 ->parentWidget()
                                 ->layout()
                                 ->contentsMargins()
                                 .left();
        EXPECT_EQ(inset - topInset, 8 * depth);
    }
}

TEST(SidebarGui, NewAndEditFolderAskForTheFolderSheet)
{
    SidebarFixture fixture;
    auto work = fixture.folder(u"Work"_s);
    Sidebar& sidebar = fixture.make();
    QSignalSpy requests(&sidebar, &Sidebar::folderSheetRequested);
    SidebarFoldersSection& folders = sidebar.foldersSection();

    // The plus button and the header's "New Folder" open the same creation sheet.
    auto* plus = sidebar.findChild<QToolButton*>(u"newFolderButton"_s);
    ASSERT_NE(plus, nullptr);
    QTest::mouseClick(plus, Qt::LeftButton);
    std::unique_ptr<QMenu> menu(sidebar.contextMenu(fixture.headerRow(SidebarItem::Section::folders)));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SidebarFixture::texts(*menu), QStringList { u"New Folder"_s });
    SidebarFixture::action(*menu, u"New Folder"_s)->trigger();
    ASSERT_EQ(requests.size(), 2);
    for (const auto& request : requests) {
        EXPECT_EQ(request[0].value<ObjectRef<Folder>>(), nullptr);
    }
    EXPECT_TRUE(folders.showsEditFolder());
    QList<EditFolderView*> sheets = sidebar.findChildren<EditFolderView*>();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0]->isVisible());
    EXPECT_EQ(sheets[0]->nameField()->text(), QString());
    for (EditFolderView* sheet : sheets) {
        sheet->reject();
    }
    testsupport::drainMainQueue();
    EXPECT_FALSE(folders.showsEditFolder());

    // "Edit" opens it for the folder; closing leaves no edited folder.
    menu.reset(sidebar.contextMenu(sidebar.rowOf(folderRoute(work))));
    EXPECT_EQ(SidebarFixture::texts(*menu), (QStringList { u"Edit"_s, u"Move To"_s, u"-"_s, u"Delete"_s }));
    SidebarFixture::action(*menu, u"Edit"_s)->trigger();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2][0].value<ObjectRef<Folder>>(), work);
    EXPECT_EQ(folders.editedFolder(), work);
    sheets = sidebar.findChildren<EditFolderView*>();
    ASSERT_EQ(sheets.size(), 1);
    testsupport::drainMainQueue(); // the sheet reads the folder on the next turn
    EXPECT_EQ(sheets[0]->nameField()->text(), u"Work"_s);
    sheets[0]->reject();
    EXPECT_EQ(folders.editedFolder(), nullptr);
}

TEST(SidebarGui, MovingAFolderNestsItUnderTheDestination)
{
    SidebarFixture fixture;
    auto f = fixture.folder(u"F"_s, 3);
    auto d = fixture.folder(u"D"_s, 2);
    auto dChild = fixture.folder(u"DChild"_s, 1);
    d->addSubFoldersObject(dChild);
    Sidebar& sidebar = fixture.make();
    ASSERT_EQ(fixture.lines().mid(3, 3), (QStringList { u"F"_s, u"D"_s, u"  DChild"_s }));

    // Through the row's "Move To" menu.
    std::unique_ptr<QMenu> menu(sidebar.contextMenu(sidebar.rowOf(folderRoute(f))));
    QMenu* moveTo = SidebarFixture::action(*menu, u"Move To"_s)->menu();
    ASSERT_NE(moveTo, nullptr);
    QMenu* dMenu = SidebarFixture::action(*moveTo, u"D"_s)->menu();
    ASSERT_NE(dMenu, nullptr);
    SidebarFixture::action(*dMenu, u"DChild"_s)->trigger();
    EXPECT_EQ(f->parent(), dChild);
    EXPECT_EQ(fixture.lines().mid(3, 3), (QStringList { u"D"_s, u"  DChild"_s, u"    F"_s }));
    EXPECT_TRUE(fixture.context().hasChanges());

    // A folder never moves into itself or below itself.
    EXPECT_FALSE(sidebar.foldersSection().moveFolder(d, f));
    EXPECT_FALSE(sidebar.foldersSection().moveFolder(d, d));
    EXPECT_EQ(d->parent(), nullptr);
}

TEST(SidebarGui, DeletingTheSelectedFolderOrTagSelectsAll)
{
    SidebarFixture fixture;
    auto work = fixture.folder(u"Work"_s, 1);
    auto other = fixture.folder(u"Other"_s, 0);
    auto sql = fixture.tag(u"sql"_s);
    ASSERT_TRUE(fixture.context().save());
    Sidebar& sidebar = fixture.make();
    const Route all = Route::snippetGroup(SnippetGroup::all());

    fixture.vm.setTag(folderRoute(work));
    sidebar.foldersSection().deleteFolder(other);
    EXPECT_EQ(*fixture.vm.tag(), folderRoute(work));
    std::unique_ptr<QMenu> menu(sidebar.contextMenu(sidebar.rowOf(folderRoute(work))));
    SidebarFixture::action(*menu, u"Delete"_s)->trigger();
    EXPECT_TRUE(work->isDeleted());
    EXPECT_EQ(*fixture.vm.tag(), all);
    EXPECT_FALSE(fixture.lines().contains(u"Work"_s));
    EXPECT_EQ(sidebar.list()->currentRow(), sidebar.rowOf(all));

    fixture.vm.setTag(Route::snippetGroup(SnippetGroup::tag(sql)));
    menu.reset(sidebar.contextMenu(sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(sql)))));
    EXPECT_EQ(SidebarFixture::texts(*menu), QStringList { u"Delete"_s });
    SidebarFixture::action(*menu, u"Delete"_s)->trigger();
    EXPECT_EQ(*fixture.vm.tag(), all);
    EXPECT_FALSE(fixture.lines().contains(u"tag sql"_s));
    EXPECT_TRUE(fixture.context().hasChanges()); // waits for the deferred save
}

TEST(SidebarGui, DeletingWithoutAContainerDoesNothing)
{
    SidebarFixture fixture;
    auto work = fixture.folder(u"Work"_s);
    auto sql = fixture.tag(u"sql"_s);
    fixture.make();
    fixture.vm.setTag(folderRoute(work));
    fixture.database.setContainer(nullptr);
    fixture.sidebar->foldersSection().deleteFolder(work);
    fixture.sidebar->tagsSection().deleteTag(sql);
    EXPECT_FALSE(work->isDeleted());
    EXPECT_FALSE(sql->isDeleted());
    EXPECT_EQ(*fixture.vm.tag(), folderRoute(work));
}

TEST(SidebarGui, TagRowsShowColourAndCount)
{
    SidebarFixture fixture;
    auto plain = fixture.tag(u"plain"_s);
    auto busy = fixture.tag(u"busy"_s, u"FF0000"_s);
    for (int i = 0; i < 3; ++i) {
        fixture.snippet(u"s%1"_s.arg(i))->addTagsObject(busy);
    }
    Sidebar& sidebar = fixture.make();
    auto* plainRow
        = qobject_cast<SidebarTagRow*>(sidebar.rowWidget(sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(plain)))));
    auto* busyRow
        = qobject_cast<SidebarTagRow*>(sidebar.rowWidget(sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(busy)))));
    ASSERT_NE(plainRow, nullptr);
    ASSERT_NE(busyRow, nullptr);
    EXPECT_EQ(plainRow->countText(), QString());
    EXPECT_EQ(plainRow->symbolColor(), plimsworth::Color::secondaryLabel().toQColor());
    EXPECT_EQ(busyRow->countText(), u"3"_s);
    EXPECT_EQ(busyRow->symbolColor(), QColor(255, 0, 0));

    // A new colour, name or snippet shows at once, without a save.
    plain->setColor(u"00FF00"_s);
    plain->setName(u"renamed"_s);
    fixture.snippet(u"t"_s)->addTagsObject(plain);
    testsupport::drainMainQueue();
    auto* renamed
        = qobject_cast<SidebarTagRow*>(sidebar.rowWidget(sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(plain)))));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->name(), u"renamed"_s);
    EXPECT_EQ(renamed->symbolColor(), QColor(0, 255, 0));
    EXPECT_EQ(renamed->countText(), u"1"_s);
}

TEST(SidebarGui, FolderAndTagNamesShowAsTheyAre)
{
    SidebarFixture fixture;
    const QString image = u"<img src=\"%1/none.png\">"_s.arg(QDir::tempPath());
    auto bold = fixture.folder(u"<b>x</b>"_s);
    auto picture = fixture.folder(image);
    auto boldTag = fixture.tag(u"<b>x</b>"_s);
    auto pictureTag = fixture.tag(image);
    Sidebar& sidebar = fixture.make();
    for (const auto& [route, name] : { std::pair { folderRoute(bold), u"<b>x</b>"_s }, { folderRoute(picture), image },
             { Route::snippetGroup(SnippetGroup::tag(boldTag)), u"<b>x</b>"_s },
             { Route::snippetGroup(SnippetGroup::tag(pictureTag)), image } }) {
        QWidget* row = sidebar.rowWidget(sidebar.rowOf(route));
        ASSERT_NE(row, nullptr) << name.toStdString();
        const auto* folderRow = qobject_cast<SidebarFolderCell*>(row);
        const auto* tagRow = qobject_cast<SidebarTagRow*>(row);
        EXPECT_EQ(folderRow ? folderRow->name() : tagRow->name(), name);
    }
    EXPECT_EQ(testsupport::widgetsReadingMarkup(sidebar), QStringList());
}

TEST(SidebarGui, ManageTagsButtonAndMenuOpenTheSameSheet)
{
    SidebarFixture fixture;
    Sidebar& sidebar = fixture.make();
    QSignalSpy requests(&sidebar, &Sidebar::manageTagsSheetRequested);
    EXPECT_EQ(fixture.lines().mid(3, 2), (QStringList { u"# Tags"_s, u"# Tools"_s })); // no tags: header only

    auto* button = sidebar.findChild<QToolButton*>(u"manageTagsButton"_s);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(fixture.vm.showsManageTags());
    EXPECT_EQ(requests.size(), 1);
    auto* sheet = sidebar.findChild<ManageTagsView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
    EXPECT_FALSE(fixture.vm.showsManageTags());
    testsupport::drainMainQueue();

    std::unique_ptr<QMenu> menu(sidebar.contextMenu(fixture.headerRow(SidebarItem::Section::tags)));
    ASSERT_NE(menu, nullptr);
    SidebarFixture::action(*menu, u"Manage Tags"_s)->trigger();
    EXPECT_TRUE(fixture.vm.showsManageTags());
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(sidebar.findChildren<ManageTagsView*>().size(), 1);
}

TEST(SidebarGui, ATagRemovedInTheSheetWhileSelectedSelectsAll)
{
    SidebarFixture fixture;
    auto sql = fixture.tag(u"sql"_s);
    Sidebar& sidebar = fixture.make();
    const Route sqlRoute = Route::snippetGroup(SnippetGroup::tag(sql));
    sidebar.list()->setCurrentRow(sidebar.rowOf(sqlRoute));
    ASSERT_EQ(*fixture.vm.tag(), sqlRoute);

    sidebar.tagsSection().showManageTags();
    auto* sheet = sidebar.findChild<ManageTagsView*>();
    ASSERT_NE(sheet, nullptr);
    sheet->removeTag(sql);
    testsupport::drainMainQueue();
    EXPECT_EQ(*fixture.vm.tag(), Route::snippetGroup(SnippetGroup::all()));
    EXPECT_FALSE(fixture.lines().contains(u"tag sql"_s));
}

TEST(SidebarGui, LongNamesAreCutSoCountsAndHeaderButtonsStayInView)
{
    SidebarFixture fixture;
    const QString longName = u"Infrastructure scripts and deployment helpers for every service we run"_s;
    auto top = fixture.folder(longName);
    auto nested = fixture.folder(longName);
    top->addSubFoldersObject(nested);
    auto busy = fixture.tag(longName, u"FF0000"_s);
    for (int i = 0; i < 12; ++i) {
        fixture.snippet(u"s%1"_s.arg(i))->addTagsObject(busy);
    }
    Sidebar& sidebar = fixture.make();
    sidebar.resize(sidebar.minimumWidth(), 700);
    testsupport::drainMainQueue();

    const auto inView = [&sidebar](QWidget* widget) {
        QWidget* viewport = sidebar.findChild<QAbstractItemView*>()->viewport();
        const QRect rect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return widget->isVisibleTo(viewport) && viewport->rect().contains(rect);
    };
    auto* tagRow
        = qobject_cast<SidebarTagRow*>(sidebar.rowWidget(sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(busy)))));
    ASSERT_NE(tagRow, nullptr);
    EXPECT_EQ(tagRow->countText(), u"12"_s);
    EXPECT_EQ(tagRow->name(), longName);
    for (QLabel* label : tagRow->findChildren<QLabel*>()) {
        if (label->text() == u"12"_s) {
            EXPECT_TRUE(inView(label));
        }
    }
    for (const ObjectRef<Folder>& folder : { top, nested }) {
        QWidget* cell = sidebar.rowWidget(sidebar.rowOf(folderRoute(folder)));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(inView(cell));
    }
    EXPECT_TRUE(inView(sidebar.findChild<QToolButton*>(u"newFolderButton"_s)));
    EXPECT_TRUE(inView(sidebar.findChild<QToolButton*>(u"manageTagsButton"_s)));
}
