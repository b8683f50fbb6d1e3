// The main window's three columns and how they follow the navigation model and the store (the
// snippet page holds a web editor, so this runs with a display).
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/MenuBarService.h"
#include "app/MenuBarView.h"
#include "app/QuickNoteWindow.h"
#include "app/RegularContentView.h"
#include "app/RegularDetailView.h"
#include "app/RegularView.h"
#include "app/Sidebar.h"
#include "editing/SnippetView.h"
#include "editors/web/EditorView.h"
#include "foundation/NotificationCenter.h"
#include "library/SnippetGroupView.h"
#include "library/SnippetListModel.h"
#include "preferences/Store.h"
#include "store/Database.h"
#include "store/StoreNotifications.h"
#include "tools/catalogue/SidebarToolsSection.h"
#include "tools/catalogue/ToolGroupView.h"
#include "tools/catalogue/ToolView.h"
#include "tools/framework/ToolGroupViewModel.h"
#include "ui-kit/Appearance.h"

#include "quick-insert/MenuBarViewModel.h"
#include "quick-insert/QuickNoteView.h"
#include "support/TestSupport.h"
#include "ui-kit/SearchField.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using namespace brindlet;

namespace {

// Builds the main window's content over a new container holding the snippets Alpha and Beta, then
// checks that its columns agree with the navigation model. Tests steer through vm() or real clicks
// and keys, and read the result from content() and detail(). The hooks for the tray item and for
// loading tags and folders are replaced by recorders. Database, preferences and the quick note
// window are shared objects, so what a test changes there outlasts its view. Some updates arrive
// through the main queue, which has to be drained before they can be checked.
class MainViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The container goes in first: the context is then asked of the same shared database, and
        // the view built below finds the two snippets there.
        Database::shared().setContainer(Database::shared().makeContainer(false));
        context = Database::shared().viewContext();
        a = context->insert<Snippet>();
        a->setTitle(QStringLiteral("Alpha"));
        b = context->insert<Snippet>();
        b->setTitle(QStringLiteral("Beta"));
        view = std::make_unique<MainView>(Store::shared());
        // The recorders are in place before the view is shown and the queue drained, so start-up
        // calls land in the lists too. A test that counts loads therefore has to clear them first.
        view->menuBarUpdate
            = [this](const Preference& preference) { menuBarUpdates.append(preference.showsInMenuBar); };
        view->loadTags = [this] { loads.append("tags"); };
        view->loadFolders = [this] { loads.append("folders"); };
        view->resize(1300, 800);
        view->show();
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // view that is really on screen; visibility checks and mouse clicks need that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        testsupport::drainMainQueue();
    }
    // The view has to go here. Members are destroyed in reverse order, so `loads` and
    // `menuBarUpdates` would otherwise die before the view whose hooks append to them.
    void TearDown() override { view.reset(); }

    RegularViewModel& vm() { return view->regularView()->viewModel(); }
    RegularDetailView* detail() { return view->regularView()->detailView(); }
    // Looked up anew on each call, because a change of tag can put another page in the column.
    // Take the page again after navigating instead of keeping the old pointer.
    QWidget* content() { return view->regularView()->contentView()->page(); }

    // Declared before the snippets, so this reference to their context is released after theirs.
    std::shared_ptr<plimsworth::ManagedObjectContext> context;
    ObjectRef<Snippet> a;
    ObjectRef<Snippet> b;
    std::unique_ptr<MainView> view;
    // One entry for each call of the hook, holding the switch's value at that moment.
    QList<bool> menuBarUpdates;
    QStringList loads;
};

TEST_F(MainViewTest, StartsOnAllSnippetsWithAnEmptyDetail)
{
    auto* list = qobject_cast<SnippetGroupView*>(content());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->group() == SnippetGroup::all());
    auto* root = qobject_cast<SnippetsView*>(detail()->rootPage());
    ASSERT_NE(root, nullptr);
    // Null content is how an empty snippet page is told from one with an editor or the label for
    // several snippets.
    EXPECT_EQ(root->content(), nullptr);
    EXPECT_GE(view->regularView()->sidebar()->width(), 250);
}

