/*
 * Drives a real sidebar over a test store, two loaders and a view model, and checks its rows,
 * selection, menus, sheets, geometry and painting. Objects go into the fixture's context first;
 * make() then loads them and shows the sidebar. The selection runs both ways: the list's current
 * row sets the view model's route, and a route set there moves the current row. Edits to stored
 * objects reach the rows on a later turn of the main queue, so it has to be drained before rows
 * are read. Folder and tag sheets are children of the sidebar, and tests find them that way.
 */
#include "store/StoreFixture.h"

#include "app/Sidebar.h"
#include "app/SidebarDelegate.h"
#include "app/SidebarFoldersSection.h"
#include "app/SidebarModel.h"
#include "app/SidebarTagsSection.h"
#include "app/navigation/RegularViewModel.h"
#include "library/EditFolderView.h"
#include "library/ManageTagsView.h"
#include "store/FolderLoader.h"
#include "store/TagLoader.h"
#include "support/PlainTextCheck.h"
#include "tools/catalogue/SidebarToolsSection.h"
#include "ui-kit/Color.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The sidebar is declared last because it is built from the view model, the loaders and the
// database. Members are destroyed in reverse order, so it goes while those still exist.
struct SidebarFixture : DatabaseFixture {
    FolderLoader folderLoader { database };
    TagLoader tagLoader { database };
    RegularViewModel vm;
    std::unique_ptr<Sidebar> sidebar;

    // Inserts a tag without saving it. Each tag gets a fresh id, so equal names still make
    // separate tags. Without a colour the row falls back to the secondary label colour.
    ObjectRef<Tag> tag(const QString& name, const std::optional<QString>& color = std::nullopt)
    {
        auto made = context().insert<Tag>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        made->setColor(color);
        return made;
    }

