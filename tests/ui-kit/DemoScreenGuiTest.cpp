/*
 * Drives whole demo screens as a user would: shows them, triggers menu items, clicks buttons and
 * edits fields, then reads the resulting texts, sizes and child widgets. The first test repeats
 * its checks in both schemes and steps a virtual clock past the life of the toasts. The second
 * walks through three screens in turn, replacing the process-wide accessibility backend while the
 * system screen is built and clearing it again afterwards.
 */
#include "DemoScreen.h"
#include "SurfaceScreens.h"

#include "ui-kit/AccentColorsView.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/CachedAsyncImage.h"
#include "ui-kit/DismissButton.h"
#include "ui-kit/GifView.h"
#include "ui-kit/HUDView.h"
#include "ui-kit/MoreAppsView.h"
#include "ui-kit/ToasterView.h"
#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/MenuHandler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>

using namespace plimsworth;

TEST(DemoScreen, ShowsBothToastsWrappedChipsAndThePanelInBothAppearances)
{
    for (const auto scheme : { Appearance::Scheme::light, Appearance::Scheme::dark }) {
        Appearance::shared().setForced(scheme);
        // The virtual scheduler has to be in place before the screen starts its toasts, so that
        // their timers run on it. Declared first, it is also destroyed after the screen.
        ScopedVirtualScheduler scheduler;
        DemoScreen screen;
        screen.show();
        screen.showToasts();
        testsupport::drainMainQueue();
        const auto views = screen.findChildren<ToasterView*>();
        ASSERT_EQ(views.size(), 2);
        for (ToasterView* view : views) {
            EXPECT_NE(view->currentView(), nullptr);
        }
        // The chips wrap onto several rows inside their width.
        int rows = 0;
        int lastY = -1;
        for (QWidget* chip : screen.chips()->findChildren<QWidget*>()) {
            EXPECT_LE(chip->geometry().right(), screen.chips()->width());
            // A new row is counted whenever y differs from that of the chip before. Starting from
            // -1 makes the first chip count, so one unwrapped row gives 1 and fails the check.
            if (chip->y() != lastY) {
                ++rows;
                lastY = chip->y();
            }
        }
        EXPECT_GT(rows, 1);
        EXPECT_FALSE(screen.grab().isNull());
        scheduler->advance(std::chrono::seconds(3));
        for (ToasterView* view : views) {
            EXPECT_EQ(view->currentView(), nullptr);
        }
    }
    Appearance::shared().setForced(std::nullopt);
}

TEST(DemoScreen, TheLibraryPagesShowEveryPieceAndTheirControlsWork)
{
    ViewsScreen views;
    views.resize(820, 900);
    views.show();
    EXPECT_EQ(views.menu().items().size(), 3U);
    views.menu().items()[1].menuItem->trigger();
    EXPECT_EQ(views.status()->text(), QStringLiteral("Ran “Rename”."));
    EXPECT_EQ(views.gif()->movie()->scaledSize(), QSize(64, 64));
    EXPECT_EQ(views.hud()->size(), QSize(80, 80));
    QWidget* sheet = views.openSheet();
    // This assertion stops the test before the next line would dereference a null button.
    ASSERT_NE(sheet->findChild<DismissButton*>(), nullptr);
    sheet->findChild<DismissButton*>()->click();
    EXPECT_EQ(views.status()->text(), QStringLiteral("The sheet was dismissed."));
    views.accentColors()->cells()[5]->tapped();
    EXPECT_FALSE(views.grab().isNull());

    CatalogueScreen catalogue;
    catalogue.show();
    ASSERT_EQ(catalogue.list()->list()->count(), 18);
    // Cell 3 must open the link of entry 3, so the list has to keep the order of
    // TallowmereApp::all().
    catalogue.list()->cell(3)->open();
    EXPECT_TRUE(catalogue.opened()->text().contains(TallowmereApp::all()[3].link));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !catalogue.list()->cell(0)->icon()->uxImage().isNull(); }));

    // Whatever the machine's accessibility bus holds, the screen says when there is nothing.
    AXUIElement::setBackend(std::make_shared<UnavailableAccessibilityBackend>());
    SystemScreen system;
    system.show();
    EXPECT_GE(system.windows()->topLevelItemCount(), 1);
    EXPECT_TRUE(system.element()->text().startsWith(QStringLiteral("None:")));
    AXUIElement::setBackend(nullptr);
    system.command()->setText(QStringLiteral("printf 'hello'"));
    // The output is read straight after the call with no event loop turn between, so runCommand()
    // must not return before the command has ended.
    system.runCommand();
    EXPECT_EQ(system.output()->text(), QStringLiteral("hello"));
    system.command()->setText(QStringLiteral("exit 2"));
    system.runCommand();
    EXPECT_EQ(system.output()->text(), QStringLiteral("Error: The command exited with status 2."));
    // The editor and the reader are separate widgets over one injected value, so an edit in one
    // must show in the other at once.
    system.injectedEditor()->setValue(7);
    EXPECT_EQ(system.injectedReader()->text(), QStringLiteral("The other holder reads 7"));
}
