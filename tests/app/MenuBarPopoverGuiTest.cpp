// The tray popover: its content, the pin toggle and its placement on screen.
#include "app/MenuBarPopover.h"
#include "app/MenuBarService.h"
#include "app/MenuBarView.h"
#include "quick-insert/MenuBarViewModel.h"
#include "quick-insert/QuickNoteView.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace brindlet;

TEST(MenuBarPopover, PlacementKeepsThePopoverOnScreen)
{
    const QSize size(400, 600);
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint pointer;
        QPoint topLeft;
    };
    // With an anchor, x is its centre less half the popover's width: QRect(800, 0, 24, 24) has its
    // centre at 811, since QRect::center() rounds down, and 811 - 200 = 611. y is the anchor's
    // lower edge, 0 + 24, or its top less the popover's height where nothing fits below: 976 - 600
    // = 376. Without an anchor the pointer stands in for the centre. Results are held inside the
    // screen, so (1590, 990) ends at 1600 - 400 and 1000 - 600.
    const Case cases[] = {
        { "under an icon at the top", QRect(800, 0, 24, 24), {}, QPoint(611, 24) },
        { "over an icon at the bottom", QRect(800, 976, 24, 24), {}, QPoint(611, 376) },
        { "an icon at the right edge", QRect(1590, 0, 10, 24), {}, QPoint(1200, 24) },
        { "an icon at the left edge", QRect(0, 0, 24, 24), {}, QPoint(0, 24) },
        { "no icon geometry: by the pointer", QRect(), QPoint(700, 300), QPoint(500, 300) },
        { "pointer near the bottom right", QRect(), QPoint(1590, 990), QPoint(1200, 400) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuBarPopover::placement(c.anchor, c.pointer, size, screen), c.topLeft) << c.name;
    }
    // A second screen to the right: kept inside that one.
    EXPECT_EQ(
        MenuBarPopover::placement(QRect(3190, 0, 10, 24), {}, size, QRect(1600, 0, 1600, 1000)), QPoint(2800, 24));
}

TEST(MenuBarPopover, HoldsTheQuickNoteAndTheBottomRow)
{
    // The service is declared first, so it outlives the popover built on it.
    MenuBarService service;
    MenuBarPopover popover(service);
    EXPECT_EQ(popover.size(), QSize(400, 600));
    MenuBarView* view = popover.view();
    ASSERT_NE(view, nullptr);

    // "Add" is disabled until the note has text; the title may stay empty.
    QuickNoteView* note = view->noteView();
    EXPECT_EQ(note->titleField()->placeholderText(), "Untitled");
    note->titleField()->setText("only a title");
    EXPECT_FALSE(note->addButton()->isEnabled());
    popover.viewModel()->setText("echo hi");
    EXPECT_TRUE(note->addButton()->isEnabled());

    // The gear menu, in order.
    QStringList entries;
    for (QAction* action : view->gearMenu()->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(entries, (QStringList { "Show Main Window", "Settings…", "About", "-", "Quit" }));

    // The pin button writes the opposite value and shows it.
    EXPECT_EQ(view->pinButton()->toolTip(), "Click to pin");
    // The click is checked in the service as well as in the tooltip, because the button has to
    // change the shared value and not just its own look.
    view->pinButton()->click();
    EXPECT_TRUE(service.pins());
    EXPECT_EQ(view->pinButton()->toolTip(), "Click to unpin");
    view->pinButton()->click();
    EXPECT_FALSE(service.pins());
}

TEST(MenuBarPopover, PinnedItStaysAWindowOfItsOwn)
{
    MenuBarService service;
    MenuBarPopover popover(service);
    EXPECT_EQ(popover.windowType(), Qt::Popup);
    // Qt closes a Qt::Popup window on a click outside it, so pinning has to change the window
    // type. The stay-on-top hint is a separate bit that windowType() leaves out, which is why it
    // is checked on its own.
    popover.setPinned(true);
    EXPECT_EQ(popover.windowType(), Qt::Tool) << "a pinned popover does not close on outside clicks";
    EXPECT_TRUE(popover.windowFlags() & Qt::WindowStaysOnTopHint);
    popover.setPinned(false);
    EXPECT_EQ(popover.windowType(), Qt::Popup);
}
