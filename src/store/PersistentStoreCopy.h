#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>

namespace plimsworth {
class PersistentContainer;
class SqliteStore;
} // namespace plimsworth

namespace brindlet {

// The failure of copying a container's stores out or bringing a copy back in.
class CopyPersistentStoreErrors : public std::exception {
public:
    enum class Kind { invalidDestination, destinationError, destinationNotRemoved, copyStoreError, invalidSource };

    CopyPersistentStoreErrors(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    // The case name and the message: "invalidSource: Source URL must exist".
    QString description() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

// Copies every store file of the container into the new folder `destination` (a consistent copy
// made by SQLite, including what is still in the write-ahead log). Fails without touching an
// existing item at `destination`; a folder made here is removed again when the copy fails. The
// live container is not changed. Throws CopyPersistentStoreErrors.
void copyPersistentStores(plimsworth::PersistentContainer& container, const QUrl& destination);

// Replaces the live store's content with the backup's in the folder `source`. Only the backup's
// store file counts: it is read from a copy of its own, so a log or index file lying beside it
// is never taken in. The backup store is checked before anything is touched (it exists, opens
// read-only, passes SQLite's quick check, has the live store's schema version and every table
// and column of the model). The live content is kept in a file beside the store while the
// backup's replaces it in one transaction; the view context is then reloaded from it. When the
// restored content cannot be read back, the live store is put back exactly as it was and the
// view context is left untouched. Throws CopyPersistentStoreErrors.
void restorePersistentStore(plimsworth::PersistentContainer& container, const QUrl& source);

// Removes what an interrupted restore left beside the live store: the hidden folders holding a
// copy of a backup (".restoring-*", a copy of a backup that is still where it was) and the copy
// of the live content taken before the restore ("<store>.before-restore" and its journal).
// Call it only while `store` is open, so known to be whole: a restore never leaves the live store
// part-written (the backup replaces its content in one transaction), so the copy holds nothing
// the store lacks. It is kept, under a name of its own with a message, when the store holds
// nothing (a library removed by hand and made afresh) or fails SQLite's quick check, and the copy
// holds objects (or cannot be read to say): it may then be the only copy of the user's work.
void removeRestoreLeftovers(plimsworth::SqliteStore& store);

} // namespace brindlet
