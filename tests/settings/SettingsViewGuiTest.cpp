// The settings window on the offscreen platform: its tabs, its size limits and the controls of
// each tab against a store, a database and a backup service of the test's own.
#include "settings/SettingsView.h"

#include "foundation/AppPaths.h"
#include "foundation/Persistor.h"
#include "foundation/Scheduler.h"
#include "foundation/SyncMonitor.h"
#include "foundation/UserDefaults.h"
#include "preferences/Store.h"
#include "quick-insert/GlobalShortcuts.h"
#include "quick-insert/ShortcutRecorder.h"
#include "settings/BackupRow.h"
#include "settings/BackupSettingsModel.h"
#include "settings/BackupSettingsView.h"
#include "settings/EditorSettingsView.h"
#include "settings/GeneralSettingsView.h"
#include "settings/SettingStepper.h"
#include "settings/ShortcutsSettingsView.h"
#include "settings/SyncSettingsView.h"
#include "store/BackupService.h"
#include "store/Mirror.h"
#include "store/StoreFixture.h"
#include "support/TestSupport.h"
#include "ui-kit/SyncDetailView.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace storetest;

namespace {

// Members are destroyed in reverse order of declaration, so the view goes before the shortcuts,
// backup service, database and store, and the temporary folder goes last. A new member that refers
// to another one belongs below it.
struct SettingsFixture : ::testing::Test {
    QTemporaryDir folder;
    plimsworth::UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    std::unique_ptr<plimsworth::Persistor> persistor;
    std::unique_ptr<Store> store;
    std::unique_ptr<DatabaseFixture> database;
    std::unique_ptr<BackupService> backups;
    GlobalShortcuts shortcuts { &defaults };
    std::unique_ptr<SettingsView> view;

    // Builds everything bottom up: the store needs the persistor and the defaults, and the view
    // takes the store, the backup service and the database by reference. All of it is made anew
    // for each test, so no test sees the preferences another one wrote to the store.
    void SetUp() override
    {
        durrowcache::Options options;
        options.directoryUrl = folder.path();
        options.folder = QStringLiteral("Default");
        persistor = std::make_unique<plimsworth::Persistor>(options);
        store = std::make_unique<Store>(*persistor, defaults);
        database = std::make_unique<DatabaseFixture>();
        store->setDatabase(&database->database);
        // The same options are used again with another folder name, which keeps the backup
        // service's files apart from the store's under one temporary directory.
        options.folder = QStringLiteral("Backups");
        // The documents folder is handed over as a function, so its path is worked out when the
        // service asks for it.
        backups = std::make_unique<BackupService>(
            database->database, [this] { return folder.filePath(QStringLiteral("Documents")); }, options);
        // The factory is static and so shared by the whole process. It is set before the view is
        // built, so that a recorder made during construction already binds to this fixture's
        // shortcuts and not to those of the application.
        ShortcutsSettingsView::setRecorderFactory(
            [this](QWidget* parent) { return new ShortcutRecorder(GlobalShortcuts::quickInsert, &shortcuts, parent); });
        view = std::make_unique<SettingsView>(*store, *backups, database->database);
    }
    void TearDown() override
    {
        // The view has to go while the store, the database and the backup service it refers to are
        // still alive. After it the factory is emptied, because its lambda holds this fixture's
        // address and would dangle in the next test.
        view.reset();
        ShortcutsSettingsView::setRecorderFactory({});
    }

    // Switches to the tab first, then casts its page. The cast gives null when the type does not
    // belong to the index, and the tests use the result unchecked, so the two must agree with the
    // order tested below: 0 General, 1 Text Editing, 2 Sync, 3 Shortcuts, 4 Backup.
    template <typename Page> Page* page(int index)
    {
        view->setCurrentTab(index);
        return qobject_cast<Page*>(view->pages()->widget(index));
    }
};

} // namespace

