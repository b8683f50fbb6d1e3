// The start-up order, the saves around it and the quit and taskbar rules, without a display.
#include "app/AppDelegate.h"
#include "app/ActivationPolicy.h"
#include "app/MainManager.h"
#include "app/MenuBarService.h"
#include "foundation/Lifecycle.h"
#include "foundation/Scheduler.h"
#include "foundation/objects/SqliteStore.h"
#include "preferences/Store.h"
#include "quick-insert/GlobalShortcuts.h"
#include "store/Database.h"
#include "store/Snippet.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <chrono>

#include <sqlite3.h>

using namespace brindlet;
using namespace std::chrono_literals;
using Step = AppDelegate::LaunchStep;
using Policy = ActivationPolicy::Policy;

namespace {

// A tray item that only counts what is asked of it.
struct FakeItem : MenuBarService::StatusItem {
    // These flags are both the record and the answer: hasPopover() and isPopoverShown() return
    // them, so the service sees the effect of its own calls, and a second toggle finds the popover
    // shown.
    bool popover = false;
    bool shown = false;
    int pinnedCalls = 0;
    bool pinned = false;
    void makePopover() override { popover = true; }
    bool hasPopover() const override { return popover; }
    bool isPopoverShown() const override { return shown; }
    void showPopover() override { shown = true; }
    void closePopover() override { shown = false; }
    void setPinned(bool value) override
    {
        ++pinnedCalls;
        pinned = value;
    }
};

// The store, the menu bar service and the activation policy are singletons that outlive each test,
// so SetUp() brings them back to a known state: no tray item, regular policy, hideDock off. Tests
// change only what they are about.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setShowsInMenuBar(false); // drops an item left by an earlier test
        // Called by hand because no delegate has launched yet at this point. The item goes before
        // the factory is replaced, so the next item comes from this fixture.
        MenuBarService::shared().update(Store::shared().preference());
        trayAvailable = true;
        // Reads trayAvailable when an item is asked for, so a test can change it after SetUp(). A
        // null result means that the desktop has no tray.
        MenuBarService::shared().makeItem = [this](MenuBarService&) -> std::unique_ptr<MenuBarService::StatusItem> {
            if (!trayAvailable) {
                return nullptr;
            }
            return std::make_unique<FakeItem>();
        };
        policyApplied.clear();
        ActivationPolicy::shared().apply = [this](Policy policy) { policyApplied.append(policy); };
        // Starts from regular whatever the last test left. The list is cleared again afterwards,
        // so a change recorded by this reset does not count as one of the test's own.
        ActivationPolicy::shared().setPolicy(Policy::regular);
        policyApplied.clear();
        Store::shared().setHideDock(false);
        delegate.print = [this](const QString& line) { printed.append(line); };
    }

    static void setShowsInMenuBar(bool on)
    {
        // The preference is written back whole, so it is read first to keep its other fields.
        Preference preference = Store::shared().preference();
        preference.showsInMenuBar = on;
        Store::shared().setPreference(preference);
    }

    bool trayAvailable = true;
    QList<Policy> policyApplied;
    QStringList printed;
    // Declared last and so destroyed first, while the list that its print callback appends to
    // still exists.
    AppDelegate delegate;
};

