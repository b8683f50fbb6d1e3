#include "store/StoreFixture.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Persistor.h"
#include "foundation/Scheduler.h"
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectFetch.h"
#include "library/SnippetGroupView.h"
#include "library/SnippetGroupViewModel.h"
#include "library/SnippetListModel.h"
#include "library/SnippetRowDelegate.h"
#include "preferences/Store.h"
#include "store/FolderLoader.h"
#include "store/StoreNotifications.h"
#include "ui-kit/NothingView.h"
#include "ui-kit/SearchField.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <chrono>
#include <memory>

using namespace storetest;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct ViewFixture : DatabaseFixture {
    FolderLoader folderLoader { database };
    // The selection the list writes, as the main window's model would hold it.
    SnippetSet selected;
    std::unique_ptr<SnippetGroupView> view;
    int seconds = 0;

    // A top-level snippet, each one newer than the one before.
    ObjectRef<Snippet> make(const QString& title, const ObjectRef<Folder>& folder = nullptr)
    {
        auto made = snippet(title);
        made->setCreatedAt(QDateTime::fromSecsSinceEpoch(1700000000 + ++seconds, Qt::UTC));
        made->setFolder(folder);
        return made;
    }

    SnippetGroupView& show(const SnippetGroup& group = SnippetGroup::all())
    {
        view = std::make_unique<SnippetGroupView>(
            group, plimsworth::Binding<SnippetSet>::to(selected), Store::shared(), folderLoader, database);
        view->resize(360, 480);
        view->show();
        testsupport::drainMainQueue();
        return *view;
    }

    QStringList rows()
    {
        testsupport::drainMainQueue();
        QStringList titles;
        for (int row = 0; row < view->listModel()->rowCount(); ++row) {
            titles << view->listModel()->snippet(row)->displayTitle();
        }
        return titles;
    }

    bool placeholderShown() const { return view->emptyView()->isVisibleTo(view.get()); }

    QAction* menuAction(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    void select(const QList<int>& rows)
    {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = view->listModel()->index(row);
            selection.select(index, index);
        }
        view->list()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
};

// The row delegate, noting which rows it draws.
class CountingRowDelegate final : public SnippetRowDelegate {
public:
    using SnippetRowDelegate::SnippetRowDelegate;
    mutable QList<int> painted;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.append(index.row());
        SnippetRowDelegate::paint(painter, option, index);
    }
};

// Calls `painted` as each paint of `widget` begins.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painted();
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

} // namespace

TEST(SnippetGroupViewGui, AChangeRedrawsOnlyTheRowsThatShowIt)
{
    ViewFixture fixture;
    const auto folder = fixture.folder(u"Work"_s);
    QList<ObjectRef<Snippet>> made;
    for (int i = 0; i < 30; ++i) {
        made.prepend(fixture.make(u"Snippet %1"_s.arg(i), i % 3 == 0 ? folder : nullptr));
    }
    SnippetGroupView& view = fixture.show();
    ASSERT_EQ(fixture.rows().size(), 30);
    auto* rows = new CountingRowDelegate(view.list());
    view.list()->setItemDelegate(rows);
    const auto paintedAfter = [&](const std::function<void()>& change) {
        testsupport::drainMainQueue();
        rows->painted.clear();
        change();
        testsupport::drainMainQueue();
        QList<int> painted = rows->painted;
        std::sort(painted.begin(), painted.end());
        painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
        return painted;
    };
    // The rows on screen, and among them those of the folder's snippets (every third one).
    QList<int> onScreen;
    for (int row = 0; row < 30; ++row) {
        if (view.list()->visualRect(view.listModel()->index(row)).intersects(view.list()->viewport()->rect())) {
            onScreen << row;
        }
    }
    ASSERT_GE(onScreen.size(), 4);
    ASSERT_LT(onScreen.size(), 30);
    QList<int> folderRows;
    for (int row : onScreen) {
        if (made.at(row)->folder()) {
            folderRows << row;
        }
    }

    // A title keystroke: its row alone.
    EXPECT_EQ(paintedAfter([&] { made.at(2)->setTitle(u"Renamed"_s); }), QList<int> { 2 });
    EXPECT_EQ(fixture.rows().at(2), u"Renamed"_s);
    // Typing into a body: no row.
    EXPECT_EQ(paintedAfter([&] { made.at(1)->detail()->setText(u"body"_s); }), QList<int> {});
    // A folder's new name: the rows on screen of its snippets (the list draws the band from the
    // first to the last of them), none above or below.
    ASSERT_GE(folderRows.size(), 2);
    QList<int> band;
    for (int row = folderRows.first(); row <= folderRows.last(); ++row) {
        band << row;
    }
    EXPECT_EQ(paintedAfter([&] { folder->setName(u"Play"_s); }), band);
    // A row off screen changing draws nothing.
    EXPECT_EQ(paintedAfter([&] { made.at(29)->setTitle(u"Far down"_s); }), QList<int> {});
}