TEST_F(MainViewTest, DetailRootFollowsTheSnippetSelection)
{
    // The queue is not drained between a selection and its check, so the detail root has to follow
    // within setSnippets() itself.
    vm().setSnippets(SnippetSet { a });
    auto* one = qobject_cast<SnippetsView*>(detail()->rootPage());
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one->content(), nullptr) << "one snippet shows its editor";

    // The root page is fetched again after each selection, as the earlier pointer may belong to a
    // replaced page.
    vm().setSnippets(SnippetSet { a, b });
    auto* two = qobject_cast<SnippetsView*>(detail()->rootPage());
    ASSERT_NE(two, nullptr);
    auto* label = qobject_cast<QLabel*>(two->content());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "2 snippets selected");

    vm().setSnippets(SnippetSet {});
    auto* none = qobject_cast<SnippetsView*>(detail()->rootPage());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->content(), nullptr);
}

TEST_F(MainViewTest, TheColumnsPagesDriveTheNavigation)
{
    // Rows selected in the content column's list become the detail root.
    auto* list = qobject_cast<SnippetGroupView*>(content());
    ASSERT_NE(list, nullptr);
    // selectAll() takes just the rows present at that moment, so rows still on their way through
    // the queue have to arrive first.
    testsupport::drainMainQueue();
    ASSERT_EQ(list->listModel()->rowCount(), 2);
    list->list()->selectAll();
    EXPECT_EQ(vm().detailTag(), DetailTag::snippet({ a, b }));

    // The snippet page's information button pushes the info page; its deleted snippet leaves the
    // selection on a later turn, after the page has finished announcing it.
    vm().setSnippets(SnippetSet { a });
    auto* root = qobject_cast<SnippetsView*>(detail()->rootPage());
    ASSERT_NE(root, nullptr);
    auto* page = qobject_cast<SnippetView*>(root->content());
    ASSERT_NE(page, nullptr);
    // The signal is emitted directly: what is tested is the connection from page to router, not
    // the button.
    emit page->infoRequested(a);
    ASSERT_EQ(vm().detailRouter().routes().size(), 1);
    EXPECT_EQ(vm().detailRouter().routes()[0], Route::snippetInfo(a));

    emit page->snippetDeleted(a);
    // Still selected right after the signal. Emptying the selection replaces the root page, and
    // that page is the sender, still inside its own emit.
    EXPECT_EQ(vm().snippets(), SnippetSet { a });
    testsupport::drainMainQueue();
    EXPECT_TRUE(vm().snippets().isEmpty());
    // The info page pushed above has to go along with the selection, or it would go on showing a
    // deleted snippet.
    EXPECT_TRUE(vm().detailRouter().routes().isEmpty());
}

TEST_F(MainViewTest, ToolGroupsShowTheirPageAndAToolFillsTheDetail)
{
    const QList<ToolGroup> groups = SidebarToolsSection::groups();
    // The test uses groups 0 and 2, so it needs at least three.
    ASSERT_GE(groups.size(), 3);
    vm().setTag(Route::toolGroup(groups[0]));
    auto* page = qobject_cast<ToolGroupView*>(content());
    ASSERT_NE(page, nullptr);
    page->searchField()->setText("json");
    // The model gets the text directly as well, so the check on the next group does not depend on
    // when the field passes its text on.
    page->viewModel()->setSearchText("json");

    // Another tool group keeps the search text.
    vm().setTag(Route::toolGroup(groups[2]));
    auto* next = qobject_cast<ToolGroupView*>(content());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->group().name(), groups[2].name());
    EXPECT_EQ(next->viewModel()->searchText(), "json");

    // The tool comes from group 0 while group 2 is on show: the detail column follows the chosen
    // tool, whichever group the content column lists.
    const QList<AnyTool> tools = ToolGroupView::tools(groups[0]);
    ASSERT_FALSE(tools.isEmpty());
    vm().setTool(tools.first());
    auto* toolPage = qobject_cast<ToolView*>(detail()->rootPage());
    ASSERT_NE(toolPage, nullptr);
    EXPECT_EQ(toolPage->tool().tool().name(), tools.first().tool().name());

    // Leaving the tool groups for a snippet group gives a snippet list; a route that is neither
    // shows all snippets.
    vm().setTag(Route::snippet(a));
    auto* list = qobject_cast<SnippetGroupView*>(content());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->group() == SnippetGroup::all());
}