    // Both loaders run before the sidebar is built, and the drain after show() lets queued work
    // finish, so the caller reads settled rows. The fixture owns the result: a second call would
    // destroy the first sidebar and leave references to it dangling.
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
        // Draining here lets a test edit objects and compare lines() straight away, without a
        // drain of its own.
        testsupport::drainMainQueue();
        QStringList texts;
        for (const SidebarItem& item : sidebar->items()) {
            switch (item.kind) {
            case SidebarItem::Kind::header:
                texts << u"# "_s + item.title;
                break;
            case SidebarItem::Kind::folder:
                // Two spaces for each level: a folder at depth 2 named F reads as four spaces and
                // F. A folder without a name gives the indent alone.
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

    // Gives -1 when the section has no header row. The number holds only until rows are inserted
    // or removed above it, so it is looked up again after such changes.
    int headerRow(SidebarItem::Section section) const
    {
        for (int row = 0; row < sidebar->items().size(); ++row) {
            if (sidebar->items()[row].kind == SidebarItem::Kind::header && sidebar->items()[row].section == section) {
                return row;
            }
        }
        return -1;
    }

    // What a row shows for `role` (SidebarModel's roles).
    QVariant shown(const Route& route, int role = Qt::DisplayRole) const
    {
        // Reads the model as it stands, without draining, so after an edit the caller drains
        // first.
        return sidebar->model().data(sidebar->model().index(sidebar->rowOf(route)), role);
    }

    int currentRow() const { return sidebar->list()->currentIndex().row(); }
    // Goes through the list's current index, as a key or a click would, so it exercises the path
    // from the list to the view model. Tests of the opposite path call setTag() on the view model.
    void choose(int row) const { sidebar->list()->setCurrentIndex(sidebar->model().index(row)); }

    // Clicks the button of a section's header, as the user does.
    void clickHeaderButton(SidebarItem::Section section) const
    {
        // The button's rectangle is in viewport coordinates, which is why the click is sent to the
        // viewport and not to the list. A failed assertion here leaves this helper only; the
        // calling test goes on.
        const QRect button = sidebar->rowGeometry(headerRow(section)).button;
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(sidebar->list()->viewport(), Qt::LeftButton, {}, button.center());
    }

    // The text must match exactly, and the first match wins. Callers use most results without a
    // null check, so a renamed menu entry has to be renamed in the tests too.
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
    // Among folders at one level the higher number comes first: Work (2) before Older (1). Child
    // has the highest number but stays below Work, because nesting comes before order. Tags are
    // inserted as sql, bash and are expected by name, as bash, sql.
    auto work = fixture.folder(u"Work"_s, 2);
    auto older = fixture.folder(u"Older"_s, 1);
    auto child = fixture.folder(u"Child"_s, 3);
    work->addSubFoldersObject(child);
    fixture.tag(u"sql"_s);
    fixture.tag(u"bash"_s);
    Sidebar& sidebar = fixture.make();

    QStringList expected { u"# Snippets"_s, u"All"_s, u"# Folders"_s, u"Work"_s, u"  Child"_s, u"Older"_s, u"# Tags"_s,
        u"tag bash"_s, u"tag sql"_s, u"# Tools"_s };
    // The tool names are taken from the section's own list, so a new group needs no change here.
    for (const ToolGroup& group : SidebarToolsSection::groups()) {
        expected << group.name();
    }
    EXPECT_EQ(fixture.lines(), expected);
    // Row 0 is the "Snippets" header, so "All" is row 1.
    EXPECT_EQ(fixture.currentRow(), 1);
    EXPECT_EQ(*fixture.vm.tag(), Route::snippetGroup(SnippetGroup::all()));

    // Choosing a row makes its route the selection; a selection set elsewhere is shown.
    fixture.choose(sidebar.rowOf(folderRoute(child)));
    EXPECT_EQ(*fixture.vm.tag(), folderRoute(child));
    fixture.choose(sidebar.rowOf(Route::toolGroup(ToolGroup::favorites())));
    EXPECT_EQ(*fixture.vm.tag(), Route::toolGroup(ToolGroup::favorites()));
    // There is no drain before the next check: the list has to follow the view model within the
    // call.
    fixture.vm.setTag(folderRoute(older));
    EXPECT_EQ(fixture.currentRow(), sidebar.rowOf(folderRoute(older)));
    // Headers cannot be chosen.
    EXPECT_FALSE(sidebar.model().flags(sidebar.model().index(0)) & Qt::ItemIsSelectable);
}

TEST(SidebarGui, FolderRowsAreInsetByDepth)
{
    SidebarFixture fixture;
    QList<ObjectRef<Folder>> chain;
    for (int depth = 0; depth < 4; ++depth) {
        // Each folder becomes the only child of the one before it, which gives one row at each
        // depth from 0 to 3.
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
        EXPECT_EQ(fixture.shown(folderRoute(chain[depth])).toString(), u"Level %1"_s.arg(depth));
        // Insets are measured against the top folder's row, so the test depends on the step of 8
        // for each level and not on the list's own margins. At depth 3 the symbol sits 24 further
        // right.
        const int inset = sidebar.rowGeometry(row).symbol.left();
        const int topInset = sidebar.rowGeometry(sidebar.rowOf(folderRoute(chain[0]))).symbol.left();
        EXPECT_EQ(inset - topInset, 8 * depth);
        // The gap between symbol and name has to equal the top row's gap: the name moves along
        // with the symbol instead of staying in a fixed column.
        EXPECT_EQ(sidebar.rowGeometry(row).name.left() - sidebar.rowGeometry(row).symbol.left(),
            sidebar.rowGeometry(sidebar.rowOf(folderRoute(chain[0]))).name.left() - topInset);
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
    fixture.clickHeaderButton(SidebarItem::Section::folders);
    // The caller owns the menu that contextMenu() returns, hence the unique_ptr here and the
    // reset() further down.
    std::unique_ptr<QMenu> menu(sidebar.contextMenu(fixture.headerRow(SidebarItem::Section::folders)));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SidebarFixture::texts(*menu), QStringList { u"New Folder"_s });
    SidebarFixture::action(*menu, u"New Folder"_s)->trigger();
    ASSERT_EQ(requests.size(), 2);
    // A null folder in the request means "create a new one"; editing passes the folder itself.
    for (const auto& request : requests) {
        EXPECT_EQ(request[0].value<ObjectRef<Folder>>(), nullptr);
    }
    EXPECT_TRUE(folders.showsEditFolder());
    QList<EditFolderView*> sheets = sidebar.findChildren<EditFolderView*>();
    // Each request opens a sheet of its own, so the click and the menu entry leave two open at
    // once, and both have to be rejected before showsEditFolder() can turn false.
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0]->isVisible());
    EXPECT_EQ(sheets[0]->nameField()->text(), QString());
    for (EditFolderView* sheet : sheets) {
        sheet->reject();
    }
    // After this drain the two rejected sheets are no longer children of the sidebar, so the
    // single sheet found later is the one opened by "Edit".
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
    // Checked without a drain: rejecting the sheet clears the edited folder within the call.
    EXPECT_EQ(folders.editedFolder(), nullptr);
}