TEST(SnippetGroupViewGui, WhileTheLibraryIsReadTheListSaysNothingIsFoundOnlyOnceItIsIn)
{
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "empty library" : "library with a snippet");
        ViewFixture fixture;
        if (!empty) {
            fixture.make(u"stored"_s);
        }
        fixture.database.save();
        fixture.database.setContainer(nullptr);

        // The window is built before the library is read, which is installed on a later turn.
        fixture.view = std::make_unique<SnippetGroupView>(SnippetGroup::all(),
            plimsworth::Binding<SnippetSet>::to(fixture.selected), Store::shared(), fixture.folderLoader,
            fixture.database);
        fixture.view->show();
        EXPECT_FALSE(fixture.placeholderShown()) << "no library yet";
        fixture.database.loadContainer(false);
        EXPECT_EQ(fixture.view->listModel()->rowCount(), 0);
        EXPECT_FALSE(fixture.placeholderShown()) << "the library is still being read";

        ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.database.container() != nullptr; }));
        EXPECT_EQ(fixture.rows(), empty ? QStringList() : QStringList { u"stored"_s });
        EXPECT_EQ(fixture.placeholderShown(), empty);
    }
}

// A large library comes in without holding the window up: its list is fetched on the thread that
// reads it, so from the start of the read until the list is drawn with every snippet the main
// thread's fetches go through none of them (filtering and sorting the whole list there took one
// turn of 35 to 60 ms at this size). The longest turn meanwhile is a figure of the benchmark
// bench/library/LibraryArrivalBench, measured on a quiet machine.
TEST(SnippetGroupViewGui, ALargeLibraryComesInWithoutAFetchOnTheMainThread)
{
    constexpr int count = 80000;
    ViewFixture fixture;
    for (int i = 0; i < count; ++i) {
        fixture.make(u"Snippet %1"_s.arg(i));
    }
    fixture.database.save();
    fixture.database.setContainer(nullptr);
    fixture.view = std::make_unique<SnippetGroupView>(SnippetGroup::all(),
        plimsworth::Binding<SnippetSet>::to(fixture.selected), Store::shared(), fixture.folderLoader, fixture.database);
    fixture.view->resize(360, 480);
    fixture.view->show();
    testsupport::drainMainQueue();

    bool drawnWhole = false;
    PaintWatch paints(
        fixture.view->list()->viewport(), [&] { drawnWhole |= fixture.view->listModel()->rowCount() == count; });
    const quint64 searchedBefore = plimsworth::ManagedObjectFetch::searchedOnThisThread();
    fixture.database.loadContainer(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return drawnWhole; }, 60000))
        << fixture.view->listModel()->rowCount() << " rows in";
    EXPECT_EQ(plimsworth::ManagedObjectFetch::searchedOnThisThread() - searchedBefore, 0u)
        << "snippets the main thread's fetches went through";
    EXPECT_EQ(fixture.view->listModel()->snippet(0)->displayTitle(), u"Snippet %1"_s.arg(count - 1));
}