// What the user sees of the tools: the row the tool group page marks and the tool whose page
// the detail column shows ("" for none), after moving by the sidebar, a snippet, the back button
// and the search, with clicks and Return on rows already marked.
TEST_F(MainViewTest, TheMarkedToolRowAndThePageBesideItAgree)
{
    Sidebar* sidebar = view->regularView()->sidebar();
    // A fatal assertion inside these lambdas leaves only the lambda and the test runs on, so one
    // failed step can bring further failures after it.
    const auto clickSidebar = [&](const Route& route) {
        const int row = sidebar->rowOf(route);
        ASSERT_GE(row, 0);
        QTest::mouseClick(sidebar->list()->viewport(), Qt::LeftButton, {}, sidebar->rowGeometry(row).row.center());
        ASSERT_EQ(vm().tag(), route);
    };
    // Null while the content column shows a snippet list; the helpers that need a tool page assert
    // on it.
    const auto toolPage = [&] { return qobject_cast<ToolGroupView*>(content()); };
    const auto clickTool = [&](const QString& name) {
        ToolGroupView* page = toolPage();
        ASSERT_NE(page, nullptr);
        // Relies on the list's rows and shownTools() having the same length and order, since one
        // index is used for both.
        for (int row = 0; row < page->list()->count(); ++row) {
            if (page->shownTools()[row].tool().name() == name) {
                const QRect rect = page->list()->visualItemRect(page->list()->item(row));
                QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        FAIL() << "no row " << name.toStdString();
    };
    const auto pressReturn = [&] {
        ToolGroupView* page = toolPage();
        ASSERT_NE(page, nullptr);
        // A widget has the keyboard focus only in the active window, so the window is activated
        // before the list is given the focus. The key then acts on the row that is already
        // current.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        page->list()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(page->list()->hasFocus());
        QTest::keyClick(page->list(), Qt::Key_Return);
    };
    struct Seen {
        QString marked;
        QString shown;
        bool operator==(const Seen&) const = default;
    };
    // Reads the widgets and not the model, so a row mark or page that has fallen out of step with
    // the navigation shows up.
    const auto seen = [&] {
        Seen now;
        if (ToolGroupView* page = toolPage()) {
            const QList<QListWidgetItem*> marked = page->list()->selectedItems();
            if (!marked.isEmpty()) {
                now.marked = page->shownTools()[page->list()->row(marked.first())].tool().name();
            }
        }
        // The page on top counts, not the root, so a pushed tool is seen as well.
        QWidget* current = detail()->currentPage();
        auto* tool = qobject_cast<ToolView*>(current);
        // The page may be a wrapper around the tool's view, in which case the view is found among
        // its children.
        if (tool == nullptr && current != nullptr) {
            tool = current->findChild<ToolView*>();
        }
        if (tool != nullptr && !tool->tool().isNull()) {
            now.shown = tool->tool().tool().name();
        }
        return now;
    };
    const auto expectSeen = [&](const char* step, const QString& marked, const QString& shown) {
        // Deferred updates have to land before the widgets are read, otherwise the step would see
        // the state before the click.
        testsupport::drainMainQueue();
        const Seen now = seen();
        EXPECT_EQ(now.marked, marked) << step;
        EXPECT_EQ(now.shown, shown) << step;
    };
    const QString diff = QStringLiteral("Diff");
    const QString json = QStringLiteral("JSON");
    const Route diffGroup = Route::toolGroup(ToolGroup::diff());
    const Route allTools = Route::toolGroup(ToolGroup::all());

    clickSidebar(diffGroup);
    expectSeen("Tools > Diff", "", "");
    clickTool(diff);
    expectSeen("the Diff row clicked", diff, diff);
    // The group of all tools has its own list with a Diff row, and the mark has to be set there
    // from the tool already open.
    clickSidebar(allTools);
    expectSeen("Tools > All", diff, diff);
    clickSidebar(diffGroup);
    expectSeen("Tools > Diff again", diff, diff);
    // Clicking a marked row must neither clear the mark nor close the page; Return below is held
    // to the same.
    clickTool(diff);
    expectSeen("the marked Diff row clicked", diff, diff);
    pressReturn();
    expectSeen("Return on the marked Diff row", diff, diff);

    // A snippet chosen in its list: back on the tools, no row is marked while it shows, and the
    // only row of the group opens its tool, by a click or by Return.
    clickSidebar(Route::snippetGroup(SnippetGroup::all()));
    auto* list = qobject_cast<SnippetGroupView*>(content());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->listModel()->rowCount() == 2; }, 5000));
    // The order of the two snippets is not assumed: Alpha is row 0 if it comes first, otherwise
    // row 1.
    const int alpha = list->listModel()->snippet(0) == a ? 0 : 1;
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
        list->list()->visualRect(list->listModel()->index(alpha, 0)).center());
    ASSERT_EQ(vm().detailTag(), DetailTag::snippet({ a }));
    clickSidebar(diffGroup);
    expectSeen("a snippet, then Tools > Diff", "", "");
    // With a single row there is no other row to come from, so opening the tool cannot depend on
    // the current row changing.
    clickTool(diff);
    expectSeen("the Diff row clicked after a snippet", diff, diff);

    // Set through the model, so the sidebar is still on the Diff group and the next click hits the
    // row already chosen. The mark has to go without a change of group.
    vm().setSnippets(SnippetSet { b });
    clickSidebar(diffGroup);
    expectSeen("another snippet, then Tools > Diff", "", "");
    pressReturn();
    expectSeen("Return on the Diff row after a snippet", diff, diff);

    // A tool page pushed above the root is the page beside the list until the way back.
    vm().setSnippets(SnippetSet { a });
    clickSidebar(allTools);
    // Index 11 has to be the JSON tool, as the next step expects that name. Adding or moving a
    // tool ahead of it in the catalogue means changing this number.
    vm().detailRouter().push(Route::tool(ToolGroupView::tools(ToolGroup::all()).at(11)));
    expectSeen("JSON pushed", json, json);
    // The root was still the snippet beneath the pushed tool, so going back leaves no tool shown
    // and no row marked.
    detail()->backButton()->click();
    expectSeen("back to the snippet", "", "");

    // The search hides the row of the page shown and brings it back marked.
    clickTool(json);
    expectSeen("the JSON row clicked", json, json);
    // The filter takes the marked row away but not the tool: the detail page stays, and from it
    // the mark returns once the field is cleared.
    toolPage()->searchField()->setText(QStringLiteral("hash"));
    expectSeen("a search without JSON", "", json);
    toolPage()->searchField()->clear();
    expectSeen("the search cleared", json, json);
}