TEST(SidebarGui, MovingAFolderNestsItUnderTheDestination)
{
    SidebarFixture fixture;
    // The numbers put F before D. The three folder rows start at row 3, after the "Snippets"
    // header, "All" and the "Folders" header, which is why the lines are compared with mid(3, 3).
    auto f = fixture.folder(u"F"_s, 3);
    auto d = fixture.folder(u"D"_s, 2);
    auto dChild = fixture.folder(u"DChild"_s, 1);
    d->addSubFoldersObject(dChild);
    Sidebar& sidebar = fixture.make();
    ASSERT_EQ(fixture.lines().mid(3, 3), (QStringList { u"F"_s, u"D"_s, u"  DChild"_s }));

    // Through the row's "Move To" menu.
    std::unique_ptr<QMenu> menu(sidebar.contextMenu(sidebar.rowOf(folderRoute(f))));
    // A destination that has subfolders is a submenu, and one without is a plain entry. D
    // therefore needs a child for menu() to be non-null, while DChild can be triggered directly.
    QMenu* moveTo = SidebarFixture::action(*menu, u"Move To"_s)->menu();
    ASSERT_NE(moveTo, nullptr);
    QMenu* dMenu = SidebarFixture::action(*moveTo, u"D"_s)->menu();
    ASSERT_NE(dMenu, nullptr);
    SidebarFixture::action(*dMenu, u"DChild"_s)->trigger();
    EXPECT_EQ(f->parent(), dChild);
    // F is now two levels down, so it is indented by four spaces, and D has moved up to the first
    // folder row.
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
    // Saving here empties the list of pending changes, so the hasChanges() check at the end tells
    // of the deletions and not of this setup.
    ASSERT_TRUE(fixture.context().save());
    Sidebar& sidebar = fixture.make();
    const Route all = Route::snippetGroup(SnippetGroup::all());

    fixture.vm.setTag(folderRoute(work));
    // Deleting a folder that is not selected has to leave the selection alone; only the deletion
    // of the selected one, next, falls back to "All".
    sidebar.foldersSection().deleteFolder(other);
    EXPECT_EQ(*fixture.vm.tag(), folderRoute(work));
    std::unique_ptr<QMenu> menu(sidebar.contextMenu(sidebar.rowOf(folderRoute(work))));
    SidebarFixture::action(*menu, u"Delete"_s)->trigger();
    // The folder counts as deleted at once, before any save, and the selection has moved by then
    // too.
    EXPECT_TRUE(work->isDeleted());
    EXPECT_EQ(*fixture.vm.tag(), all);
    EXPECT_FALSE(fixture.lines().contains(u"Work"_s));
    EXPECT_EQ(fixture.currentRow(), sidebar.rowOf(all));

    fixture.vm.setTag(Route::snippetGroup(SnippetGroup::tag(sql)));
    // The row is looked up again because the deleted folders moved the tag rows up.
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
    // The container is removed after the sidebar has loaded, so the rows and the selection are in
    // place and the two delete calls have something they could change. Both have to stop before
    // touching either the objects or the selected route.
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
    // Only "busy" gets snippets. A tag without any shows an empty count and not "0", which the
    // first check below relies on.
    for (int i = 0; i < 3; ++i) {
        fixture.snippet(u"s%1"_s.arg(i))->addTagsObject(busy);
    }
    fixture.make();
    const Route plainRoute = Route::snippetGroup(SnippetGroup::tag(plain));
    const Route busyRoute = Route::snippetGroup(SnippetGroup::tag(busy));
    EXPECT_EQ(fixture.shown(plainRoute, SidebarModel::countRole).toString(), QString());
    EXPECT_EQ(fixture.shown(plainRoute, SidebarModel::symbolColorRole).value<QColor>(),
        plimsworth::Color::secondaryLabel().toQColor());
    EXPECT_EQ(fixture.shown(busyRoute, SidebarModel::countRole).toString(), u"3"_s);
    EXPECT_EQ(fixture.shown(busyRoute, SidebarModel::symbolColorRole).value<QColor>(), QColor(255, 0, 0));

    // A new colour, name or snippet shows at once, without a save.
    plain->setColor(u"00FF00"_s);
    plain->setName(u"renamed"_s);
    fixture.snippet(u"t"_s)->addTagsObject(plain);
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.shown(plainRoute).toString(), u"renamed"_s);
    EXPECT_EQ(fixture.shown(plainRoute, SidebarModel::symbolColorRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(fixture.shown(plainRoute, SidebarModel::countRole).toString(), u"1"_s);
}

TEST(SidebarGui, FolderAndTagNamesShowAsTheyAre)
{
    SidebarFixture fixture;
    // The path names an image that is not expected to exist. Read as markup, this name would turn
    // into a picture placeholder; read as plain text, it shows every character.
    const QString image = u"<img src=\"%1/none.png\">"_s.arg(QDir::tempPath());
    auto bold = fixture.folder(u"<b>x</b>"_s);
    auto picture = fixture.folder(image);
    auto boldTag = fixture.tag(u"<b>x</b>"_s);
    auto pictureTag = fixture.tag(image);
    Sidebar& sidebar = fixture.make();
    // The first element spells out std::pair, which fixes the list's element type; the other
    // braced pairs are converted to it.
    for (const auto& [route, name] : { std::pair { folderRoute(bold), u"<b>x</b>"_s }, { folderRoute(picture), image },
             { Route::snippetGroup(SnippetGroup::tag(boldTag)), u"<b>x</b>"_s },
             { Route::snippetGroup(SnippetGroup::tag(pictureTag)), image } }) {
        ASSERT_GE(sidebar.rowOf(route), 0) << name.toStdString();
        EXPECT_EQ(fixture.shown(route).toString(), name);
    }
    // The model handing out the raw name is not enough, since a widget could still interpret it.
    // This looks through the sidebar's widgets for one that would, and an empty list means none
    // was found.
    EXPECT_EQ(testsupport::widgetsReadingMarkup(sidebar), QStringList());
}

TEST(SidebarGui, ManageTagsButtonAndMenuOpenTheSameSheet)
{
    SidebarFixture fixture;
    Sidebar& sidebar = fixture.make();
    QSignalSpy requests(&sidebar, &Sidebar::manageTagsSheetRequested);
    // With neither folders nor tags, the rows are the "Snippets" header, "All" and three more
    // headers, so "Tags" is row 3 and "Tools" follows directly.
    EXPECT_EQ(fixture.lines().mid(3, 2), (QStringList { u"# Tags"_s, u"# Tools"_s })); // no tags: header only

    fixture.clickHeaderButton(SidebarItem::Section::tags);
    EXPECT_TRUE(fixture.vm.showsManageTags());
    EXPECT_EQ(requests.size(), 1);
    auto* sheet = sidebar.findChild<ManageTagsView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
    EXPECT_FALSE(fixture.vm.showsManageTags());
    // Rejecting clears the flag at once, but the closed sheet leaves the sidebar's children only
    // on a later turn. Without this drain the count of one sheet at the end could include the old
    // one.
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
    fixture.choose(sidebar.rowOf(sqlRoute));
    ASSERT_EQ(*fixture.vm.tag(), sqlRoute);

    sidebar.tagsSection().showManageTags();
    auto* sheet = sidebar.findChild<ManageTagsView*>();
    ASSERT_NE(sheet, nullptr);
    // The removal goes through the sheet and not through the sidebar's own deleteTag(), so the
    // sidebar has to notice on its own that the selected tag is gone. That takes a turn of the
    // queue.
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
        // Twelve snippets make a count of two digits, which needs more room than a single digit
        // would.
        fixture.snippet(u"s%1"_s.arg(i))->addTagsObject(busy);
    }
    Sidebar& sidebar = fixture.make();
    // The minimum width is the hardest case: a layout that fits here has more room at any larger
    // width.
    sidebar.resize(sidebar.minimumWidth(), 700);
    testsupport::drainMainQueue();

    const QRect viewport = sidebar.list()->viewport()->rect();
    const int tagRow = sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(busy)));
    const Sidebar::RowGeometry tag = sidebar.rowGeometry(tagRow);
    EXPECT_EQ(fixture.shown(Route::snippetGroup(SnippetGroup::tag(busy)), SidebarModel::countRole).toString(), u"12"_s);
    // The model keeps the whole name; the cut is a matter of geometry and painting, so it must not
    // show up in the data.
    EXPECT_EQ(fixture.shown(Route::snippetGroup(SnippetGroup::tag(busy))).toString(), longName);
    EXPECT_TRUE(viewport.contains(tag.count)) << "the count is cut off";
    // QRect::right() is the last column inside the rectangle, so a strict comparison means that
    // name and count share no column.
    EXPECT_LT(tag.name.right(), tag.count.left()) << "the name runs into the count";
    // A count rectangle squeezed to almost nothing could still lie inside the viewport, so its
    // width has to hold at least one digit.
    EXPECT_GE(tag.count.width(), QFontMetrics(sidebar.font()).horizontalAdvance(u"1"_s));
    // The nested folder has the same name but starts 8 further right, so less width is left for
    // it. The check on the name's width keeps it from being cut to nothing.
    for (const ObjectRef<Folder>& folder : { top, nested }) {
        const Sidebar::RowGeometry row = sidebar.rowGeometry(sidebar.rowOf(folderRoute(folder)));
        EXPECT_TRUE(viewport.contains(row.symbol));
        EXPECT_TRUE(viewport.contains(row.name));
        EXPECT_GT(row.name.width(), 0);
    }
    for (const auto section : { SidebarItem::Section::folders, SidebarItem::Section::tags }) {
        const Sidebar::RowGeometry header = sidebar.rowGeometry(fixture.headerRow(section));
        EXPECT_TRUE(viewport.contains(header.button)) << "a header button is cut off";
        EXPECT_LT(header.name.right(), header.button.left());
    }

    // What is painted: the tag's row at the minimum width shows its count in the secondary
    // colour inside the row, left of the right edge.
    const QImage shot = sidebar.list()->viewport()->grab().toImage();
    bool countPainted = false;
    // Searches the count's rectangle for one pixel that differs from the pixel at the row's right
    // edge on the same line, and stops at the first. The right edge lies outside the count and
    // serves as the sample of the background.
    for (int x = tag.count.left(); x <= tag.count.right() && !countPainted; ++x) {
        for (int y = tag.count.top(); y <= tag.count.bottom() && !countPainted; ++y) {
            // Geometry is in logical pixels and the image in device pixels: at a ratio of 2, x =
            // 100 is read at column 200.
            countPainted = shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio())
                != shot.pixelColor(tag.row.right() * shot.devicePixelRatio(), y * shot.devicePixelRatio());
        }
    }
    EXPECT_TRUE(countPainted);
}

