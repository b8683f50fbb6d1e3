/*
 * Checks that a menu handler ties each menu entry to its own closure, and that choosing an entry
 * runs that closure and no other. Entries are told apart by their action object, so equal titles
 * cause no mix-up and an action the handler did not add is ignored. The last test opens the menu
 * for real.
 */
#include "ui-kit/desktop/MenuHandler.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>

using namespace plimsworth;

TEST(MenuHandler, EachEntryRunsItsOwnClosureOncePerChoice)
{
    MenuHandler handler;
    EXPECT_TRUE(handler.menu().actions().isEmpty());
    std::vector<int> runs(3, 0);
    handler.add(QStringLiteral("Copy"), std::nullopt, [&] { ++runs[0]; });
    handler.add(QStringLiteral("Copy"), QIcon(), [&] { ++runs[1]; });
    handler.add(QStringLiteral("Fish & Chips"), std::nullopt, [&] { ++runs[2]; });

    ASSERT_EQ(handler.items().size(), 3U);
    const QList<QAction*> actions = handler.menu().actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Items and menu actions keep the same order, so an index means the same entry in both.
        EXPECT_EQ(handler.items()[i].menuItem, actions[i]);
    }
    EXPECT_EQ(actions[0]->text(), actions[1]->text());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Fish && Chips")); // shown as typed, no mnemonic

    // Choosing the second of two equal titles runs the second closure only.
    actions[1]->trigger();
    EXPECT_EQ(runs, (std::vector<int> { 0, 1, 0 }));
    actions[1]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(runs, (std::vector<int> { 1, 2, 0 }));
}

TEST(MenuHandler, AForeignActionPointedAtTheHandlerDoesNothing)
{
    MenuHandler handler;
    int runs = 0;
    handler.add(QStringLiteral("Open"), std::nullopt, [&] { ++runs; });
    // This action sits in the handler's own menu under the same title as a real entry, so a lookup
    // by title would wrongly run the closure.
    QAction* foreign = handler.menu().addAction(QStringLiteral("Open"));
    QObject::connect(
        foreign, &QAction::triggered, &handler, [&handler, foreign] { handler.onMenuItemTouched(foreign); });
    foreign->trigger();
    handler.onMenuItemTouched(nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(handler.items().size(), 1U);
}

TEST(MenuHandler, PopUpReturnsAfterTheChosenClosureHasRun)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("More"), &window);
    button->move(20, 30);
    window.show();
    MenuHandler handler;
    int runs = 0;
    handler.add(QStringLiteral("First"), std::nullopt, [] {});
    handler.add(QStringLiteral("Second"), std::nullopt, [&] { ++runs; });
    QPoint shownAt;
    // popUp() blocks until the menu closes, so the choice is queued beforehand and runs inside the
    // menu's event loop. The position is read before the menu is closed.
    QTimer::singleShot(0, &handler, [&] {
        shownAt = handler.menu().pos();
        handler.menu().actions()[1]->trigger();
        handler.menu().close();
    });
    handler.popUp(button, &window);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownAt, window.mapToGlobal(QPoint(20, 30)));
}
