/*
 * Holds the latest reported sync state and emits changed() when it is updated. Setters store what
 * they are told, while summaryStatus() keeps nothing and works out one verdict from the fields on
 * each call.
 */
#include "foundation/SyncMonitor.h"

namespace plimsworth {

SyncMonitor& SyncMonitor::shared()
{
    // Never deleted, so it outlives other static objects at exit.
    static SyncMonitor* monitor = new SyncMonitor;
    return *monitor;
}

SyncMonitor::SyncMonitor(QObject* parent)
    : QObject(parent)
{
}

// An equal value emits nothing, which spares views a redraw. The field is stored before the
// signal, so a directly connected slot reads the new state.
template <class T> void SyncMonitor::assign(T& field, T value)
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit changed();
}

void SyncMonitor::setNetworkAvailable(std::optional<bool> available)
{
    assign(m_networkAvailable, available);
}

// Both fields change under one signal, so no observer sees a new status beside an old error.
void SyncMonitor::setAccountStatus(std::optional<AccountStatus> status, std::optional<QString> error)
{
    if (m_accountStatus == status && m_accountError == error) {
        return;
    }
    m_accountStatus = status;
    m_accountError = std::move(error);
    emit changed();
}

void SyncMonitor::setSetupState(StageState state)
{
    assign(m_setup, std::move(state));
}
void SyncMonitor::setImportState(StageState state)
{
    assign(m_import, std::move(state));
}
void SyncMonitor::setExportState(StageState state)
{
    assign(m_export, std::move(state));
}
void SyncMonitor::setLastError(std::optional<QString> error)
{
    assign(m_lastError, std::move(error));
}
void SyncMonitor::setMirroring(bool mirroring)
{
    assign(m_mirroring, mirroring);
}

void SyncMonitor::reset()
{
    m_networkAvailable.reset();
    m_accountStatus.reset();
    m_accountError.reset();
    m_setup = {};
    m_import = {};
    m_export = {};
    m_lastError.reset();
    m_mirroring = false;
    // Emitted once, even if nothing differed.
    emit changed();
}

SyncMonitor::SummaryStatus SyncMonitor::summaryStatus() const
{
    using Kind = StageState::Kind;
    // An empty optional is not equal to false, so an unknown network passes on.
    if (m_networkAvailable == false) {
        return SummaryStatus::noNetwork;
    }
    if (m_accountStatus && *m_accountStatus != AccountStatus::available) {
        return SummaryStatus::accountNotAvailable;
    }
    // Tested before mirroring, so a failed setup still shows as an error when no mirror is
    // attached.
    for (const StageState* stage : { &m_setup, &m_import, &m_export }) {
        if (stage->kind == Kind::failed) {
            return SummaryStatus::error;
        }
    }
    if (!m_mirroring) {
        return SummaryStatus::notSyncing;
    }
    for (const StageState* stage : { &m_setup, &m_import, &m_export }) {
        if (stage->kind == Kind::inProgress) {
            return SummaryStatus::inProgress;
        }
    }
    if (m_setup.kind == Kind::notStarted) {
        return SummaryStatus::notStarted;
    }
    if (m_import.kind == Kind::succeeded || m_export.kind == Kind::succeeded) {
        return SummaryStatus::succeeded;
    }
    // For example, setup has succeeded but import and export have not started.
    return SummaryStatus::unknown;
}

} // namespace plimsworth
