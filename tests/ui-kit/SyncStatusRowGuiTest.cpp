// The "Status" row: its icon and colour for every summary state of the monitor, following the
// monitor's changes, and opening its destination by mouse and keyboard.
#include "foundation/SyncMonitor.h"
#include "ui-kit/BorderedLabel.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/SyncStatusRow.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using plimsworth::Color;
using plimsworth::SyncMonitor;
using plimsworth::SyncStatusRow;
using Status = SyncMonitor::SummaryStatus;
using Stage = SyncMonitor::StageState;

// Serves as both start and end of a stage, because these tests look at the state reached and not
// at how long it took.
const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

// Each case checks two steps in turn: the monitor's settings must give the expected summary, and a
// row built on that monitor must show the matching look.
TEST(SyncStatusRow, EverySummaryStateHasItsIconAndColour)
{
    struct Case {
        const char* name;
        std::function<void(SyncMonitor&)> setUp;
        // Checked apart from the symbol because symbols repeat: no network and setup not started
        // both show bolt.horizontal.icloud in grey.
        Status status;
        QString symbol;
        Color color;
    };
    // The common base for cases past the network, folder and mirroring checks. On its own it
    // yields notStarted, as no stage has been set.
    const auto mirroring = [](SyncMonitor& m) {
        m.setNetworkAvailable(true);
        m.setAccountStatus(SyncMonitor::AccountStatus::available);
        m.setMirroring(true);
    };
    const std::vector<Case> cases {
        { "no network", [](SyncMonitor& m) { m.setNetworkAvailable(false); }, Status::noNetwork,
            "bolt.horizontal.icloud", Color::systemGray() },
        { "folder not available",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                // The status has to be set explicitly: the "not mirroring" case leaves it
                // untouched and gets notSyncing instead.
                m.setAccountStatus(SyncMonitor::AccountStatus::noAccount);
            },
            Status::accountNotAvailable, "lock.icloud", Color::systemGray() },
        { "a stage failed",
            [&](SyncMonitor& m) {
                mirroring(m);
                // Setup has not started here either, yet the failed export decides the summary, so
                // an error outranks notStarted.
                m.setExportState(Stage::failed(t0, t0, QStringLiteral("disk full")));
            },
            Status::error, "exclamationmark.icloud", Color::systemRed() },
        { "not mirroring", [](SyncMonitor& m) { m.setNetworkAvailable(true); }, Status::notSyncing, "xmark.icloud",
            Color::systemRed() },
        { "setup not started", mirroring, Status::notStarted, "bolt.horizontal.icloud", Color::systemGray() },
        { "import running",
            [&](SyncMonitor& m) {
                mirroring(m);
                // Likewise, a running import outranks a setup that never started.
                m.setImportState(Stage::inProgress(t0));
            },
            Status::inProgress, "arrow.clockwise.icloud", Color::systemGray() },
        { "import done",
            [&](SyncMonitor& m) {
                mirroring(m);
                m.setSetupState(Stage::succeeded(t0, t0));
                // Import alone is enough for success; the export state stays unset.
                m.setImportState(Stage::succeeded(t0, t0));
            },
            Status::succeeded, "icloud", Color::systemGreen() },
        { "set up, nothing moved yet",
            [&](SyncMonitor& m) {
                mirroring(m);
                // Setup has finished but neither transfer has begun, which gives unknown and not
                // succeeded.
                m.setSetupState(Stage::succeeded(t0, t0));
            },
            Status::unknown, "icloud.slash", Color::systemRed() },
    };
    std::vector<Status> seen;
    for (const Case& c : cases) {
        SyncMonitor monitor;
        c.setUp(monitor);
        // Stops here if the summary is wrong, so a later mismatch in symbol or colour points to
        // the row and not to the monitor.
        ASSERT_EQ(monitor.summaryStatus(), c.status) << c.name;
        seen.push_back(c.status);
        // The page callbacks are stubs because the row is never activated. The row is declared
        // after the monitor and so is destroyed before it.
        SyncStatusRow row([] { return nullptr; }, [](QWidget*) {}, monitor);
        EXPECT_EQ(row.shownLook().symbol, c.symbol) << c.name;
        EXPECT_EQ(row.shownLook().color.id(), c.color.id()) << c.name;
        EXPECT_TRUE(plimsworth::SymbolIcons::contains(c.symbol)) << c.name;
        ASSERT_NE(row.label(), nullptr);
        EXPECT_EQ(row.label()->titleLabel()->text(), QStringLiteral("Status")) << c.name;
        EXPECT_EQ(row.label()->subtitleLabel(), nullptr) << c.name;
    }
    EXPECT_EQ(seen.size(), 8U) << "every summary state is covered";
}

TEST(SyncStatusRow, FollowsTheMonitorAndOpensItsDestination)
{
    SyncMonitor monitor;
    monitor.setNetworkAvailable(false);
    int made = 0;
    // Takes ownership of the pages that the first callback creates with new, and keeps them alive
    // until the test ends.
    std::vector<std::unique_ptr<QWidget>> opened;
    SyncStatusRow row(
        [&] {
            ++made;
            return new QWidget;
        },
        [&](QWidget* page) { opened.emplace_back(page); }, monitor);
    row.resize(300, 44);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(row.shownLook().symbol, QStringLiteral("bolt.horizontal.icloud"));

    // The folder status and mirroring were never set, so the summary moves from noNetwork to
    // notSyncing. The new symbol is expected straight after the setter, without an event loop
    // turn.
    monitor.setNetworkAvailable(true);
    EXPECT_EQ(row.shownLook().symbol, QStringLiteral("xmark.icloud"));
    EXPECT_EQ(row.label()->titleLabel()->text(), QStringLiteral("Status"));

    // Nothing is made before the row is used; each use makes a new page.
    EXPECT_EQ(made, 0);
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(made, 1);
    row.setFocus();
    QTest::keyClick(&row, Qt::Key_Return);
    QTest::keyClick(&row, Qt::Key_Space);
    // One mouse click plus Return and Space makes three pages.
    EXPECT_EQ(made, 3);
    ASSERT_EQ(opened.size(), 3U);
    // Both pages are still alive, so different addresses prove different objects.
    EXPECT_NE(opened[0].get(), opened[1].get());
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Status"));
}

} // namespace