TEST_F(AppDelegateTest, StartUpRunsItsStepsInOrderAndWarmsUpOnALaterTurn)
{
    setShowsInMenuBar(true);
    Store::shared().setHideDock(true);

    // What each step finds in place when it has run shows that the order is real.
    QList<Step> ran;
    bool storeBeforeMenuBar = false;
    bool itemBeforeDockRule = false;
    // The lambda runs inside the signal's emission, so it sees the shared state just as the step
    // left it, before the next step begins.
    QObject::connect(&delegate, &AppDelegate::launchStepRan, [&](Step step) {
        ran.append(step);
        if (step == Step::updateMenuBar) {
            // Still loading at this point means that the store step has started its read and that
            // the menu bar did not wait for the read to end.
            storeBeforeMenuBar = Database::shared().isLoading();
        }
        if (step == Step::applyDockRule) {
            itemBeforeDockRule = MenuBarService::shared().hasStatusItem();
        }
    });
    // Drops a container left by an earlier test; otherwise the check for a null container after
    // the launch could not show that the read is still going on.
    Database::shared().setContainer(nullptr);

    delegate.didFinishLaunching();

    // The seven steps that must have run by the time didFinishLaunching() returns. The warm-up is
    // left out because it comes on a later turn as the eighth.
    const QList<Step> synchronous { Step::registerForRemoteNotifications, Step::setUpStore, Step::updateMenuBar,
        Step::fillLaunchConfiguration, Step::registerQuickInsertShortcut, Step::applyDockRule,
        Step::trackReviewAction };
    EXPECT_EQ(ran, synchronous);
    EXPECT_TRUE(printed.isEmpty()) << "the warm-up waits for the main queue";
    EXPECT_TRUE(storeBeforeMenuBar);
    EXPECT_TRUE(itemBeforeDockRule);
    EXPECT_EQ(Database::shared().container(), nullptr) << "the store is read in the background";
    // An item exists and hideDock is on, the one combination that gives accessory.
    EXPECT_EQ(ActivationPolicy::shared().policy(), Policy::accessory);

    testsupport::drainMainQueue();
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran.size() == synchronous.size() + 1; }));
    EXPECT_EQ(ran.size(), synchronous.size() + 1);
    EXPECT_EQ(ran.last(), Step::warmUpSqlFormatter);
    // An assertion rather than an expectation, because first() must not be called on an empty
    // list.
    ASSERT_EQ(printed.size(), 1);
    // The formatter ran: the query comes back laid out on several lines.
    EXPECT_TRUE(printed.first().contains(QStringLiteral("SELECT"))) << printed.first().toStdString();
    EXPECT_TRUE(printed.first().contains(QLatin1Char('\n'))) << printed.first().toStdString();
    EXPECT_TRUE(printed.first().contains(QStringLiteral("tbl")));

    // Gives a second warm-up the chance to run, so that the count of one means something.
    testsupport::drainMainQueue();
    EXPECT_EQ(printed.size(), 1) << "the warm-up runs once per launch";
    EXPECT_TRUE(testsupport::waitUntil([] { return Database::shared().container() != nullptr; }))
        << "the store read in the background is installed";
}

TEST_F(AppDelegateTest, StoreFollowsTheSyncSwitchOfThePreference)
{
    // After the launch the test writes only to the preference and never to the database, so a pass
    // shows that the switch is carried over in both directions.
    delegate.didFinishLaunching();
    Preference preference = Store::shared().preference();
    preference.enablesSync = true;
    Store::shared().setPreference(preference);
    EXPECT_TRUE(Database::shared().enablesSync());
    preference.enablesSync = false;
    Store::shared().setPreference(preference);
    EXPECT_FALSE(Database::shared().enablesSync());
}

TEST_F(AppDelegateTest, ShortcutKeyUpTogglesTheQuickInsertPanel)
{
    // The counter takes the panel's place. Two triggers must give two calls, since each one
    // toggles.
    int toggles = 0;
    delegate.toggleQuickInsertPanel = [&] { ++toggles; };
    delegate.didFinishLaunching();
    GlobalShortcuts::shared().trigger(GlobalShortcuts::quickInsert);
    GlobalShortcuts::shared().trigger(GlobalShortcuts::quickInsert);
    EXPECT_EQ(toggles, 2);
}

// The tray item's presence decides both rules: quitting after the last window, and leaving the
// taskbar when "Store.hideDock" is on, at start-up and when the main window closes.
TEST_F(AppDelegateTest, QuitAndTaskbarRulesFollowTheTrayItem)
{
    struct Case {
        bool showsInMenuBar;
        bool trayAvailable;
        bool hideDock;
        bool quitsAfterLastWindow;
        Policy policy;
    };
    // An item exists only if showsInMenuBar and trayAvailable are both true. Without one the app
    // quits after its last window and stays regular; with one it stays running, and hideDock picks
    // the policy. So true, false, true has no item: it quits and stays regular although hideDock
    // is on.
    const Case cases[] = {
        { true, true, true, false, Policy::accessory }, { true, true, false, false, Policy::regular },
        { false, true, true, true, Policy::regular }, { false, true, false, true, Policy::regular },
        { true, false, true, true, Policy::regular }, // no tray on this desktop: no item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showsInMenuBar " << c.showsInMenuBar << ", tray " << c.trayAvailable
                                        << ", hideDock " << c.hideDock);
        // Run again for each case to drop the previous case's item. It also resets trayAvailable
        // and hideDock, so it has to come before the case's own values are set.
        SetUp();
        trayAvailable = c.trayAvailable;
        setShowsInMenuBar(c.showsInMenuBar);
        Store::shared().setHideDock(c.hideDock);

        // Each case needs a launch of its own, since the rule is applied at start-up. The
        // fixture's delegate is left unlaunched.
        AppDelegate launch;
        launch.print = [](const QString&) {};
        launch.didFinishLaunching();
        EXPECT_EQ(AppDelegate::shouldTerminateAfterLastWindowClosed(), c.quitsAfterLastWindow);
        EXPECT_EQ(ActivationPolicy::shared().policy(), c.policy) << "at start-up";

        // "Show Main Window" brings the app back; closing the main window applies the rule again.
        MenuBarService::shared().showMainWindow();
        // Regular in every case, also with hideDock on: the rule must not hide an app whose main
        // window has just been asked for.
        EXPECT_EQ(ActivationPolicy::shared().policy(), Policy::regular);
        MainManager::shared().windowWillClose();
        EXPECT_EQ(ActivationPolicy::shared().policy(), c.policy) << "after closing the main window";
        // Lets the work that the launch put on the main queue run while this delegate still
        // exists, before the next case resets the shared state.
        testsupport::drainMainQueue();
    }
}

