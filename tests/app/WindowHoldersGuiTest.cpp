// The main-window holder and the standalone snippet windows, with real (offscreen) windows.
#include "app/ActivationPolicy.h"
#include "app/MainManager.h"
#include "app/MenuBarService.h"
#include "app/StandaloneSnippetManager.h"
#include "preferences/Store.h"
#include "store/Database.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace brindlet;

namespace {

// Stands in for the status item so that MenuBarService can run without a real tray. It reports no
// popover and ignores each request.
struct FakeItem : MenuBarService::StatusItem {
    void makePopover() override { }
    bool hasPopover() const override { return false; }
    bool isPopoverShown() const override { return false; }
    void showPopover() override { }
    void closePopover() override { }
    void setPinned(bool) override { }
};

} // namespace

TEST(MainManager, ClosingTheHeldWindowAppliesTheTaskbarRuleAndTheWindowComesBack)
{
    // Set before update(), so that an item made from there on is the fake one.
    MenuBarService::shared().makeItem = [](MenuBarService&) { return std::make_unique<FakeItem>(); };
    Preference preference = Store::shared().preference();
    preference.showsInMenuBar = true;
    MenuBarService::shared().update(preference);
    Store::shared().setHideDock(true);
    // Starts from regular, so that finding accessory after the close proves a change. The rule is
    // tried with the menu bar item on and the taskbar entry hidden.
    ActivationPolicy::shared().setPolicy(ActivationPolicy::Policy::regular);

    QWidget window;
    MainManager::shared().setWindow(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.close();
    EXPECT_EQ(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(MainManager::shared().window(), &window) << "a closed window stays held";

    // "Show Main Window": back in the taskbar, the same window in front.
    MenuBarService::shared().showMainWindow();
    EXPECT_EQ(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::regular);
    EXPECT_TRUE(window.isVisible());

    // These settings live in shared objects that outlast the test, so they are switched off again
    // for whatever runs next in the process.
    Store::shared().setHideDock(false);
    preference.showsInMenuBar = false;
    MenuBarService::shared().update(preference);
}

TEST(MainManager, AGoneWindowIsNeverTouched)
{
    auto* window = new QWidget;
    // The manager doesn't own the window. It has to notice the delete by itself, as nobody calls
    // setWindow(nullptr).
    MainManager::shared().setWindow(window);
    delete window;
    EXPECT_EQ(MainManager::shared().window(), nullptr);
    MainManager::shared().makeKeyAndOrderFront(); // nothing to show, nothing to crash on

    // A later window replaces the held one.
    QWidget first;
    QWidget second;
    MainManager::shared().setWindow(&first);
    // Both windows are locals and die at the end of the test while the second is still held, which
    // relies on the behaviour checked above.
    MainManager::shared().setWindow(&second);
    EXPECT_EQ(MainManager::shared().window(), &second);
}

TEST(StandaloneSnippetManager, ClosingAWindowReleasesItsOwnController)
{
    Database database;
    database.setContainer(database.makeContainer(false));
    auto snippet = database.viewContext()->insert<Snippet>();
    auto other = database.viewContext()->insert<Snippet>();

    StandaloneSnippetManager& manager = StandaloneSnippetManager::shared();
    // Two windows of one snippet and one of another.
    auto* first = manager.add(std::make_unique<SnippetWindowController>(snippet, new QWidget));
    // A QPointer turns null when its object is deleted, so the release can be observed. A plain
    // pointer would just dangle.
    QPointer<SnippetWindowController> second
        = manager.add(std::make_unique<SnippetWindowController>(snippet, new QWidget));
    auto* third = manager.add(std::make_unique<SnippetWindowController>(other, new QWidget));
    QPointer<QWidget> secondWindow = second->window();
    for (auto* controller : { first, second.data(), third }) {
        controller->window()->show();
    }

    // The list shrinks during close() itself, but the deletion is checked only after the drain.
    // Code that closes a window shouldn't count on its controller being gone at once.
    second->window()->close();
    ASSERT_EQ(manager.controllers().size(), 2u);
    EXPECT_EQ(manager.controllers()[0].get(), first) << "the other window of the same snippet stays";
    EXPECT_EQ(manager.controllers()[1].get(), third);
    testsupport::drainMainQueue();
    EXPECT_TRUE(second.isNull()) << "the released controller is gone";
    EXPECT_TRUE(secondWindow.isNull()) << "and its window with it";

    // Closing again, or an unknown controller, changes nothing.
    manager.remove(nullptr);
    EXPECT_EQ(manager.controllers().size(), 2u);
    first->window()->close();
    third->window()->close();
    // From here on first and third may point to deleted controllers and must not be used.
    EXPECT_TRUE(manager.controllers().empty());
    // Lets work queued by the two closes run while the database and its snippets still exist.
    testsupport::drainMainQueue();
}
