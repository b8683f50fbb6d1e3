/*
 * Checks the catalogue's widgets: the page that lists a group's tools, the row that draws one
 * tool, and the sidebar section that lists the groups. Pages get their choice and their favorites
 * either from bindings over plain variables or, for the favorites, from a preference store. Tests
 * act through a menu, the search field, the mouse, the keyboard or the list itself, then read back
 * both the widgets and the bound state. Pages on one store follow each other's changes at once,
 * while pages on a plain binding need a reload or showSelection() after a change made elsewhere.
 */
#include "foundation/Persistor.h"
#include "foundation/UserDefaults.h"
#include "preferences/Store.h"
#include "tools/catalogue/SidebarToolsSection.h"
#include "tools/catalogue/ToolGroupView.h"
#include "tools/framework/ToolGroupViewModel.h"
#include "tools/framework/ToolRow.h"
#include "ui-kit/NothingView.h"
#include "ui-kit/SearchField.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brindlet;
using plimsworth::Binding;

namespace {

// Keeps the order of the tools, so one comparison checks both which tools a page lists and how it
// sorts them.
QStringList names(const QList<AnyTool>& tools)
{
    QStringList out;
    for (const AnyTool& tool : tools) {
        out << tool.tool().name();
    }
    return out;
}

// Holds the state that pages bind to. Pages made from one fixture share both members, so a
// favorite set on one page is there for another to read. The bindings refer to these members:
// declare the fixture before its pages, so that it is destroyed after them.
struct Fixture {
    QSet<QString> favorites;
    std::optional<AnyTool> selected;

    std::unique_ptr<ToolGroupView> page(const ToolGroup& group)
    {
        auto view = std::make_unique<ToolGroupView>(
            group, Binding<std::optional<AnyTool>>::to(selected), Binding<QSet<QString>>::to(favorites));
        view->resize(400, 800);
        // QWidget::isVisible() is true for a child only while its ancestors are shown as well, so
        // checks that the empty view is visible need the page on screen.
        view->show();
        return view;
    }
};

// Triggers the first action whose text matches exactly, as a user's click on it would. ADD_FAILURE
// marks the test as failed without stopping it, so the checks after the call still run.
void choose(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no action " << text.toStdString();
}

TEST(ToolGroupView, ListsTheGroupsToolsAsRows)
{
    Fixture fixture;
    auto page = fixture.page(ToolGroup::formatter());
    EXPECT_EQ(
        names(page->shownTools()), QStringList({ "Format SQL", "Format Text", "JSON", "Unescape Backslash", "XML" }));
    EXPECT_EQ(page->searchField()->placeholderText(), QStringLiteral("Search"));
    EXPECT_FALSE(page->emptyView()->isVisible());
    // Rows count from 0 in the order of shownTools(), so 2 is "JSON" in the list checked above.
    ToolRow* json = page->row(2);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->nameLabel()->text(), QStringLiteral("JSON"));
    ASSERT_NE(json->descriptionLabel(), nullptr);
    EXPECT_EQ(json->descriptionLabel()->text(), QStringLiteral("Beautify and minify JSON"));
    // The fixture starts with no favorites, so the row has no star object at all, not a hidden
    // one.
    EXPECT_EQ(json->star(), nullptr);
}

TEST(ToolGroupView, FavoriteAndUnfavoriteFromTheContextMenuThroughTheStore)
{
    // Declared first and so destroyed last: the store and the persistor work on paths in this
    // folder until they are gone.
    QTemporaryDir folder;
    plimsworth::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    durrowcache::Options options;
    options.directoryUrl = folder.path();
    options.folder = QStringLiteral("Default");
    plimsworth::Persistor persistor(options);
    Store store(persistor, defaults);
    std::optional<AnyTool> selected;
    const auto none = Binding<std::optional<AnyTool>>::to(selected);

    // Three pages over one store, so that a change made through one of them can be watched on the
    // other two.
    ToolGroupView favoritesPage(ToolGroup::favorites(), none, store);
    ToolGroupView allPage(ToolGroup::all(), none, store);
    ToolGroupView formatterPage(ToolGroup::formatter(), none, store);
    favoritesPage.show();
    EXPECT_TRUE(favoritesPage.shownTools().isEmpty());
    EXPECT_TRUE(favoritesPage.emptyView()->isVisible());
    EXPECT_EQ(favoritesPage.emptyView()->title(), QStringLiteral("No tools yet"));
    EXPECT_FALSE(favoritesPage.emptyView()->subtitle().has_value());
    EXPECT_EQ(favoritesPage.emptyView()->symbol(), QStringLiteral("archivebox"));

    // The tool is kept as a value, because it is used again below for the menu of another page.
    // The check of its name guards the fixed position 11.
    const AnyTool json = allPage.shownTools().at(11);
    ASSERT_EQ(json.tool().name(), QStringLiteral("JSON"));
    // The caller owns the menu it gets, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(allPage.contextMenu(json));
    ASSERT_EQ(menu->actions().size(), 1);
    choose(menu.get(), QStringLiteral("Favorite"));
    // Favorites are stored by tool name.
    EXPECT_EQ(store.preference().favoriteTools, QSet<QString>({ QStringLiteral("JSON") }));
    // Every open page follows at once: the star on the row, the "Favorites" page.
    EXPECT_NE(allPage.row(11)->star(), nullptr);
    // The same tool is at 11 in "All" and at 2 in "Formatter": the star goes by the tool, not by
    // its position.
    EXPECT_NE(formatterPage.row(2)->star(), nullptr);
    EXPECT_EQ(names(favoritesPage.shownTools()), QStringList({ "JSON" }));
    EXPECT_NE(favoritesPage.row(0)->star(), nullptr);
    EXPECT_FALSE(favoritesPage.emptyView()->isVisible());

    // A new menu is needed, since the action's text depends on whether the tool is a favorite when
    // the menu is made.
    menu.reset(favoritesPage.contextMenu(json));
    choose(menu.get(), QStringLiteral("Unfavorite"));
    EXPECT_TRUE(store.preference().favoriteTools.isEmpty());
    EXPECT_TRUE(favoritesPage.shownTools().isEmpty());
    EXPECT_TRUE(favoritesPage.emptyView()->isVisible());
    EXPECT_EQ(formatterPage.row(2)->star(), nullptr);
}