TEST_F(MainViewTest, PushedPagesStackAboveTheRootWithABackButton)
{
    vm().setSnippets(SnippetSet { a });
    EXPECT_FALSE(detail()->backButton()->isVisible());
    vm().detailRouter().push(Route::snippetInfo(a));
    ASSERT_EQ(detail()->pushedPages().size(), 1);
    EXPECT_EQ(detail()->currentPage(), detail()->pushedPages().first());
    EXPECT_TRUE(detail()->backButton()->isVisible());

    detail()->backButton()->click();
    // The button has to take the route off the router and not merely hide the page, or model and
    // stack would disagree.
    EXPECT_TRUE(vm().detailRouter().routes().isEmpty());
    EXPECT_EQ(detail()->currentPage(), detail()->rootPage());
    EXPECT_FALSE(detail()->backButton()->isVisible());

    // Every route has a page.
    const QList<Route> routes { Route::snippetGroup(SnippetGroup::all()), Route::snippet(a), Route::snippetInfo(a),
        Route::snippetMarkdown(b), Route::toolGroup(SidebarToolsSection::groups().first()),
        Route::tool(AnyTool::all().first()) };
    // Replaces the whole stack with six routes, one of each kind used here. A kind without a page
    // would leave fewer than six pushed pages.
    vm().detailRouter().setRoutes(routes);
    EXPECT_EQ(detail()->pushedPages().size(), routes.size());
    vm().detailRouter().clear();
}

TEST_F(MainViewTest, TheInfoPageIsTitledByItsSnippet)
{
    vm().setSnippets(SnippetSet { a });
    vm().detailRouter().push(Route::snippetInfo(a));
    EXPECT_TRUE(detail()->titleLabel()->isVisible());
    EXPECT_EQ(detail()->titleLabel()->text(), "Alpha");

    // A rename shows at once; a snippet without a title gives an empty title, not a made-up one.
    a->setTitle(QStringLiteral("Alpha two"));
    // The rename may reach the label on a later turn, so it is polled for up to 5 s.
    EXPECT_TRUE(testsupport::waitUntil([&] { return detail()->titleLabel()->text() == "Alpha two"; }, 5000))
        << detail()->titleLabel()->text().toStdString();
    auto untitled = context->insert<Snippet>();
    // Pushed above Alpha's info page: an empty title here also shows that the label follows the
    // top page and does not keep "Alpha two".
    vm().detailRouter().push(Route::snippetInfo(untitled));
    EXPECT_EQ(detail()->titleLabel()->text(), "");
    vm().detailRouter().clear();
}