TEST_F(SettingsFixture, FiveTabsInOrderWithinTheSizeLimits)
{
    // The order matters beyond looks: the other tests reach their page by its index.
    QStringList titles;
    for (QToolButton* tab : view->tabButtons()) {
        titles << tab->text();
        EXPECT_FALSE(tab->icon().isNull()) << qPrintable(tab->text());
        EXPECT_EQ(tab->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(titles, (QStringList { "General", "Text Editing", "Sync", "Shortcuts", "Backup" }));
    EXPECT_EQ(view->currentTab(), 0);
    EXPECT_NE(qobject_cast<GeneralSettingsView*>(view->pages()->widget(0)), nullptr);
    EXPECT_NE(qobject_cast<EditorSettingsView*>(view->pages()->widget(1)), nullptr);
    EXPECT_NE(qobject_cast<SyncSettingsView*>(view->pages()->widget(2)), nullptr);
    EXPECT_NE(qobject_cast<ShortcutsSettingsView*>(view->pages()->widget(3)), nullptr);
    EXPECT_NE(qobject_cast<BackupSettingsView*>(view->pages()->widget(4)), nullptr);

    view->show();
    // The first size breaks both limits, 900 being over the width of 400 and 100 under the height
    // of 300. The second is narrow and tall, which the limits allow, and the third sits exactly on
    // both.
    for (const QSize asked : { QSize(900, 100), QSize(200, 900), QSize(400, 300) }) {
        view->resize(asked);
        QCoreApplication::processEvents();
        EXPECT_LE(view->width(), 400) << asked.width() << "x" << asked.height();
        EXPECT_GE(view->height(), 300) << asked.width() << "x" << asked.height();
    }

    // A click on a tab, and Ctrl+Tab / Ctrl+Shift+Tab, choose the page.
    view->tabButtons()[4]->click();
    EXPECT_EQ(view->pages()->currentIndex(), 4);
    // The Backup tab at index 4 is the last, so one step forward wraps to 0 and one step back from
    // there wraps to 4. Qt reports Shift+Tab as Key_Backtab, which is why the second press uses
    // another key.
    QTest::keyClick(view.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(view->currentTab(), 0) << "after the last tab comes the first";
    QTest::keyClick(view.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->currentTab(), 4);
}

TEST_F(SettingsFixture, GeneralHidesTheHideInDockRowWithoutTheMenuBarItem)
{
    auto* general = page<GeneralSettingsView>(0);
    EXPECT_TRUE(general->showsInMenuBarSwitch()->isChecked());
    EXPECT_TRUE(general->showsHideDockRow());
    // The switch starts off, so one click turns the stored value on. The next steps need it on, to
    // tell a value that was kept from one that was reset.
    general->hideDockSwitch()->click();
    EXPECT_TRUE(store->hideDock());

    general->showsInMenuBarSwitch()->click();
    EXPECT_FALSE(store->preference().showsInMenuBar);
    EXPECT_FALSE(general->showsHideDockRow());
    EXPECT_TRUE(store->hideDock()) << "the stored value stays while the row is away";

    // This time the change comes through the store and not through a click, so the page has to
    // follow the store. The preference is copied, edited and written back whole, which leaves the
    // other fields as they are.
    Preference preference = store->preference();
    preference.showsInMenuBar = true;
    store->setPreference(preference);
    EXPECT_TRUE(general->showsHideDockRow());
    EXPECT_TRUE(general->hideDockSwitch()->isChecked());

    // The appearance: System when nothing is stored; choosing writes the case itself.
    EXPECT_EQ(general->appearancePicker()->currentText(), "System");
    // Nothing stored and a stored system are two different states that look the same in the
    // picker. Going back to the first entry below therefore ends with system in the field, not
    // with an empty one.
    EXPECT_FALSE(store->preference()._appearance);
    // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so the test
    // sets the index and then emits the signal itself. Without the emit, nothing would stand for
    // the user's choice.
    general->appearancePicker()->setCurrentIndex(1);
    emit general->appearancePicker()->activated(1);
    EXPECT_EQ(store->preference()._appearance, Preference::Appearance::dark);
    general->appearancePicker()->setCurrentIndex(0);
    emit general->appearancePicker()->activated(0);
    EXPECT_EQ(store->preference()._appearance, Preference::Appearance::system);
}

TEST_F(SettingsFixture, GeneralLaunchAtLoginFollowsTheAutostartEntry)
{
    auto* general = page<GeneralSettingsView>(0);
    EXPECT_FALSE(general->launchAtLoginSwitch()->isChecked());
    general->launchAtLoginSwitch()->click();
    // The expected path starts from XDG_CONFIG_HOME, so the variable has to be set for the test
    // run. The file is named after the bundle identifier.
    const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")
        + plimsworth::AppPaths::bundleIdentifier() + QStringLiteral(".desktop");
    EXPECT_TRUE(QFileInfo::exists(entry));
    QFile::remove(entry); // switched off outside the application
    // A page inside a hidden window gets no show event, so the window is shown before the tabs are
    // switched away and back. The return to tab 0 is what makes the page read the entry again.
    view->show();
    view->setCurrentTab(1);
    view->setCurrentTab(0);
    EXPECT_FALSE(general->launchAtLoginSwitch()->isChecked()) << "read again when the tab is shown";
}

TEST_F(SettingsFixture, TextEditingShowsTheDefaultsAndWritesEachChangeAtOnce)
{
    auto* editor = page<EditorSettingsView>(1);
    EditorSettingSection* rows = editor->section();
    EXPECT_TRUE(rows->lineNumberSwitch()->isChecked());
    EXPECT_TRUE(rows->wrapsSwitch()->isChecked());
    EXPECT_EQ(rows->indentMethodPicker()->currentText(), "Spaces");
    EXPECT_EQ(rows->indentWidthStepper()->label()->text(), "Indent Width: 4");
    EXPECT_EQ(rows->fontSizeStepper()->label()->text(), "Font Size: 16");
    EXPECT_EQ(rows->languagePicker()->currentText(), "Swift");
    // The counts pin the whole lists: 171 languages, 15 light themes and 39 dark ones. Adding or
    // removing an entry means changing the number here.
    EXPECT_EQ(rows->languagePicker()->count(), 171);
    EXPECT_EQ(rows->lightThemePicker()->currentText(), "Github");
    EXPECT_EQ(rows->lightThemePicker()->count(), 15);
    EXPECT_EQ(rows->darkThemePicker()->currentText(), "One Dark");
    EXPECT_EQ(rows->darkThemePicker()->count(), 39);
    EXPECT_EQ(rows->markdownThemePicker()->currentText(), "GitHub");

    // The spy is set up before the first change, so that it counts all three: the wrap switch, the
    // dark theme and the font size, which goes from 16 to 17.
    QSignalSpy published(store.get(), &Store::preferenceChanged);
    rows->wrapsSwitch()->click();
    EXPECT_FALSE(store->preference().editor.wraps);
    // The row is looked up by its title, so the test does not depend on where the theme stands in
    // the list.
    const int dracula = rows->darkThemePicker()->findText("Dracula");
    rows->darkThemePicker()->setCurrentIndex(dracula);
    emit rows->darkThemePicker()->activated(dracula);
    EXPECT_EQ(store->preference().editor.darkTheme, Theme::dracula);
    rows->fontSizeStepper()->incrementButton()->click();
    EXPECT_EQ(store->preference().editor.fontSize, 17);
    EXPECT_EQ(published.count(), 3) << "one whole-preference write per change";

    // A stored light theme that is not a light one: no entry chosen, the value kept.
    Preference preference = store->preference();
    // One Dark is an entry of the dark picker. The light picker finds no row for it and shows
    // index -1, and it must not write some fallback of its own back into the store.
    preference.editor.lightTheme = Theme::one_dark;
    store->setPreference(preference);
    EXPECT_EQ(rows->lightThemePicker()->currentIndex(), -1);
    EXPECT_EQ(store->preference().editor.lightTheme, Theme::one_dark);
}

TEST_F(SettingsFixture, SteppersStopAtTheirBoundsAndShowAStoredValueAsItIs)
{
    // Each row pairs a stepper with a pointer to the field it edits, so the same steps run for
    // both. The ranges are 1 to 20 for the indent width and 5 to 100 for the font size.
    auto* rows = page<EditorSettingsView>(1)->section();
    const struct {
        SettingStepper* stepper;
        qint64 Option::*field;
        qint64 minimum;
        qint64 maximum;
        const char* prefix;
    } steppers[] = {
        { rows->indentWidthStepper(), &Option::indentWidth, 1, 20, "Indent Width: " },
        { rows->fontSizeStepper(), &Option::fontSize, 5, 100, "Font Size: " },
    };
    for (const auto& s : steppers) {
        Preference preference = store->preference();
        // Starting one above the minimum makes the single click land exactly on it: 2 becomes 1
        // for the indent width, 6 becomes 5 for the font size. At the bound the button that would
        // go further is disabled and the other one stays enabled.
        preference.editor.*s.field = s.minimum + 1;
        store->setPreference(preference);
        s.stepper->decrementButton()->click();
        EXPECT_EQ(store->preference().editor.*s.field, s.minimum);
        EXPECT_FALSE(s.stepper->decrementButton()->isEnabled()) << s.prefix;
        EXPECT_TRUE(s.stepper->incrementButton()->isEnabled());

        // The same at the upper end, where 19 becomes 20 and 99 becomes 100. The local copy still
        // holds the value from before the click, which does no harm as the field is set again
        // before it is written.
        preference.editor.*s.field = s.maximum - 1;
        store->setPreference(preference);
        s.stepper->incrementButton()->click();
        EXPECT_EQ(store->preference().editor.*s.field, s.maximum);
        EXPECT_FALSE(s.stepper->incrementButton()->isEnabled()) << s.prefix;

        // 50 written by hand into the file: shown as stored; a step down lands inside the range.
        preference.editor.*s.field = s.maximum == 20 ? 50 : 150;
        // The value is past the range in both passes: 50 against a maximum of 20, and 150 against
        // 100.
        store->setPreference(preference);
        const qint64 stored = preference.editor.*s.field;
        EXPECT_EQ(s.stepper->label()->text(), QString::fromLatin1(s.prefix) + QString::number(stored));
        EXPECT_FALSE(s.stepper->incrementButton()->isEnabled());
        EXPECT_EQ(store->preference().editor.*s.field, stored) << "nothing corrects it by itself";
        // One step down from 50 would be 49, still out of range, so the stepper goes straight to
        // 20. In the same way 150 goes to 100 and not to 149.
        s.stepper->decrementButton()->click();
        EXPECT_EQ(store->preference().editor.*s.field, s.maximum);
    }

    // The keyboard steps too.
    rows->indentWidthStepper()->setFocus();
    // The first pass of the loop left the indent width at 20, and the second pass kept it because
    // it took a new copy of the stored preference. Down therefore gives 19, and Up returns to 20.
    QTest::keyClick(rows->indentWidthStepper(), Qt::Key_Down);
    EXPECT_EQ(store->preference().editor.indentWidth, 19);
    QTest::keyClick(rows->indentWidthStepper(), Qt::Key_Up);
    EXPECT_EQ(store->preference().editor.indentWidth, 20);
}

TEST_F(SettingsFixture, SyncSwitchShowsThePanelAtOnceAndRebuildsLater)
{
    // Time stands still under the virtual scheduler until advance() is called, which holds the
    // rebuild back for as long as the test needs to look at the state before it.
    plimsworth::ScopedVirtualScheduler scheduler;
    auto* sync = page<SyncSettingsView>(2);
    // The database asks the store each time it calls this function, so it sees the value the
    // switch has just written.
    database->database.enablesSync = [this] { return store->preference().enablesSync; };
    view->show();
    EXPECT_EQ(sync->syncSwitch()->text(), "Enable Folder Sync");
    EXPECT_FALSE(sync->detailView()->isVisible());
    // The container is kept for comparison: the same one means no rebuild has happened yet,
    // another one means it has.
    const auto before = database->database.container();

    sync->syncSwitch()->click();
    EXPECT_TRUE(store->preference().enablesSync);
    EXPECT_TRUE(sync->detailView()->isVisible()) << "the panel shows before the rebuild";
    EXPECT_EQ(database->database.container(), before);
    EXPECT_TRUE(database->database.toggleSyncDebouncer.isPending());

    // Two seconds are enough for the debouncer to fire, and the rebuild replaces the container.
    scheduler->advance(std::chrono::seconds(2));
    EXPECT_NE(database->database.container(), before);
    EXPECT_TRUE(sync->detailView()->shownTexts().join('\n').contains("No mirror folder is set."));
    sync->syncSwitch()->click();
    EXPECT_FALSE(sync->detailView()->isVisible());
    // Lets the work of the second click run out while the scheduler and the database still exist.
    scheduler->advance(std::chrono::seconds(2));
}

TEST_F(SettingsFixture, ChooseSetsTheMirrorFolderAndSyncNowWritesIt)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QTemporaryDir mirrorFolder;
    auto* sync = page<SyncSettingsView>(2);
    database->database.enablesSync = [this] { return store->preference().enablesSync; };
    // The folder is read from the standard defaults, which the process shares, and not from the
    // fixture's own. That is why the setting is overwritten at the end of the test.
    database->database.mirrorFolder = [] { return Mirror::folderSetting(plimsworth::UserDefaults::standard()); };
    view->show();
    EXPECT_EQ(sync->folderLabel()->text(), "No mirror folder is chosen.");
    // Sync is switched on with no folder chosen. Even after the rebuild and the queued work there
    // is no mirror, which shows that the switch alone does not create one.
    sync->syncSwitch()->click();
    scheduler->advance(std::chrono::seconds(2));
    testsupport::drainMainQueue();
    EXPECT_EQ(database->database.mirror(), nullptr);

    QString offered;
    // Stands in for the folder dialog, which would wait for a user. It records the folder the view
    // proposes, the home directory while none is chosen, and answers with the temporary one.
    sync->folderChooser = [&](const QString& current) {
        offered = current;
        return mirrorFolder.path();
    };
    // Space presses a focused button, so this also checks that the folder can be chosen from the
    // keyboard.
    sync->chooseButton()->setFocus();
    QTest::keyClick(sync->chooseButton(), Qt::Key_Space);
    EXPECT_EQ(offered, QDir::homePath());
    EXPECT_TRUE(sync->folderLabel()->text().contains(mirrorFolder.path()));
    // The queue is drained but the clock is not advanced: the new folder takes effect without
    // waiting for the debouncer.
    testsupport::drainMainQueue();
    ASSERT_NE(database->database.mirror(), nullptr);
    EXPECT_EQ(database->database.mirror()->folder(), mirrorFolder.path());

    // Sync Now saves what is typed, and the save goes into the folder.
    database->snippet(QStringLiteral("typed just now"));
    // The snippet above exists only as an unsaved change in the context. No changes may be left
    // right after the click, so the save happens within it.
    sync->detailView()->syncNowButton()->click();
    EXPECT_FALSE(database->context().hasChanges());
    // The mirror works in the background: the record arrives without the window waiting for it.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        // Both conditions are needed. An idle mirror alone could mean that it has not started yet,
        // while the one file in the Snippet folder shows that the one snippet arrived.
        return database->database.mirror()->isIdle()
            && QDir(Mirror::recordsFolder(mirrorFolder.path(), QStringLiteral("Snippet"))).entryList(QDir::Files).size()
            == 1;
    }));
    EXPECT_TRUE(sync->detailView()->shownTexts().contains("The mirror folder is available."));
    // The temporary folder is deleted at the end of this test, so its path must not stay in the
    // shared defaults.
    Mirror::setFolderSetting(plimsworth::UserDefaults::standard(), QString());
    // The local folder is destroyed before the fixture's database. Dropping the container here
    // lets the database finish with it while the folder still exists.
    database->database.setContainer(nullptr);
}