TEST(SidebarGui, HeaderButtonsAreReachedWithTabAndPressedWithSpace)
{
    SidebarFixture fixture;
    fixture.folder(u"Work"_s);
    Sidebar& sidebar = fixture.make();
    QSignalSpy folderSheets(&sidebar, &Sidebar::folderSheetRequested);
    QSignalSpy tagSheets(&sidebar, &Sidebar::manageTagsSheetRequested);
    QListView* list = sidebar.list();
    list->setFocus();
    const int folders = fixture.headerRow(SidebarItem::Section::folders);
    const int tags = fixture.headerRow(SidebarItem::Section::tags);

    // Tab from the rows: the plus button, then the tags button; Shift+Tab goes back.
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(sidebar.delegate().focusedButtonRow(), folders);
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(sidebar.delegate().focusedButtonRow(), tags);
    QTest::keyClick(list, Qt::Key_Backtab);
    EXPECT_EQ(sidebar.delegate().focusedButtonRow(), folders);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(folderSheets.size(), 1);
    // Space on the plus button asks for a new folder, which is again a null folder in the request.
    EXPECT_EQ(folderSheets[0][0].value<ObjectRef<Folder>>(), nullptr);
    for (EditFolderView* sheet : sidebar.findChildren<EditFolderView*>()) {
        sheet->reject();
    }
    testsupport::drainMainQueue();

    QApplication::setActiveWindow(&sidebar); // the closed sheet had the keyboard
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    // Focus starts from the rows again, so the first Tab reaches the plus button and the second
    // the tags button. Return then has to press it just as Space pressed the other.
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(tagSheets.size(), 1);
    EXPECT_TRUE(fixture.vm.showsManageTags());
    // An arrow key goes back to the rows and leaves the selection where it was.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Down);
    // -1 means that no header button has the keyboard.
    EXPECT_EQ(sidebar.delegate().focusedButtonRow(), -1);
}