TEST(SnippetGroupViewGui, EmptyGroupShowsThePlaceholderUntilASnippetIsAdded)
{
    ViewFixture fixture;
    SnippetGroupView& view = fixture.show();
    EXPECT_TRUE(fixture.rows().isEmpty());
    EXPECT_TRUE(fixture.placeholderShown());
    EXPECT_EQ(view.emptyView()->title(), u"No snippets found"_s);
    EXPECT_EQ(view.emptyView()->symbol(), u"archivebox"_s);
    EXPECT_TRUE(view.searchField()->isVisibleTo(&view));
    EXPECT_EQ(view.searchField()->placeholderText(), u"Search"_s);

    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.rows(), QStringList { u"Untitled"_s });
    EXPECT_FALSE(fixture.placeholderShown());

    // Files dragged over the pane: the accent frame, gone when the drag leaves.
    view.viewModel().dropEntered();
    EXPECT_TRUE(view.dropFrame()->isVisibleTo(&view));
    view.viewModel().dropExited();
    EXPECT_FALSE(view.dropFrame()->isVisibleTo(&view));

    // A submitted search without matches shows the placeholder again.
    QTest::keyClicks(view.searchField(), u"zzz"_s);
    QTest::keyClick(view.searchField(), Qt::Key_Return);
    EXPECT_TRUE(fixture.rows().isEmpty());
    EXPECT_TRUE(fixture.placeholderShown());
}

TEST(SnippetGroupViewGui, SearchRunsOnReturnOnlyAndErasingBringsTheGroupBackAfterOneSecond)
{
    plimsworth::ScopedVirtualScheduler time;
    ViewFixture fixture;
    fixture.make(u"alpha"_s);
    fixture.make(u"beta"_s);
    fixture.make(u"alps"_s);
    SnippetGroupView& view = fixture.show();
    const QStringList everything { u"alps"_s, u"beta"_s, u"alpha"_s };
    ASSERT_EQ(fixture.rows(), everything);

    // Typing alone never filters, however long the user waits.
    QTest::keyClicks(view.searchField(), u"al"_s);
    time->advance(5s);
    EXPECT_EQ(fixture.rows(), everything);

    QTest::keyClick(view.searchField(), Qt::Key_Return);
    EXPECT_EQ(fixture.rows(), (QStringList { u"alps"_s, u"alpha"_s }));

    // Erasing: the whole group comes back one second after the last keystroke, without Return.
    QTest::keyClick(view.searchField(), Qt::Key_Backspace);
    time->advance(500ms);
    QTest::keyClick(view.searchField(), Qt::Key_Backspace);
    ASSERT_TRUE(view.searchField()->text().isEmpty());
    time->advance(900ms);
    EXPECT_EQ(fixture.rows(), (QStringList { u"alps"_s, u"alpha"_s }));
    time->advance(100ms);
    EXPECT_EQ(fixture.rows(), everything);
}

TEST(SnippetGroupViewGui, RightClickDeleteActsOnTheClickedRowUnlessItIsSelected)
{
    ViewFixture fixture;
    fixture.make(u"one"_s);
    fixture.make(u"two"_s);
    auto three = fixture.make(u"three"_s);
    fixture.make(u"four"_s);
    SnippetGroupView& view = fixture.show();
    ASSERT_EQ(fixture.rows(), (QStringList { u"four"_s, u"three"_s, u"two"_s, u"one"_s }));

    fixture.select({ 0, 2 });
    ASSERT_EQ(fixture.selected.size(), 2);

    // A right-click on an unselected row leaves the selection as it is.
    const QRect rect = view.list()->visualRect(view.listModel()->index(1));
    QTest::mouseClick(view.list()->viewport(), Qt::RightButton, {}, rect.center());
    EXPECT_EQ(fixture.selected.size(), 2);

    std::unique_ptr<QMenu> menu(view.contextMenu(three));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? u"-"_s : action->text());
    }
    EXPECT_EQ(texts, (QStringList { u"Duplicate"_s, u"Move To Folder"_s, u"-"_s, u"Delete"_s }));
    fixture.menuAction(*menu, u"Delete"_s)->trigger();
    EXPECT_EQ(fixture.rows(), (QStringList { u"four"_s, u"two"_s, u"one"_s }));
    EXPECT_EQ(fixture.selected.size(), 2);

    // Delete on a selected row deletes the whole selection and empties it.
    menu.reset(view.contextMenu(view.listModel()->snippet(0)));
    fixture.menuAction(*menu, u"Delete"_s)->trigger();
    EXPECT_EQ(fixture.rows(), QStringList { u"one"_s });
    EXPECT_TRUE(fixture.selected.isEmpty());
    EXPECT_TRUE(fixture.context().hasChanges()); // nothing saved
}