TEST_F(AppDelegateTest, HideDockChangesNothingUntilTheNextStartOrClose)
{
    setShowsInMenuBar(true);
    delegate.didFinishLaunching();
    ASSERT_EQ(ActivationPolicy::shared().policy(), Policy::regular);
    // Forgets what the launch applied, so the list shows only what follows from the switch and the
    // close.
    policyApplied.clear();

    Store::shared().setHideDock(true);
    EXPECT_EQ(ActivationPolicy::shared().policy(), Policy::regular);
    EXPECT_TRUE(policyApplied.isEmpty());

    MainManager::shared().windowWillClose();
    EXPECT_EQ(ActivationPolicy::shared().policy(), Policy::accessory);
    // Exactly one entry: the close applies the policy once, and the switch added nothing before
    // it.
    EXPECT_EQ(policyApplied, QList<Policy> { Policy::accessory });
}

TEST_F(AppDelegateTest, QuitRuleIsReadWhenTheItemComesAndGoes)
{
    // Nothing is launched here. update() makes and drops the item, and the static rule looks it up
    // at each call: false with an item, true without.
    setShowsInMenuBar(true);
    MenuBarService::shared().update(Store::shared().preference());
    EXPECT_FALSE(AppDelegate::shouldTerminateAfterLastWindowClosed());
    setShowsInMenuBar(false);
    MenuBarService::shared().update(Store::shared().preference());
    EXPECT_TRUE(AppDelegate::shouldTerminateAfterLastWindowClosed());
}

TEST_F(AppDelegateTest, TerminationSavesPendingChanges)
{
    delegate.didFinishLaunching();
    // Waits for no signal: the call hands over the context of the loaded store, and the test
    // cannot go on without it.
    auto context = Database::shared().loadedViewContext();
    ASSERT_NE(context, nullptr);
    auto snippet = context->insert<Snippet>();
    snippet->setTitle(QStringLiteral("kept at the end"));
    ASSERT_TRUE(context->hasChanges());

    delegate.willTerminate();
    EXPECT_FALSE(context->hasChanges());

    // A fresh container on the same store file finds it.
    Database fresh;
    // A separate Database with its own container has to read the file, so the snippet cannot come
    // from the first context's memory.
    auto reopened = fresh.makeContainer(false);
    auto found = reopened->viewContext()->fetch(Snippet::fetchRequest());
    ASSERT_TRUE(found.has_value());
    // One match is enough, as the store may also hold snippets of other tests.
    const bool present = std::any_of(found->begin(), found->end(),
        [](const auto& each) { return each->title() == QStringLiteral("kept at the end"); });
    EXPECT_TRUE(present);
}