// Changes reach the list row by row: a changed name updates its row only, a moved snippet
// touches no row, a new folder inserts one row, and the loaders' signals within one turn make
// one reload.
TEST(SidebarGui, ChangesUpdateOnlyTheRowsTheyTouch)
{
    SidebarFixture fixture;
    auto work = fixture.folder(u"Work"_s, 2);
    auto home = fixture.folder(u"Home"_s, 1);
    auto sql = fixture.tag(u"sql"_s);
    auto snippet = fixture.snippet(u"s"_s);
    snippet->setFolder(work);
    snippet->addTagsObject(sql);
    Sidebar& sidebar = fixture.make();
    SidebarModel& model = sidebar.model();
    // The spies are made after make(), so the rows inserted by the first load are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Lists the first and last row of each dataChanged signal. One signal for row 4 alone gives 4,
    // 4; a wider range gives two different numbers, and a second signal adds two more entries, so
    // the comparisons catch both.
    const auto rowsOf = [](const QSignalSpy& spy) {
        QList<int> rows;
        for (const auto& signal : spy) {
            rows << signal[0].value<QModelIndex>().row() << signal[1].value<QModelIndex>().row();
        }
        return rows;
    };

    // Folder rows carry no snippet count, so moving a snippet between folders has nothing to
    // redraw.
    snippet->setFolder(home);
    testsupport::drainMainQueue();
    EXPECT_EQ(changed.size(), 0) << "a moved snippet changed no row's text";

    home->setName(u"House"_s);
    testsupport::drainMainQueue();
    // The rows are the "Snippets" header, "All", the "Folders" header, Work and Home, so this is
    // row 4 and the expected list is 4, 4.
    const int homeRow = sidebar.rowOf(folderRoute(home));
    EXPECT_EQ(rowsOf(changed), (QList<int> { homeRow, homeRow }));
    EXPECT_EQ(fixture.shown(folderRoute(home)).toString(), u"House"_s);

    // Cleared so that the next check sees only the tag's row, whose count goes from "1" to empty.
    changed.clear();
    snippet->removeTagsObject(sql);
    testsupport::drainMainQueue();
    const int sqlRow = sidebar.rowOf(Route::snippetGroup(SnippetGroup::tag(sql)));
    EXPECT_EQ(rowsOf(changed), (QList<int> { sqlRow, sqlRow }));

    // A new folder (the newest root comes first) and the loaders' signals repeated in one turn.
    const int before = static_cast<int>(sidebar.items().size());
    // The number 3 places it above Work, which has 2, so the new row is row 3. The insertion, the
    // load and both signals all happen before one drain and have to end in a single inserted row.
    auto newest = fixture.folder(u"Newest"_s, 3);
    fixture.folderLoader.load();
    emit fixture.folderLoader.foldersChanged();
    emit fixture.tagLoader.tagsChanged();
    testsupport::drainMainQueue();
    EXPECT_EQ(sidebar.items().size(), before + 1);
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries the parent, the first row and the last row. Equal values in the last
    // two mean that exactly one row was inserted.
    EXPECT_EQ(inserted[0][1].toInt(), sidebar.rowOf(folderRoute(newest)));
    EXPECT_EQ(inserted[0][2].toInt(), sidebar.rowOf(folderRoute(newest)));
    EXPECT_EQ(removed.size(), 0);
    // A reset would also show the right lines, but a view drops its current index and selection on
    // one, so the list has to change by insertion alone.
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(fixture.lines().mid(3, 3), (QStringList { u"Newest"_s, u"Work"_s, u"House"_s }));
    EXPECT_EQ(fixture.currentRow(), sidebar.rowOf(Route::snippetGroup(SnippetGroup::all())));
}