// At the default window size a tool on the detail root shows its name where a pushed page shows
// its title, without a way back; a snippet on the root has no such bar.
TEST_F(MainViewTest, AToolPageShowsTheToolsName)
{
    const AnyTool tool = AnyTool::all().first();
    vm().setTool(tool);
    ASSERT_NE(qobject_cast<ToolView*>(detail()->rootPage()), nullptr);
    EXPECT_TRUE(detail()->titleLabel()->isVisible());
    EXPECT_EQ(detail()->titleLabel()->text(), tool.tool().name());
    EXPECT_FALSE(detail()->backButton()->isVisible());

    // Pushed as a route, it is titled the same and has the back button.
    vm().detailRouter().push(Route::tool(AnyTool::all().last()));
    EXPECT_EQ(detail()->titleLabel()->text(), AnyTool::all().last().tool().name());
    EXPECT_TRUE(detail()->backButton()->isVisible());
    vm().detailRouter().clear();

    // Replacing the tool on the root has to hide the bar again, not just change its text.
    vm().setSnippets(SnippetSet { a });
    EXPECT_FALSE(detail()->titleLabel()->isVisible());
    EXPECT_FALSE(detail()->backButton()->isVisible());
}

TEST_F(MainViewTest, OnlyTheMenuBarSwitchUpdatesTheTrayItem)
{
    Preference preference = Store::shared().preference();
    // A real change of the preference, but not of the menu bar switch, so the hook has to stay
    // silent.
    preference.editor.fontSize += 1;
    Store::shared().setPreference(preference);
    EXPECT_TRUE(menuBarUpdates.isEmpty());

    // Flipped there and back, so two updates are due whatever the starting value, and the switch
    // ends where it began. Comparing only with the value at start-up would miss the second flip.
    preference.showsInMenuBar = !preference.showsInMenuBar;
    Store::shared().setPreference(preference);
    preference.showsInMenuBar = !preference.showsInMenuBar;
    Store::shared().setPreference(preference);
    EXPECT_EQ(menuBarUpdates.size(), 2);
}

TEST_F(MainViewTest, RestoredBackupAndNewStoreReloadTagsThenFolders)
{
    // Drops what start-up recorded. The lists are compared right after each post, so both loads
    // have to run within it, once each and in this order.
    loads.clear();
    plimsworth::NotificationCenter::shared().post(StoreNotifications::didBackup);
    EXPECT_EQ(loads, (QStringList { "tags", "folders" }));
    loads.clear();
    plimsworth::NotificationCenter::shared().post(StoreNotifications::didSetupContainer);
    EXPECT_EQ(loads, (QStringList { "tags", "folders" }));
}

TEST_F(MainViewTest, AppearanceOfThePreferenceForcesTheScheme)
{
    using Scheme = plimsworth::Appearance::Scheme;
    // Kept because the preference store is shared with the other tests. The loop uses EXPECT, so a
    // mismatch does not skip putting it back.
    const Preference original = Store::shared().preference();
    Preference preference = original;
    // The order matters: "system" comes after "light", so an empty result proves that a forced
    // scheme is lifted again. A preference without an appearance then has to act like "system".
    for (const auto& [appearance, forced] :
        std::initializer_list<std::pair<std::optional<Preference::Appearance>, std::optional<Scheme>>> {
            { Preference::Appearance::dark, Scheme::dark },
            { Preference::Appearance::light, Scheme::light },
            { Preference::Appearance::system, std::nullopt },
            { std::nullopt, std::nullopt },
        }) {
        preference._appearance = appearance;
        Store::shared().setPreference(preference);
        EXPECT_EQ(plimsworth::Appearance::shared().forced(), forced);
    }
    Store::shared().setPreference(original);
}

TEST(MainWindow, ShowsWithTheProductTitle)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Brindlet");
    EXPECT_NE(window.mainView(), nullptr);
}