TEST_F(AppDelegateTest, AQuitAsksOnlyWhenWorkCannotBeSavedAndCountsWhatWasJustTyped)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    delegate.didFinishLaunching();
    auto context = Database::shared().loadedViewContext();
    ASSERT_NE(context, nullptr);
    auto snippet = context->insert<Snippet>();
    snippet->setTitle(QStringLiteral("Release notes"));
    sqlite3* db = Database::shared().container()->persistentStore()->connection();
    // Lowers SQLite's limit for a string or row to 1000 bytes on this connection only. The call
    // returns the old limit, which is put back near the end.
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000);
    QList<QStringList> asked;
    QStringList remedies;
    bool answer = false;
    // Each question adds one entry to asked, so its size counts the questions. The answer is
    // captured by reference, so changing the variable later changes what the next question gets.
    delegate.confirmQuitWithUnsavedWork = [&](const QStringList& lines, const QString& remedy) {
        asked << lines;
        remedies << remedy;
        return answer;
    };

    // Everything saves: no question.
    EXPECT_TRUE(delegate.shouldTerminate());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(context->hasChanges());

    // The editor hands over a paste too large only as the quit begins: it is asked about.
    plimsworth::Lifecycle::shared().setBeforeSaving([&] { snippet->setNote(QString(2000, u'x')); });
    const QString line = QStringLiteral("“Release notes”: its note is too large to save (2.0 kB; at most 1.0 kB)");
    EXPECT_FALSE(delegate.shouldTerminate()) << "Keep Open";
    EXPECT_EQ(asked, QList<QStringList> { { line } });
    EXPECT_EQ(remedies, QStringList { QStringLiteral("shorten what is too large (at most 1.0 kB a text)") });
    EXPECT_TRUE(context->hasChanges());
    answer = true;
    EXPECT_TRUE(delegate.shouldTerminate()) << "Quit Anyway";
    // Two in total: agreeing to quit does not skip the question, it only changes the result.
    EXPECT_EQ(asked.size(), 2);
    // The Lifecycle is shared and the hook refers to a local variable, so it must be removed
    // before the test ends.
    plimsworth::Lifecycle::shared().setBeforeSaving(nullptr);

    // Going anyway, what is lost is named on the way out.
    delegate.willTerminate();
    EXPECT_TRUE(printed.contains(QStringLiteral("Quit without saving: ") + line)) << qPrintable(printed.join(u'\n'));

    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit);
    // With the old limit back the same note fits. This saves it, so no pending change is left for
    // later tests.
    delegate.willTerminate();
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(AppDelegateTest, ResigningActiveSavesFiveSecondsAfterTheLastResign)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    delegate.didFinishLaunching();
    auto context = Database::shared().loadedViewContext();
    ASSERT_NE(context, nullptr);
    context->insert<Snippet>()->setTitle(QStringLiteral("saved later"));

    // At 0 s the save is due at 5 s. The second resign at 4 s moves it to 9 s, so at 8 s the
    // change is still pending, which it would not be without the restart, and one second later it
    // is saved.
    delegate.didResignActive();
    scheduler->advance(4s);
    delegate.didResignActive(); // restarts the wait
    scheduler->advance(4s);
    EXPECT_TRUE(context->hasChanges());
    scheduler->advance(1s);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(AppDelegateTest, ReopenAlwaysLetsThePlatformFollow)
{
    // The answer is true for both values of the argument.
    EXPECT_TRUE(delegate.shouldHandleReopen(false));
    EXPECT_TRUE(delegate.shouldHandleReopen(true));
}

TEST(MenuBarService, UpdateMakesAtMostOneItemAndARebuiltItemStartsUnpinned)
{
    MenuBarService service;
    int made = 0;
    // The service owns the item, so this pointer is good only while the item exists: after
    // update(off) it must not be read until update(on) has made another.
    FakeItem* last = nullptr;
    service.makeItem = [&](MenuBarService&) -> std::unique_ptr<MenuBarService::StatusItem> {
        ++made;
        auto item = std::make_unique<FakeItem>();
        last = item.get();
        return item;
    };
    QSignalSpy changes(&service, &MenuBarService::statusItemChanged);
    Preference on;
    on.showsInMenuBar = true;
    Preference off = on;
    off.showsInMenuBar = false;

    // The second call finds an item in place and makes no other.
    service.update(on);
    service.update(on);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(service.hasStatusItem());
    EXPECT_TRUE(last->hasPopover());
    EXPECT_FALSE(last->pinned);

    service.setPins(true);
    EXPECT_TRUE(last->pinned);
    service.togglePopover();
    EXPECT_TRUE(last->shown);
    service.togglePopover();
    EXPECT_FALSE(last->shown) << "a click while shown closes it";

    service.update(off);
    EXPECT_FALSE(service.hasStatusItem());
    service.update(off);
    service.update(on);
    EXPECT_EQ(made, 2);
    // The pins set on the first item are forgotten by the service too, not just missing on the new
    // item.
    EXPECT_FALSE(service.pins());
    EXPECT_FALSE(last->pinned);
    // One signal for each real change: made, dropped, made again. The repeated on and off calls
    // add none.
    EXPECT_EQ(changes.count(), 3);
}

TEST(MenuBarService, WithoutItemTheClickAndPinsTouchNothing)
{
    MenuBarService service;
    service.makeItem = [](MenuBarService&) { return std::unique_ptr<MenuBarService::StatusItem>(); };
    Preference on;
    on.showsInMenuBar = true;
    service.update(on);
    EXPECT_FALSE(service.hasStatusItem());
    service.togglePopover();
    service.setPins(true);
    // The setting is remembered although there is no item to pass it to.
    EXPECT_TRUE(service.pins());
}

} // namespace
