// The sync-status panel over each state of the mirror's monitor.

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
using Indicator = SyncDetailView::Row::Indicator;
using Stage = SyncMonitor::StageState;
using Account = SyncMonitor::AccountStatus;

const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
const QDateTime t1 = t0.addSecs(5);
const QString chooseLine = QStringLiteral("Please choose a folder you can write to with \u201cChoose\u2026\u201d.");

TEST(SyncDetailViewTest, RowsForEachMonitorState)
{
    struct Case {
        const char* name;
        std::function<void(SyncMonitor&)> setUp;
        Indicator network;
        Indicator folder;
        QString folderSubtitle;
        std::vector<Indicator> stages; // Setup, Import, Export (and the Mirror row)
        QStringList stageSubtitles;
        QStringList footerStarts;
    };
    const QString available = QStringLiteral("The mirror folder is available.");
    const std::vector<Case> cases {
        { "nothing known yet", [](SyncMonitor&) {}, Indicator::failure, Indicator::failure, chooseLine,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
        { "no folder set",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::noAccount);
            },
            Indicator::success, Indicator::failure, QStringLiteral("No mirror folder is set.\n") + chooseLine,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
        { "folder missing",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::temporarilyUnavailable);
                m.setSetupState(Stage::failed(t0, t1, QStringLiteral("The mirror folder /mnt/share is missing.")));
                m.setLastError(QStringLiteral("The mirror folder /mnt/share is missing."));
            },
            Indicator::success, Indicator::failure,
            QStringLiteral("The mirror folder is temporarily unavailable.\n") + chooseLine,
            { Indicator::failure, Indicator::unknown, Indicator::unknown, Indicator::failure },
            { "The mirror folder /mnt/share is missing.", "", "", "The mirror folder /mnt/share is missing." }, {} },
        { "folder not writable",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::restricted);
            },
            Indicator::success, Indicator::failure,
            QStringLiteral("The system denies access to the mirror folder.\n") + chooseLine,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
        { "available with an error reading its status",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::available, QStringLiteral("Permission denied"));
            },
            Indicator::success, Indicator::failure, available + QStringLiteral("\nPermission denied\n") + chooseLine,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
        { "available, set up, importing",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::available);
                m.setSetupState(Stage::succeeded(t0, t1));
                m.setImportState(Stage::inProgress(t1));
            },
            Indicator::success, Indicator::success, available,
            { Indicator::success, Indicator::progress, Indicator::unknown }, { "", "", "" }, {} },
        { "imported, exporting: only the download line",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::available);
                m.setSetupState(Stage::succeeded(t0, t1));
                m.setImportState(Stage::succeeded(t0, t1));
                m.setExportState(Stage::inProgress(t1));
            },
            Indicator::success, Indicator::success, available,
            { Indicator::success, Indicator::success, Indicator::progress }, { "", "", "" }, { "Downloaded at " } },
        { "both done: both lines",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::available);
                m.setSetupState(Stage::succeeded(t0, t1));
                m.setImportState(Stage::succeeded(t0, t1));
                m.setExportState(Stage::succeeded(t0, t1));
            },
            Indicator::success, Indicator::success, available,
            { Indicator::success, Indicator::success, Indicator::success }, { "", "", "" },
            { "Downloaded at ", "Uploaded at " } },
        { "export failed without an error: no subtitle, no footer line",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::available);
                m.setSetupState(Stage::succeeded(t0, t1));
                m.setExportState(Stage::failed(t0, t1, std::nullopt));
            },
            Indicator::success, Indicator::success, available,
            { Indicator::success, Indicator::unknown, Indicator::failure }, { "", "", "" }, {} },
        { "network lost",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(false);
                m.setAccountStatus(Account::available);
            },
            Indicator::failure, Indicator::success, available,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncMonitor monitor;
        c.setUp(monitor);
        const auto availability = SyncDetailView::availabilityRows(monitor);
        ASSERT_EQ(availability.size(), 2U);
        EXPECT_EQ(availability[0].title, "Network");
        EXPECT_EQ(availability[0].symbol, "wifi");
        EXPECT_EQ(availability[0].indicator, c.network);
        EXPECT_EQ(availability[1].title, "Mirror Folder");
        EXPECT_EQ(availability[1].symbol, "person.icloud");
        EXPECT_EQ(availability[1].indicator, c.folder);
        EXPECT_EQ(availability[1].subtitle, c.folderSubtitle);

        const auto status = SyncDetailView::statusRows(monitor);
        ASSERT_EQ(status.size(), c.stages.size());
        const QStringList titles { "Setup", "Import", "Export", "Mirror" };
        const QStringList symbols { "link.icloud", "icloud.and.arrow.down", "icloud.and.arrow.up", "xmark.icloud" };
        for (std::size_t i = 0; i < status.size(); ++i) {
            EXPECT_EQ(status[i].title, titles[qsizetype(i)]);
            EXPECT_EQ(status[i].symbol, symbols[qsizetype(i)]);
            EXPECT_EQ(status[i].indicator, c.stages[i]) << i;
            EXPECT_EQ(status[i].subtitle, c.stageSubtitles[qsizetype(i)]) << i;
        }
        const QStringList footer = SyncDetailView::footerLines(monitor);
        ASSERT_EQ(footer.size(), c.footerStarts.size());
        for (qsizetype i = 0; i < footer.size(); ++i) {
            EXPECT_TRUE(footer[i].startsWith(c.footerStarts[i])) << footer[i].toStdString();
            EXPECT_GT(footer[i].size(), c.footerStarts[i].size()) << "the date follows";
        }
    }
}

TEST(SyncDetailViewTest, SummaryStatusFollowsTheMostPressingState)
{
    struct Case {
        const char* name;
        std::function<void(SyncMonitor&)> setUp;
        SyncMonitor::SummaryStatus expected;
    };
    using S = SyncMonitor::SummaryStatus;
    const std::vector<Case> cases {
        { "fresh monitor", [](SyncMonitor&) {}, S::notSyncing },
        { "no network", [](SyncMonitor& m) { m.setNetworkAvailable(false); }, S::noNetwork },
        { "no folder", [](SyncMonitor& m) { m.setAccountStatus(Account::noAccount); }, S::accountNotAvailable },
        { "failed import",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                m.setImportState(Stage::failed(t0, t1, std::nullopt));
            },
            S::error },
        { "mirroring, not set up", [](SyncMonitor& m) { m.setMirroring(true); }, S::notStarted },
        { "exporting",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                m.setExportState(Stage::inProgress(t0));
            },
            S::inProgress },
        { "imported",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                m.setSetupState(Stage::succeeded(t0, t1));
                m.setImportState(Stage::succeeded(t0, t1));
            },
            S::succeeded },
        { "set up, nothing else yet",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                m.setSetupState(Stage::succeeded(t0, t1));
            },
            S::unknown },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncMonitor monitor;
        c.setUp(monitor);
        EXPECT_EQ(monitor.summaryStatus(), c.expected);
    }
}

TEST(SyncDetailViewGuiTest, PanelRedrawsOnChangesAndSyncNowFollowsTheRealState)
{
    SyncMonitor monitor;
    int presses = 0;
    bool busyDuringPress = false;
    SyncDetailView view(
        [&] {
            ++presses;
            monitor.setImportState(Stage::inProgress(t0));
            busyDuringPress = true;
        },
        monitor);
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