TEST(SnippetGroupViewGui, DuplicateAndMoveActOnTheRowSnippetAlone)
{
    ViewFixture fixture;
    auto work = fixture.folder(u"Work"_s);
    auto home = fixture.folder(u"Home"_s, 1);
    auto first = fixture.make(u"first"_s, work);
    fixture.make(u"second"_s, work);
    fixture.folderLoader.load();
    SnippetGroupView& view = fixture.show(SnippetGroup::folder(work));
    ASSERT_EQ(fixture.rows(), (QStringList { u"second"_s, u"first"_s }));
    fixture.select({ 0, 1 });

    std::unique_ptr<QMenu> menu(view.contextMenu(first));
    fixture.menuAction(*menu, u"Duplicate"_s)->trigger();
    EXPECT_EQ(fixture.rows().count(u"first"_s), 2);

    // Moving the row's snippet to another folder takes it out of this folder's list, unsaved.
    menu.reset(view.contextMenu(first));
    QMenu* move = fixture.menuAction(*menu, u"Move To Folder"_s)->menu();
    ASSERT_NE(move, nullptr);
    fixture.menuAction(*move, u"Home"_s)->trigger();
    EXPECT_EQ(first->folder().get(), home.get());
    EXPECT_EQ(fixture.rows().count(u"first"_s), 1);
    EXPECT_TRUE(fixture.context().hasChanges());
}