// After each kind of change the rows re-read only for the objects a turn touched show what a
// model built afresh from the same lines shows: names, colours and tag counts. Checked for the
// sidebar and for a model kept current by the context's change batches alone (the sidebar also
// re-reads its lines when the folder and tag lists report a change).
TEST(SidebarGui, RowsReadAfterEachChangeMatchAFreshModel)
{
    SidebarFixture fixture;
    auto work = fixture.folder(u"Work"_s, 2);
    auto home = fixture.folder(u"Home"_s, 1);
    auto sql = fixture.tag(u"sql"_s);
    auto shell = fixture.tag(u"shell"_s, u"00FF00"_s);
    QList<ObjectRef<Snippet>> snippets;
    for (int i = 0; i < 4; ++i) {
        auto snippet = fixture.snippet(u"s%1"_s.arg(i));
        snippet->setFolder(work);
        snippet->addTagsObject(sql);
        snippets << snippet;
    }
    snippets[0]->addTagsObject(shell);
    Sidebar& sidebar = fixture.make();
    // This model belongs to no view and gets its lines once. After that it sees nothing but the
    // context's change batches, so a row that refresh() misses stays stale here even where the
    // sidebar would hide the miss by reading its lines again.
    SidebarModel watched;
    watched.setItems(sidebar.items());
    QObject::connect(&fixture.context(), &plimsworth::ManagedObjectContext::objectsDidChange, &watched,
        [&watched](const plimsworth::ObjectChanges& changes) { watched.refresh(changes); });

    // The counts are those after the case has run. Cases build on each other and share the same
    // objects, so their order matters: a case added in the middle shifts the counts of those after
    // it.
    struct Case {
        const char* name;
        std::function<void()> change;
        QString sqlCount;
        QString shellCount;
    };
    // At the start sql is on all four snippets and shell on snippets[0] only, so the counts are 4
    // and 1. Deleting snippets[0] lowers both, from 3 and 2 to 2 and 1, because it carries both
    // tags.
    const std::vector<Case> cases {
        { "title edited", [&] { snippets[1]->setTitle(u"renamed"_s); }, u"4"_s, u"1"_s },
        { "tag added", [&] { snippets[1]->addTagsObject(shell); }, u"4"_s, u"2"_s },
        { "tag removed", [&] { snippets[2]->removeTagsObject(sql); }, u"3"_s, u"2"_s },
        { "moved to another folder", [&] { snippets[3]->setFolder(home); }, u"3"_s, u"2"_s },
        { "snippet deleted", [&] { fixture.context().deleteObject(snippets[0].get()); }, u"2"_s, u"1"_s },
        { "tag renamed and recoloured",
            [&] {
                sql->setName(u"queries"_s);
                sql->setColor(u"0000FF"_s);
            },
            u"2"_s, u"1"_s },
        { "folder renamed", [&] { home->setName(u"House"_s); }, u"2"_s, u"1"_s },
        { "several in one turn",
            [&] {
                // Here sql rises from 2 to 3. shell gains snippets[2] and loses snippets[1], so
                // its count stays at 1 although another snippet now holds it.
                snippets[2]->addTagsObject(sql);
                snippets[2]->addTagsObject(shell);
                snippets[1]->removeTagsObject(shell);
                snippets[3]->setFolder(work);
            },
            u"3"_s, u"1"_s },
        { "last snippet of a tag removed", [&] { snippets[2]->removeTagsObject(shell); }, u"3"_s, QString() },
    };
    const QList<int> roles { Qt::DisplayRole, SidebarModel::countRole, SidebarModel::symbolColorRole };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.change();
        testsupport::drainMainQueue();
        for (const SidebarModel* model : std::initializer_list<const SidebarModel*> { &sidebar.model(), &watched }) {
            // The fresh model is given the tested model's own lines, not the sidebar's, because
            // the two can differ in order: renaming sql to "queries" moves it before "shell" by
            // name, while the watched model keeps the order it was given.
            SidebarModel fresh;
            fresh.setItems(model->items());
            ASSERT_EQ(fresh.rowCount(), model->rowCount());
            for (int row = 0; row < fresh.rowCount(); ++row) {
                for (int role : roles) {
                    EXPECT_EQ(model->data(model->index(row), role), fresh.data(fresh.index(row), role))
                        << (model == &watched ? "watched" : "sidebar") << " row " << row << " role " << role;
                }
            }
        }
        // The comparison above would pass if both models were wrong in the same way, so the counts
        // are also checked against fixed values.
        EXPECT_EQ(fixture.shown(Route::snippetGroup(SnippetGroup::tag(sql)), SidebarModel::countRole).toString(),
            testCase.sqlCount);
        EXPECT_EQ(fixture.shown(Route::snippetGroup(SnippetGroup::tag(shell)), SidebarModel::countRole).toString(),
            testCase.shellCount);
    }
}