// Plain GNOME has no tray: there the File menu leads to the tray's quick note, in a small window
// of its own that keeps the note when closed.
TEST(MainWindow, WithoutATrayTheFileMenuOpensTheQuickNote)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList menus;
    for (QAction* action : window.menuBar()->actions()) {
        // Qt marks a menu's shortcut letter with "&"; it is removed so that the check is about the
        // name alone.
        menus << action->text().remove(QLatin1Char('&'));
    }
    EXPECT_EQ(menus, (QStringList { "File", "View", "Format" }));

    // The hook is swapped between two openings of the menu, so the action's visibility has to be
    // worked out each time and not once at start. Emitting aboutToShow runs that step without
    // popping up a menu.
    window.desktopHasTray = [] { return true; };
    emit window.fileMenu()->aboutToShow();
    EXPECT_FALSE(window.quickNoteAction()->isVisible());
    window.desktopHasTray = [] { return false; };
    emit window.fileMenu()->aboutToShow();
    EXPECT_TRUE(window.quickNoteAction()->isVisible());
    EXPECT_EQ(window.quickNoteAction()->text().remove(QLatin1Char('&')), QStringLiteral("Quick Note…"));
    EXPECT_EQ(window.fileMenu()->actions().first(), window.quickNoteAction());

    window.quickNoteAction()->trigger();
    // One shared window: the same object is used after closing and in the next test, so its text
    // and pin state carry over unless reset.
    QuickNoteWindow& note = QuickNoteWindow::shared();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&note));
    EXPECT_TRUE(note.isWindow());
    EXPECT_EQ(note.size(), QuickNoteWindow::contentSize);
    ASSERT_NE(note.view()->noteView()->textEditor(), nullptr) << "the code editor comes with the window";
    EXPECT_EQ(note.view()->noteView()->titleField()->placeholderText(), QStringLiteral("Untitled"));
    // From the keyboard: Tab goes from the title over "Add" into the text, before the bottom row.
    QWidget* afterAdd = note.view()->noteView()->addButton()->nextInFocusChain();
    EditorView* editor = note.view()->noteView()->textEditor();
    EXPECT_TRUE(afterAdd == editor || editor->isAncestorOf(afterAdd))
        << (afterAdd != nullptr ? afterAdd->metaObject()->className() : "none");

    // Closing only hides it; the note is there when it opens again.
    note.viewModel()->setText(QStringLiteral("remember the milk"));
    // Closing must not delete the window, as `note` refers to the shared object and is used again
    // below.
    note.close();
    EXPECT_FALSE(note.isVisible());
    window.quickNoteAction()->trigger();
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.viewModel()->text(), QStringLiteral("remember the milk"));

    // Pinned, it stays above other windows.
    MenuBarService::shared().setPins(true);
    // Qt hides a window when its flags are changed, so it has to be shown again afterwards; the
    // visibility check below covers that.
    EXPECT_TRUE(note.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(note.isVisible());
    MenuBarService::shared().setPins(false);
    EXPECT_FALSE(note.windowFlags() & Qt::WindowStaysOnTopHint);
    // Leaves the shared note empty for whichever test uses it next.
    note.viewModel()->setText(QString());
    note.close();
}

// The quick note's window closes from the keyboard, from its title as from its text's editor,
// and keeps the note for its next opening.
TEST(MainWindow, TheQuickNoteWindowClosesWithEscAndCtrlW)
{
    QuickNoteWindow& note = QuickNoteWindow::shared();
    note.viewModel()->setText(QStringLiteral("remember the milk"));
    const struct {
        const char* where;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        { "title", Qt::Key_Escape, {} },
        { "title", Qt::Key_W, Qt::ControlModifier },
        { "text", Qt::Key_Escape, {} },
        { "text", Qt::Key_W, Qt::ControlModifier },
    };
    for (const auto& test : cases) {
        // Each case closes the window, so each one has to open it again.
        note.present();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&note));
        QuickNoteView* view = note.view()->noteView();
        // Wrapped in a QByteArray so that the characters are compared and not the two pointers.
        if (QByteArray(test.where) == "text") {
            ASSERT_NE(view->textEditor(), nullptr);
            view->textEditor()->setFocus();
            // The focus may settle on a widget inside the editor, and not at once, so the test
            // waits for either.
            ASSERT_TRUE(QTest::qWaitFor([view] {
                QWidget* focused = QApplication::focusWidget();
                return focused != nullptr
                    && (focused == view->textEditor() || view->textEditor()->isAncestorOf(focused));
            }));
        } else {
            // Nothing sets the focus in this branch: present() itself has to leave it in the
            // title.
            ASSERT_TRUE(view->titleField()->hasFocus());
        }
        // Sent to whichever widget holds the focus, possibly one deep inside the editor, so the
        // closing keys have to work from there too.
        QTest::keyClick(QApplication::focusWidget(), test.key, test.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&note] { return !note.isVisible(); }))
            << test.where << " " << QKeySequence(test.key | test.modifiers).toString().toStdString();
        // The text has to be exactly as before, so the keys neither clear the note nor type into
        // it.
        EXPECT_EQ(note.viewModel()->text(), QStringLiteral("remember the milk"));
    }
    note.viewModel()->setText(QString());
}

} // namespace