TEST_F(SettingsFixture, ShortcutRecorderStoresAndClearsTheBinding)
{
    auto* shortcutsPage = page<ShortcutsSettingsView>(3);
    // The page gets its recorder from the factory set in SetUp, so the cast succeeds and the
    // recorder writes to this fixture's shortcuts.
    auto* recorder = qobject_cast<ShortcutRecorder*>(shortcutsPage->recorder());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->name(), GlobalShortcuts::quickInsert);
    EXPECT_TRUE(recorder->keySequence().isEmpty()) << "no combination until one is recorded";

    view->show();
    recorder->setFocus();
    // Focus is enough to start recording; the next key combination is taken as the shortcut and
    // stored at once.
    QTest::keyClick(recorder, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    const QKeyCombination recorded(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space);
    EXPECT_EQ(shortcuts.shortcut(GlobalShortcuts::quickInsert), recorded);

    // The clear button of the recorder removes the binding.
    auto* field = recorder->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // QLineEdit holds its clear button as a child tool button. findChild returns the first match,
    // so another tool button in the field could be picked up in its place.
    auto* clear = field->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));
    EXPECT_TRUE(recorder->keySequence().isEmpty());
}

TEST_F(SettingsFixture, BackupTabListsMakesAndRestoresWithItsAlerts)
{
    auto* backup = page<BackupSettingsView>(4);
    view->show();
    EXPECT_EQ(backup->list()->count(), 0);
    EXPECT_FALSE(backup->restoreButton()->isEnabled());

    database->snippet(QStringLiteral("one"));
    // The click returns while the alert is still open, which is how the test can inspect it. An
    // alert that ran its own event loop would stop the test here.
    backup->backUpButton()->click();
    ASSERT_NE(backup->alert(), nullptr);
    EXPECT_EQ(backup->alert()->text(), "Back up succeeded");
    EXPECT_TRUE(backup->model()->showsBackupSuccess());
    backup->alert()->buttons().first()->click();
    // Closing the alert may leave events behind. They are handled before the test checks that the
    // alert is gone and the model's flag is reset.
    QCoreApplication::processEvents();
    EXPECT_EQ(backup->alert(), nullptr);
    EXPECT_FALSE(backup->model()->showsBackupSuccess());

    backup->backUpButton()->click();
    backup->alert()->buttons().first()->click();
    ASSERT_EQ(backup->list()->count(), 2);
    auto* top = qobject_cast<BackupRow*>(backup->list()->itemWidget(backup->list()->item(0)));
    ASSERT_NE(top, nullptr);
    // The service lists its backups from oldest to newest and the view shows them the other way
    // round, so row 0 is the last backup of the service and row 1 the first.
    EXPECT_EQ(top->backup(), backups->backups().last()) << "the newest first";
    // The words are not adapted to the number, so a single snippet reads "1 snippets".
    EXPECT_EQ(top->summaryLabel()->text(), QString::fromUtf8("1 snippets \u2022 0 folders \u2022 0 tags"));

    // Row 1 is the older of the two backups. Choosing it is what enables the restore button.
    backup->list()->setCurrentRow(1);
    EXPECT_TRUE(backup->restoreButton()->isEnabled());
    backup->restoreButton()->click();
    ASSERT_NE(backup->alert(), nullptr);
    EXPECT_EQ(backup->alert()->text(), "Restore succeeded");
    backup->alert()->buttons().first()->click();
    EXPECT_EQ(backup->model()->selected(), backups->backups().first()) << "the selection stays";

    // A backup whose folder was deleted: "Something went wrong" with the reason.
    QDir(backups->backups().first().folder.toLocalFile()).removeRecursively();
    backup->restoreButton()->click();
    ASSERT_NE(backup->alert(), nullptr);
    EXPECT_EQ(backup->alert()->text(), "Something went wrong");
    EXPECT_EQ(backup->alert()->informativeText(), "Source URL must exist");
    backup->alert()->buttons().first()->click();
}

