// The rows and footer lines the sync-status panel shows for each state of the mirror's monitor.
#include "foundation/SyncMonitor.h"
#include "ui-kit/SyncDetailView.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using plimsworth::SyncDetailView;
using plimsworth::SyncMonitor;
using Indicator = SyncDetailView::Row::Indicator;
using Stage = SyncMonitor::StageState;
using Account = SyncMonitor::AccountStatus;

// Fixed times keep the cases independent of the clock. Finished stages take t0 and t1, 09:30:00
// and 09:30:05, as their two times.
const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
const QDateTime t1 = t0.addSecs(5);
// Closes the folder subtitle in each case whose folder indicator is a failure, and is absent from
// the cases where the folder succeeds.
const QString chooseLine = QStringLiteral("Please choose a folder you can write to with \u201cChoose\u2026\u201d.");

// Each case prepares a fresh monitor through its setters, then compares the rows and lines that
// three static functions derive from it. No panel is built, so only the mapping from state to text
// and indicator is under test.
TEST(SyncDetailViewTest, RowsForEachMonitorState)
{
    struct Case {
        const char* name;
        // Receives a newly constructed monitor; whatever it leaves alone keeps its initial value,
        // which the "nothing known yet" case pins down on its own.
        std::function<void(SyncMonitor&)> setUp;
        Indicator network;
        Indicator folder;
        QString folderSubtitle;
        // The length is an expectation too: it sets how many status rows must exist, three
        // normally and four once a last error is set.
        std::vector<Indicator> stages; // Setup, Import, Export (and the Mirror row)
        // Must have an entry for each element of stages, because both are read with the same
        // index.
        QStringList stageSubtitles;
        // Only the beginnings are listed, since a formatted date follows. An empty list means that
        // no footer line may appear.
        QStringList footerStarts;
    };
    // Stands alone when the folder is fine, and remains the first line when the folder is
    // available but reading its status gave an error.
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
                // The stage's own error becomes the subtitle of the Setup row.
                m.setSetupState(Stage::failed(t0, t1, QStringLiteral("The mirror folder /mnt/share is missing.")));
                // This call, not the failed setup, adds the fourth "Mirror" row. The export
                // failure further down sets no last error and still expects three rows.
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
                // The error text turns an available folder into a failure. Its subtitle then has
                // three lines: the availability, the error and the advice to choose a folder.
                m.setAccountStatus(Account::available, QStringLiteral("Permission denied"));
            },
            Indicator::success, Indicator::failure, available + QStringLiteral("\nPermission denied\n") + chooseLine,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
        { "available, set up, importing",
            [](SyncMonitor& m) {
                m.setNetworkAvailable(true);
                m.setAccountStatus(Account::available);
                m.setSetupState(Stage::succeeded(t0, t1));
                // A running import shows progress but gives no footer line, because nothing has
                // been downloaded to completion yet.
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
                // The footer depends on each stage separately: the finished import gives its line
                // while the running export gives none.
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
                // With both transfers finished the order is fixed, download before upload, because
                // the footer is compared by index.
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
                // A failure without a message still turns the indicator to failure but leaves the
                // subtitle empty. The import was never touched, so it stays unknown.
                m.setExportState(Stage::failed(t0, t1, std::nullopt));
            },
            Indicator::success, Indicator::success, available,
            { Indicator::success, Indicator::unknown, Indicator::failure }, { "", "", "" }, {} },
        { "network lost",
            [](SyncMonitor& m) {
                // A lost network gives the same indicator as one never reported, and it does not
                // affect the folder row, which still succeeds.
                m.setNetworkAvailable(false);
                m.setAccountStatus(Account::available);
            },
            Indicator::failure, Indicator::success, available,
            { Indicator::unknown, Indicator::unknown, Indicator::unknown }, { "", "", "" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that no state leaks from one case into the next.
        SyncMonitor monitor;
        c.setUp(monitor);
        const auto availability = SyncDetailView::availabilityRows(monitor);
        // Asserted rather than expected, because the next lines index both rows.
        ASSERT_EQ(availability.size(), 2U);
        EXPECT_EQ(availability[0].title, "Network");
        EXPECT_EQ(availability[0].symbol, "wifi");
        EXPECT_EQ(availability[0].indicator, c.network);
        EXPECT_EQ(availability[1].title, "Mirror Folder");
        EXPECT_EQ(availability[1].symbol, "person.icloud");
        EXPECT_EQ(availability[1].indicator, c.folder);
        EXPECT_EQ(availability[1].subtitle, c.folderSubtitle);

        const auto status = SyncDetailView::statusRows(monitor);
        // Stops the case on a mismatch, since the loop below uses the row index on the expected
        // lists as well.
        ASSERT_EQ(status.size(), c.stages.size());
        // Both lists hold the optional fourth entry; with three rows it is simply not read. In
        // "folder missing" index 3 must be the "Mirror" row with xmark.icloud.
        const QStringList titles { "Setup", "Import", "Export", "Mirror" };
        const QStringList symbols { "link.icloud", "icloud.and.arrow.down", "icloud.and.arrow.up", "xmark.icloud" };
        for (std::size_t i = 0; i < status.size(); ++i) {
            // The cast is needed because Qt lists use signed indexes while the vector's are
            // unsigned.
            EXPECT_EQ(status[i].title, titles[qsizetype(i)]);
            EXPECT_EQ(status[i].symbol, symbols[qsizetype(i)]);
            EXPECT_EQ(status[i].indicator, c.stages[i]) << i;
            EXPECT_EQ(status[i].subtitle, c.stageSubtitles[qsizetype(i)]) << i;
        }
        const QStringList footer = SyncDetailView::footerLines(monitor);
        ASSERT_EQ(footer.size(), c.footerStarts.size());
        for (qsizetype i = 0; i < footer.size(); ++i) {
            EXPECT_TRUE(footer[i].startsWith(c.footerStarts[i])) << footer[i].toStdString();
            // A line equal to its expected start would pass the check above, so it must also be
            // strictly longer.
            EXPECT_GT(footer[i].size(), c.footerStarts[i].size()) << "the date follows";
        }
    }
}

} // namespace
