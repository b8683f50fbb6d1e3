// The summary status of the mirror's monitor.
#include "foundation/SyncMonitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using plimsworth::SyncMonitor;
using Stage = SyncMonitor::StageState;
using Account = SyncMonitor::AccountStatus;

const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
const QDateTime t1 = t0.addSecs(5);

// Each row drives a fresh monitor through its setters and reads one summary. The network and
// account rows leave mirroring untouched, yet they do not read notSyncing, so those two conditions
// outrank it.
TEST(SyncMonitor, SummaryStatusFollowsTheMostPressingState)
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
                // Setup was never reported in this row, so a failed import outranks notStarted,
                // even with std::nullopt as its last argument.
                m.setImportState(Stage::failed(t0, t1, std::nullopt));
            },
            S::error },
        { "mirroring, not set up", [](SyncMonitor& m) { m.setMirroring(true); }, S::notStarted },
        { "exporting",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                // Likewise a running export wins over a setup that has not been reported.
                m.setExportState(Stage::inProgress(t0));
            },
            S::inProgress },
        { "imported",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                m.setSetupState(Stage::succeeded(t0, t1));
                // One finished direction is enough: the export state is left untouched.
                m.setImportState(Stage::succeeded(t0, t1));
            },
            S::succeeded },
        { "set up, nothing else yet",
            [](SyncMonitor& m) {
                m.setMirroring(true);
                // Setup alone does not count as a sync, so without an import or export the answer
                // is unknown.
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

} // namespace