TEST(ToolGroupView, FavoritesOverAnyBinding)
{
    Fixture fixture;
    auto favoritesPage = fixture.page(ToolGroup::favorites());
    EXPECT_TRUE(favoritesPage->shownTools().isEmpty());
    EXPECT_TRUE(favoritesPage->emptyView()->isVisible());
    plimsworth::TextLabel* emptyTitle = nullptr;
    // Looks through the child widgets by their C++ type and keeps the first TextLabel; once one is
    // found, the conditional leaves it in place.
    for (QWidget* child : favoritesPage->emptyView()->findChildren<QWidget*>()) {
        emptyTitle = emptyTitle ? emptyTitle : dynamic_cast<plimsworth::TextLabel*>(child);
    }
    ASSERT_NE(emptyTitle, nullptr);
    EXPECT_EQ(emptyTitle->text(), QStringLiteral("No tools yet"));

    auto allPage = fixture.page(ToolGroup::all());
    const AnyTool json = allPage->shownTools().at(11);
    ASSERT_EQ(json.tool().name(), QStringLiteral("JSON"));
    std::unique_ptr<QMenu> menu(allPage->contextMenu(json));
    ASSERT_EQ(menu->actions().size(), 1);
    choose(menu.get(), QStringLiteral("Favorite"));
    EXPECT_EQ(fixture.favorites, QSet<QString>({ QStringLiteral("JSON") }));
    // The row shows the star at once; other pages after they reload (the store announces it).
    EXPECT_NE(allPage->row(11)->star(), nullptr);
    // Nothing tells this page that the plain variable behind the binding has changed, so it must
    // be reloaded before it lists the tool.
    favoritesPage->reload();
    EXPECT_EQ(names(favoritesPage->shownTools()), QStringList({ "JSON" }));
    EXPECT_NE(favoritesPage->row(0)->star(), nullptr);
    EXPECT_FALSE(favoritesPage->emptyView()->isVisible());

    menu.reset(favoritesPage->contextMenu(json));
    choose(menu.get(), QStringLiteral("Unfavorite"));
    EXPECT_TRUE(fixture.favorites.isEmpty());
    // No reload here: the change came from this page's own menu, and it updates itself.
    EXPECT_TRUE(favoritesPage->shownTools().isEmpty());
    EXPECT_TRUE(favoritesPage->emptyView()->isVisible());
}

TEST(ToolGroupView, SearchFiltersTheListAndShowsTheEmptyState)
{
    Fixture fixture;
    auto page = fixture.page(ToolGroup::all());
    // Typed key by key, as a user would. "minify" is not in the name "JSON" but is in its
    // description, so the search covers more than names.
    QTest::keyClicks(page->searchField(), QStringLiteral("minify"));
    EXPECT_EQ(page->viewModel()->searchText(), QStringLiteral("minify"));
    EXPECT_EQ(names(page->shownTools()), QStringList({ "JSON", "XML" }));
    page->searchField()->setText(QStringLiteral("no such tool"));
    EXPECT_TRUE(page->shownTools().isEmpty());
    EXPECT_TRUE(page->emptyView()->isVisible());
    page->searchField()->clear();
    // An empty search brings back the whole catalogue of 21 tools.
    EXPECT_EQ(page->shownTools().size(), 21);
    EXPECT_FALSE(page->emptyView()->isVisible());
}