TEST(SnippetGroupViewGui, ShowingClearsTheSelectionAndSelectingWritesIt)
{
    ViewFixture fixture;
    auto a = fixture.make(u"a"_s);
    auto b = fixture.make(u"b"_s);
    fixture.selected = SnippetSet { a };
    SnippetGroupView& view = fixture.show();
    EXPECT_TRUE(fixture.selected.isEmpty());
    fixture.rows();

    fixture.select({ 0, 1 });
    EXPECT_EQ(fixture.selected, (SnippetSet { a, b }));
    // New rows (a new snippet) keep the selection shown.
    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    fixture.rows();
    EXPECT_EQ(view.list()->selectionModel()->selectedIndexes().size(), 2);
    EXPECT_EQ(fixture.selected, (SnippetSet { a, b }));

    // A pushed list page: selecting there changes nothing.
    SnippetGroupView page(SnippetGroup::all(), SnippetGroupView::fixedEmptySelection(), Store::shared(),
        fixture.folderLoader, fixture.database);
    page.show();
    fixture.rows();
    page.list()->selectionModel()->select(page.listModel()->index(0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(fixture.selected, (SnippetSet { a, b }));
}

// Rows come and go in place: the selected snippets stay selected when their row moves, and one
// that leaves the list stays selected (its page stays open) without the view writing it away.
TEST(SnippetGroupViewGui, SelectionOutlivesRowsMovingAndLeaving)
{
    ViewFixture fixture;
    auto folder = fixture.folder(u"Box"_s);
    auto a = fixture.make(u"a"_s, folder);
    auto b = fixture.make(u"b"_s, folder);
    auto c = fixture.make(u"c"_s, folder);
    SnippetGroupView& view = fixture.show(SnippetGroup::folder(folder));
    ASSERT_EQ(fixture.rows(), (QStringList { u"c"_s, u"b"_s, u"a"_s }));
    fixture.select({ 1, 2 }); // b and a
    ASSERT_EQ(fixture.selected, (SnippetSet { a, b }));
    QSignalSpy resets(view.listModel(), &QAbstractItemModel::modelReset);

    const auto selectedRows = [&] {
        QStringList titles;
        for (const QModelIndex& index : view.list()->selectionModel()->selectedIndexes()) {
            titles << view.listModel()->snippet(index.row())->displayTitle();
        }
        titles.sort();
        return titles;
    };
    a->setCreatedAt(QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC)); // a moves to the top
    EXPECT_EQ(fixture.rows(), (QStringList { u"a"_s, u"c"_s, u"b"_s }));
    EXPECT_EQ(selectedRows(), (QStringList { u"a"_s, u"b"_s }));
    EXPECT_EQ(fixture.selected, (SnippetSet { a, b }));

    b->setFolder(nullptr); // b leaves the folder
    EXPECT_EQ(fixture.rows(), (QStringList { u"a"_s, u"c"_s }));
    EXPECT_EQ(selectedRows(), QStringList { u"a"_s });
    EXPECT_EQ(fixture.selected, (SnippetSet { a, b }));
    b->setFolder(folder); // and comes back, selected
    EXPECT_EQ(fixture.rows(), (QStringList { u"a"_s, u"c"_s, u"b"_s }));
    EXPECT_EQ(selectedRows(), (QStringList { u"a"_s, u"b"_s }));
    EXPECT_EQ(resets.count(), 0);
}

// The list's own store decides the language of a new snippet, read when it is made.
TEST(SnippetGroupViewGui, NewSnippetsTakeTheEditorLanguageOfTheListsStore)
{
    ViewFixture fixture;
    QTemporaryDir folder;
    durrowcache::Options options;
    options.directoryUrl = folder.path();
    options.folder = u"Default"_s;
    plimsworth::Persistor persistor(options);
    plimsworth::UserDefaults defaults(folder.filePath(u"defaults.json"_s));
    Store store(persistor, defaults);
    const auto setLanguage = [&store](Language language) {
        Preference preference = store.preference();
        preference.editor.language = language;
        store.setPreference(preference);
    };
    setLanguage(Language::python);
    ASSERT_NE(Store::shared().preference().editor.language, Language::python);

    SnippetGroupView view(
        SnippetGroup::all(), SnippetGroupView::fixedEmptySelection(), store, fixture.folderLoader, fixture.database);
    view.show();
    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    setLanguage(Language::rust);
    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    const auto made = fixture.context().fetch(Snippet::fetchRequest()).value();
    QStringList languages;
    for (const auto& snippet : made) {
        languages << snippet->language().value_or(u"(none)"_s);
    }
    languages.sort();
    EXPECT_EQ(languages, (QStringList { u"python"_s, u"rust"_s }));
}

TEST(SnippetGroupViewGui, RestoredBackupRestartsTheQuery)
{
    ViewFixture fixture;
    fixture.make(u"kept"_s);
    ASSERT_TRUE(fixture.context().save());
    SnippetGroupView& view = fixture.show();
    ASSERT_EQ(fixture.rows(), QStringList { u"kept"_s });
    const Snippet* before = view.listModel()->snippet(0).get();

    // A restore reloads the context: the rows must be the new objects, not the old ones.
    fixture.context().reset();
    plimsworth::NotificationCenter::shared().post(StoreNotifications::didBackup);
    ASSERT_EQ(fixture.rows(), QStringList { u"kept"_s });
    EXPECT_NE(view.listModel()->snippet(0).get(), before);
    EXPECT_TRUE(view.listModel()->snippet(0)->isRegistered());
}

TEST(SnippetGroupViewGui, RowDetailsLanguageIconAndDate)
{
    const struct {
        std::optional<QString> stored;
        std::optional<Language> shown;
    } languages[] = {
        { u"json"_s, Language::json },
        { u"JSON"_s, Language::json },
        { u"Swift"_s, Language::swift },
        { u"not-a-language"_s, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& c : languages) {
        EXPECT_EQ(SnippetRowDelegate::iconLanguage(c.stored), c.shown) << c.stored.value_or(u"(none)"_s).toStdString();
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime earlierToday(now.date(), QTime(0, 1));
    const QString time = QLocale().toString(earlierToday.time(), QLocale::ShortFormat);
    EXPECT_EQ(SnippetRowDelegate::dateText(earlierToday, now), time);
    const QDateTime yesterday = now.addDays(-1);
    const QString date = SnippetRowDelegate::dateText(yesterday, now);
    EXPECT_TRUE(date.contains(QString::number(yesterday.date().day()))) << date.toStdString();
    EXPECT_FALSE(date.contains(QLocale().toString(yesterday.time(), QLocale::ShortFormat)));
    // No creation date reads as now.
    EXPECT_EQ(SnippetRowDelegate::dateText(std::nullopt, now), QLocale().toString(now.time(), QLocale::ShortFormat));
}
