/*
 * Tests the mirror folder as it stands on disk at the time of each call, and gives the result as
 * an error text or as the monitor's account status. Both ways test in the same order, no path, no
 * directory, no write permission, and the first that applies decides.
 */
#include "store/MirrorShared.h"

#include "foundation/SyncMonitor.h"

#include <QDir>
#include <QFileInfo>

namespace brindlet {

using plimsworth::SyncMonitor;

// Writes `error` on failure alone, so it must not be null and keeps its earlier text on success.
bool MirrorShared::folderUsable(QString* error) const
{
    const QFileInfo info(folder);
    if (folder.isEmpty()) {
        *error = QStringLiteral("No mirror folder is set.");
    } else if (!info.exists() || !info.isDir()) {
        *error = QStringLiteral("The mirror folder %1 is missing.").arg(QDir::toNativeSeparators(folder));
    } else if (!info.isWritable()) {
        *error = QStringLiteral("The mirror folder %1 is not writable.").arg(QDir::toNativeSeparators(folder));
    } else {
        return true;
    }
    return false;
}

void MirrorShared::reportFolderStatus() const
{
    // A mirror without a monitor shows nothing.
    if (monitor != nullptr) {
        reportFolderStatus(*monitor, folder);
    }
}

void MirrorShared::reportFolderStatus(SyncMonitor& monitor, const QString& folder)
{
    monitor.setNetworkAvailable(true); // a folder on this machine or a mount the system keeps
    const QFileInfo info(folder);
    if (folder.isEmpty()) {
        monitor.setAccountStatus(SyncMonitor::AccountStatus::noAccount);
    } else if (!info.exists() || !info.isDir()) {
        monitor.setAccountStatus(SyncMonitor::AccountStatus::temporarilyUnavailable);
    } else if (!info.isWritable()) {
        monitor.setAccountStatus(SyncMonitor::AccountStatus::restricted);
    } else {
        monitor.setAccountStatus(SyncMonitor::AccountStatus::available);
    }
}

} // namespace brindlet
