/*
 * Turns the outcome of backup service calls into state that a view can show. backUp() and
 * restore() leave one of two success flags or the failure text set and then emit alertChanged, and
 * dismissAlert() clears all three. The list is not kept here: rows() asks the service each time,
 * and the service's change signal is passed on as rowsChanged.
 */
#include "settings/BackupSettingsModel.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "store/BackupService.h"
#include "store/Database.h"

#include <algorithm>

namespace brindlet {

BackupSettingsModel::BackupSettingsModel(BackupService& service, Database& database, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_database(database)
{
    connect(&m_service, &BackupService::backupsChanged, this, &BackupSettingsModel::rowsChanged);
}

QList<Backup> BackupSettingsModel::sorted(QList<Backup> backups)
{
    // The comparison must stay strict: with >= two backups of the same date would each come before
    // the other, which std::stable_sort does not allow.
    std::stable_sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) { return a.date > b.date; });
    return backups;
}

QList<Backup> BackupSettingsModel::rows() const
{
    return sorted(m_service.backups());
}

void BackupSettingsModel::setSelected(const std::optional<Backup>& backup)
{
    if (backup == m_selected) {
        return;
    }
    m_selected = backup;
    emit selectedChanged();
}

void BackupSettingsModel::backUp()
{
    QString error;
    if (!m_service.backup(&error)) {
        fail(error);
        return;
    }
    m_failure.reset();
    m_showsRestoreSuccess = false;
    m_showsBackupSuccess = true;
    emit alertChanged();
}

void BackupSettingsModel::restore()
{
    if (!m_selected) {
        return;
    }
    // Pending edits reach the store before anything else happens, so no outcome loses them.
    m_database.save();
    // Changes still in the context after save() are the sign that it failed. A null context counts
    // as nothing pending.
    if (const auto context = m_database.viewContext(); context != nullptr && context->hasChanges()) {
        fail(QStringLiteral("The changes not yet saved could not be saved, so nothing was restored."));
        return;
    }
    QString error;
    if (!m_service.restore(*m_selected, &error)) {
        fail(error);
        return;
    }
    m_failure.reset();
    m_showsBackupSuccess = false;
    m_showsRestoreSuccess = true;
    emit alertChanged();
}

void BackupSettingsModel::dismissAlert()
{
    m_showsBackupSuccess = false;
    m_showsRestoreSuccess = false;
    m_failure.reset();
    emit alertChanged();
}

void BackupSettingsModel::fail(const QString& reason)
{
    m_showsBackupSuccess = false;
    m_showsRestoreSuccess = false;
    // The fallback gives the alert a text to show when the service names no reason.
    m_failure = reason.isEmpty() ? QStringLiteral("The reason is not known.") : reason;
    emit alertChanged();
}

} // namespace brindlet
