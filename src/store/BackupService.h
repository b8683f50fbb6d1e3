#pragma once

#include "foundation/storage/Storage.h"
#include "store/Backup.h"

#include <QObject>

#include <functional>
#include <memory>

namespace brindlet {

class Database;

// The recorded backups (oldest first) and the making and restoring of backups. The list is kept
// in the key/value store folder "Backups" under the key "backups". Main thread only.
//
//     BackupService& service = BackupService::shared();
//     QString error;
//     if (!service.backup(&error)) { showAlert(u"Something went wrong"_s); }     // "Back Up"
//     if (!service.restore(service.backups().last(), &error)) { ... }          // "Restore"
class BackupService : public QObject {
    Q_OBJECT
public:
    static BackupService& shared();
    // Opens the storage (absent when that fails) and loads the list. `documents` gives the folder
    // the backups go to.
    BackupService(Database& database, std::function<QString()> documents,
        const durrowcache::Options& options = storageOptions(), QObject* parent = nullptr);
    ~BackupService() override;

    // The default storage options with the folder "Backups".
    static durrowcache::Options storageOptions();

    durrowcache::Storage* storage() const { return m_storage.get(); }
    const QList<Backup>& backups() const { return m_backups; }

    // Saves the view context, copies the store into a hidden folder of the Documents folder with
    // the backup's record beside it, renames it to the new UUID once complete, then records the
    // backup and saves the list. On failure nothing is recorded, nothing that existed is removed,
    // and `error` says why.
    bool backup(QString* error = nullptr);
    // Brings the backup's content back into the live store (checked first; the live store stays
    // as it was on any failure), reloads the view context and posts "didBackup".
    bool restore(const Backup& backup, QString* error = nullptr);

    // Reads the list from the storage, keeping every record that reads. A list that reads only in
    // part (or not at all) is first kept as "backups.corrupt". What interrupted backups left in
    // the Documents folder is removed. Then, on a worker thread (reading them may take long),
    // backup folders there that the list does not name are listed again from their own record
    // (a small regular file, nothing else is read) or their store; they join the list on the
    // main thread (relistingFinished()). The list is written back when any of this changed it.
    void load();
    // Whether the folders of the Documents folder are still being looked through.
    bool isRelisting() const { return m_relisting; }
    // Writes the list to the storage; a failure is ignored.
    void save();

signals:
    void backupsChanged();
    // The folders of the Documents folder were looked through (see load()).
    void relistingFinished();

private:
    void setBackups(QList<Backup> backups);
    // Looks for the backup folders of `documents` that the list does not name, off the main thread.
    void relistInBackground(const QString& documents);
    void addRelisted(const QList<Backup>& found);
    QString storeFileName() const;

    Database& m_database;
    std::function<QString()> m_documents;
    std::unique_ptr<durrowcache::Storage> m_storage;
    QList<Backup> m_backups;
    bool m_relisting = false;
    quint64 m_relistPass = 0;
};

} // namespace brindlet