TEST(ToolGroupView, ChoosingARowSelectsItsTool)
{
    Fixture fixture;
    auto page = fixture.page(ToolGroup::text());
    // The spy must exist before the row changes, or it would miss the signal.
    QSignalSpy activated(page.get(), &ToolGroupView::toolActivated);
    page->list()->setCurrentRow(1);
    ASSERT_TRUE(fixture.selected.has_value());
    EXPECT_EQ(fixture.selected->tool().name(), QStringLiteral("Regex"));
    EXPECT_EQ(activated.count(), 1);

    // Inside a navigation stack the selection is a constant: choosing changes nothing.
    ToolGroupView stacked(ToolGroup::text(),
        Binding<std::optional<AnyTool>>([] { return std::optional<AnyTool>(); }, [](const std::optional<AnyTool>&) {}),
        Binding<QSet<QString>>::to(fixture.favorites));
    // The setter drops the choice and the getter still answers nullopt, so the reload finds no
    // tool to mark and the current row goes back to -1.
    stacked.list()->setCurrentRow(2);
    stacked.reload();
    EXPECT_EQ(stacked.list()->currentRow(), -1);
}

// Each click or Return on a row chooses it again, the marked one too; the row the list makes
// current on taking the focus is not chosen, and a page whose binding keeps no choice keeps no
// mark.
TEST(ToolGroupView, EveryClickOrReturnOnARowChoosesIt)
{
    Fixture fixture;
    auto page = fixture.page(ToolGroup::text());
    QListWidget* list = page->list();
    page->activateWindow();
    // A widget has the keyboard focus only in the active window, so the focus checks must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_FALSE(fixture.selected.has_value());
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the list.
    const auto click = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    click(1);
    ASSERT_TRUE(fixture.selected.has_value());
    EXPECT_EQ(fixture.selected->tool().name(), QStringLiteral("Regex"));

    // The choice is cleared elsewhere (the page beside shows something else): the mark goes
    // once the page is told, and the same row chosen again by a click or Return is announced.
    fixture.selected.reset();
    page->showSelection();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    click(1);
    ASSERT_TRUE(fixture.selected.has_value());
    EXPECT_EQ(fixture.selected->tool().name(), QStringLiteral("Regex"));
    fixture.selected.reset();
    // This time the page is not told that the choice was cleared. Return must still write the tool
    // to the binding, though the row has not changed.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(fixture.selected.has_value());
    EXPECT_EQ(fixture.selected->tool().name(), QStringLiteral("Regex"));
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*> { list->item(1) });

    // The arrow keys move the choice.
    QTest::keyClick(list, Qt::Key_Down);
    // Row 1 was chosen, so Down moves the choice to row 2.
    EXPECT_EQ(fixture.selected->tool().name(), page->shownTools().at(2).tool().name());

    ToolGroupView stacked(ToolGroup::text(),
        Binding<std::optional<AnyTool>>([] { return std::optional<AnyTool>(); }, [](const std::optional<AnyTool>&) {}),
        Binding<QSet<QString>>::to(fixture.favorites));
    stacked.show();
    QTest::mouseClick(stacked.list()->viewport(), Qt::LeftButton, {},
        stacked.list()->visualItemRect(stacked.list()->item(0)).center());
    // The click was offered to the binding, which still reads as no choice, so the row is left
    // without a mark.
    EXPECT_TRUE(stacked.list()->selectedItems().isEmpty());
}

TEST(ToolRow, AToolWithoutDescriptionShowsOnlyItsName)
{
    // A tool with an empty description and no groups.
    class Bare final : public StoredTool {
    public:
        Bare()
            : StoredTool(QStringLiteral("Bare"), QString(), QStringLiteral("star"), {})
        {
        }
    };
    // The second argument marks the tool as a favorite, so the star appears even on a row that has
    // no description label.
    ToolRow row(AnyTool(Bare()), true);
    EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("Bare"));
    EXPECT_EQ(row.descriptionLabel(), nullptr);
    EXPECT_NE(row.star(), nullptr);
}

TEST(SidebarToolsSection, ListsAllFavoritesThenTheVisibleGroups)
{
    QStringList rows;
    for (const ToolGroup& group : SidebarToolsSection::groups()) {
        rows << group.name();
    }
    EXPECT_EQ(SidebarToolsSection::header(), QStringLiteral("Tools"));
    // "iOS" stands between "Graphic" and "Network"; a case-sensitive sort would put it last.
    EXPECT_EQ(rows,
        QStringList({ "All", "Favorites", "Converter", "Cryptography", "Diff", "Formatter", "Generator", "Graphic",
            "iOS", "Network", "Text", "Utility" }));
    SidebarToolGroupRow row(ToolGroup::iOS());
    auto labels = row.findChildren<QLabel*>();
    // Stops the test here if the count is wrong, since the two labels are then read by index.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->width(), 20);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("iOS"));
}

} // namespace
