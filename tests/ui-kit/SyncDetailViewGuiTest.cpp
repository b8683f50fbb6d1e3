// The sync-status panel redrawing as the mirror's monitor changes.

#include "foundation/Scheduler.h"
#include "foundation/SyncMonitor.h"
#include "support/TestSupport.h"
#include "ui-kit/SyncDetailView.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using plimsworth::SyncDetailView;
using plimsworth::SyncMonitor;
using Stage = SyncMonitor::StageState;

const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
const QDateTime t1 = t0.addSecs(5);

TEST(SyncDetailViewGuiTest, PanelRedrawsOnChangesAndSyncNowFollowsTheRealState)
{
    SyncMonitor monitor;
    int presses = 0;
    bool busyDuringPress = false;
    SyncDetailView* panel = nullptr;
    SyncDetailView view(
        [&] {
            ++presses;
            busyDuringPress = panel != nullptr && panel->isSyncingNow(); // the spinner shows before the action runs
            monitor.setImportState(Stage::inProgress(t0));
        },
        monitor);
    panel = &view;
    view.resize(380, 300);
    view.show();
    EXPECT_EQ(view.height(), 300);
    EXPECT_FALSE(view.shownTexts().contains("Mirror"));

    monitor.setLastError(QStringLiteral("Cannot write into /mnt/share/records/Snippet"));
    EXPECT_TRUE(view.shownTexts().contains("Mirror")) << "the error row comes with the error";
    EXPECT_TRUE(view.shownTexts().contains("Cannot write into /mnt/share/records/Snippet"));

    // The button keeps the keyboard and runs the action on every press; the spinner shows while
    // the pass it started runs, and ends when the monitor says it ended.
    view.syncNowButton()->setFocus();
    QTest::keyClick(view.syncNowButton(), Qt::Key_Space);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(busyDuringPress);
    EXPECT_TRUE(view.isSyncingNow());
    testsupport::drainMainQueue();
    EXPECT_TRUE(view.isSyncingNow()) << "the import still runs";
    view.syncNowButton()->click();
    EXPECT_EQ(presses, 2);
    monitor.setImportState(Stage::succeeded(t0, t1));
    EXPECT_FALSE(view.isSyncingNow());
    EXPECT_TRUE(view.syncNowButton()->isEnabled());
    EXPECT_TRUE(view.syncNowButton()->hasFocus()) << "redrawing keeps the focus on the button";
    EXPECT_TRUE(view.shownTexts().last().startsWith("Downloaded at "));

    // An action that finishes at once ends the spinner on the next turn.
    SyncDetailView quick([] {}, monitor);
    quick.syncNowButton()->click();
    EXPECT_TRUE(quick.isSyncingNow());
    testsupport::drainMainQueue();
    EXPECT_FALSE(quick.isSyncingNow());
}

} // namespace
