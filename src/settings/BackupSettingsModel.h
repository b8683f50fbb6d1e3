#pragma once

#include "store/Backup.h"

#include <QList>
#include <QObject>

#include <optional>

namespace brindlet {

class BackupService;
class Database;

// What the "Backup" tab shows and does, without widgets: the backups newest first, the selected
// one, "Back Up", "Restore" and the alert each ends with.
//
// "Back Up" ends with "Back up succeeded" only when the backup was written, else with "Something
// went wrong" and the reason. "Restore" saves pending changes first (a save that fails stops it
// with the changes still pending), then restores the selected backup, which is checked before the
// live store is touched; a failure leaves the library as it was and ends with "Something went
// wrong". Main thread only.
class BackupSettingsModel : public QObject {
    Q_OBJECT
public:
    BackupSettingsModel(BackupService& service, Database& database, QObject* parent = nullptr);

    // `backups` by date, newest first; records of the same date keep their order.
    static QList<Backup> sorted(QList<Backup> backups);

    // The service's list, sorted().
    QList<Backup> rows() const;
    const std::optional<Backup>& selected() const { return m_selected; }
    void setSelected(const std::optional<Backup>& backup);
    bool canRestore() const { return m_selected.has_value(); }

    void backUp();
    // Nothing happens without a selection.
    void restore();

    // The alert shown now (at most one). Dismissing it turns its flag off.
    bool showsBackupSuccess() const { return m_showsBackupSuccess; }
    bool showsRestoreSuccess() const { return m_showsRestoreSuccess; }
    // The reason of the "Something went wrong" alert shown now.
    const std::optional<QString>& failure() const { return m_failure; }
    void dismissAlert();

signals:
    void rowsChanged();
    void selectedChanged();
    // An alert was raised or dismissed.
    void alertChanged();

private:
    void fail(const QString& reason);

    BackupService& m_service;
    Database& m_database;
    std::optional<Backup> m_selected;
    bool m_showsBackupSuccess = false;
    bool m_showsRestoreSuccess = false;
    std::optional<QString> m_failure;
};

} // namespace brindlet