// Between "Enable Folder Sync" and the rebuild, the panel shows the chosen folder and the setup
// as under way, not the state of sync being off; and every row fits the default window.
TEST_F(SettingsFixture, SyncPanelTellsTheTruthBeforeTheRebuildAndShowsEveryRow)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QTemporaryDir mirrorFolder;
    // The folder is stored before sync is switched on, so the panel already has one to show when
    // the switch is clicked.
    Mirror::setFolderSetting(plimsworth::UserDefaults::standard(), mirrorFolder.path());
    auto* sync = page<SyncSettingsView>(2);
    database->database.enablesSync = [this] { return store->preference().enablesSync; };
    database->database.mirrorFolder = [] { return Mirror::folderSetting(plimsworth::UserDefaults::standard()); };
    view->resize(400, 600);
    view->pages()->setCurrentIndex(2);
    view->show();

    sync->syncSwitch()->click();
    // Everything checked below belongs to the time before the rebuild. If the debouncer had
    // already fired, those checks would say nothing about that time.
    ASSERT_TRUE(database->database.toggleSyncDebouncer.isPending());
    const QString shown = sync->detailView()->shownTexts().join('\n');
    EXPECT_TRUE(shown.contains("The mirror folder is available.")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("No mirror folder")) << shown.toStdString();
    const auto rows = plimsworth::SyncDetailView::statusRows(plimsworth::SyncMonitor::shared());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().indicator, plimsworth::SyncDetailView::Row::Indicator::progress) << "setup under way";
    for (const auto& row : plimsworth::SyncDetailView::availabilityRows(plimsworth::SyncMonitor::shared())) {
        EXPECT_EQ(row.indicator, plimsworth::SyncDetailView::Row::Indicator::success) << row.title.toStdString();
    }

    // The most the panel holds: an error row and both footer lines. All of it is on screen.
    plimsworth::SyncMonitor& monitor = plimsworth::SyncMonitor::shared();
    const QDateTime now = QDateTime::currentDateTime();
    // The states are set by hand on the shared monitor, so the panel reaches its full height
    // without a real sync.
    monitor.setSetupState(plimsworth::SyncMonitor::StageState::succeeded(now, now));
    monitor.setImportState(plimsworth::SyncMonitor::StageState::succeeded(now, now));
    monitor.setExportState(plimsworth::SyncMonitor::StageState::succeeded(now, now));
    monitor.setLastError(QStringLiteral("The last error"));
    // The panel has to take up the new states before it is measured, or the rectangles would
    // belong to the shorter panel.
    testsupport::drainMainQueue();
    QWidget* panel = sync->detailView();
    QWidget* button = sync->detailView()->syncNowButton();
    // The button's position is turned into the panel's coordinates, so that both rectangles have
    // the same origin.
    const QRect buttonInPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
    EXPECT_TRUE(panel->rect().contains(buttonInPanel)) << "Sync Now is cut off";
    // The visible region is clipped by the widgets around the button. This catches a parent that
    // cuts the button off even when it lies inside the panel's own rectangle.
    EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << "Sync Now is cut off";
    const QRect panelInView(panel->mapTo(view.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(view->rect().contains(panelInView)) << "the panel runs out of the window";
    scheduler->advance(std::chrono::seconds(2));
    database->database.setContainer(nullptr);
}

TEST_F(SettingsFixture, BackupTabSaysARestoreTravelsWithSync)
{
    // Looked up by object name through the whole window. findChild also reaches pages that are not
    // shown, so no tab has to be chosen first.
    auto* note = view->findChild<plimsworth::TextLabel*>(QStringLiteral("restoreNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains("every machine sharing the sync folder")) << note->text().toStdString();
}

// The window closes from the keyboard with Esc or Ctrl+W; while a shortcut is being recorded,
// Esc first ends the recording and leaves the window open.
TEST_F(SettingsFixture, EscAndCtrlWCloseTheWindowAfterARecordingEnds)
{
    // Sends the key to the focused widget, as a keyboard would, so it has to travel from there up
    // to the window. The window itself gets it when nothing has the focus.
    const auto pressOnFocused = [](QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : &window, key, modifiers);
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool whileRecording;
    } cases[] = {
        { Qt::Key_Escape, {}, false },
        { Qt::Key_W, Qt::ControlModifier, false },
        { Qt::Key_Escape, {}, true },
    };
    for (const auto& test : cases) {
        // The window is made with new because it deletes itself when closed; the fixture's own
        // view would be deleted twice. The QPointer turns null at that moment, which is how the
        // test sees the close.
        auto* made = new SettingsView(*store, *backups, database->database);
        QPointer<SettingsView> window(made);
        SettingsView::makeWindow(*made);
        made->show();
        made->activateWindow();
        // Focus belongs to the active window. Without this wait focusWidget() could be null and
        // the key would miss the recorder.
        ASSERT_TRUE(QTest::qWaitForWindowActive(made));
        if (test.whileRecording) {
            made->setCurrentTab(3);
            auto* shortcutsPage = qobject_cast<ShortcutsSettingsView*>(made->pages()->currentWidget());
            ASSERT_NE(shortcutsPage, nullptr);
            shortcutsPage->recorder()->setFocus();
            // In the third case Esc is sent twice. This first one takes the focus from the
            // recorder and leaves the window open, and the one after the block closes it.
            pressOnFocused(*made, test.key, test.modifiers);
            EXPECT_TRUE(made->isVisible()) << "Esc ends the recording only";
            EXPECT_FALSE(shortcutsPage->recorder()->hasFocus());
        }
        pressOnFocused(*made, test.key, test.modifiers);
        // A widget given to deleteLater() goes away when its DeferredDelete event is delivered.
        // Sending those events here makes the deletion happen before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << QKeySequence(test.key | test.modifiers).toString().toStdString();
        // Cleans up when the check above failed. After a proper close the pointer is null, and
        // deleting null does nothing.
        delete window.data();
    }
}

// Esc with a list open (the Appearance box on General, a theme box on Text Editing) closes only the
// list; the next Esc closes the window.
TEST_F(SettingsFixture, EscClosesAnOpenListBeforeTheWindow)
{
    for (const int tab : { 0, 1 }) {
        auto* made = new SettingsView(*store, *backups, database->database);
        QPointer<SettingsView> window(made);
        SettingsView::makeWindow(*made);
        made->setCurrentTab(tab);
        made->show();
        made->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(made));
        // Takes the first combo box found on the page. One box stands for the others, as each page
        // needs just one open list for this test.
        QComboBox* box = made->pages()->currentWidget()->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr) << "tab " << tab;
        box->setFocus();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
            << "tab " << tab << ": the list did not open";
        // The key goes where the keyboard is: the open list.
        QWidget* list = QApplication::activePopupWidget();
        // An open popup takes the keyboard, so the key goes to the popup or to the widget focused
        // inside it, not to the combo box.
        QTest::keyClick(list->focusWidget() != nullptr ? list->focusWidget() : list, Qt::Key_Escape);
        // If the first Esc had closed the window by mistake, its deletion would still be waiting.
        // Delivering it now makes the null check below reliable, and that check must stop the test
        // because the window is used right after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(window.isNull()) << "tab " << tab << ": Esc closed the window";
        EXPECT_TRUE(made->isVisible()) << "tab " << tab;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "tab " << tab << ": the list stayed open";

        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : made, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "tab " << tab << ": the second Esc left the window open";
        delete window.data();
    }
}
