#pragma once

#include "foundation/objects/ObjectModel.h"
#include "foundation/objects/ObjectValue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plimsworth {

class ManagedObject;
class WalFlusher;

// The store file of an object context: one SQLite database with one table per entity and one
// join table per many-to-many relationship. Every row has a hidden identity ("_pk") and a hidden
// modification time ("_modifiedAt", milliseconds since 1970, for mirroring); entity attributes and
// to-one links are plain columns. The schema version is the database's user_version. The file
// runs in WAL mode with foreign keys on. A save commits without waiting for the disk; a
// WalFlusher then syncs it to the disk off the saving thread (see WalFlusher).
//
// A store that cannot be opened is left exactly as it was: nothing is created, converted or
// repaired in a file that is not an empty database or a store of this model's version. A log or
// index beside the file ("-wal", "-shm") that is not a regular file (a pipe, a link, a folder)
// keeps the store from opening, with an error naming it.
class SqliteStore {
public:
    // Opens the store at `path`, creating file and schema when there is no file or it is empty.
    // ":memory:" gives a store without file. On failure returns nullptr and sets `error`.
    static std::unique_ptr<SqliteStore> open(
        const QString& path, std::shared_ptr<const ObjectModel> model, QString* error);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Whether the database `db` has every table and column `model` reads and writes: a table per
    // entity with its hidden columns, attribute and to-one columns, and every join table. Other
    // tables and columns are allowed. `error` names the first thing missing.
    static bool hasSchema(sqlite3* db, const ObjectModel& model, QString* error);

    const QString& path() const { return m_path; }
    const ObjectModel& model() const { return *m_model; }
    // The open connection, for copying the store (SQLite's backup API). Use on the main thread and
    // never while a save runs.
    sqlite3* connection() const { return m_db; }

    // Reads every row into new objects (one list per entity, in entity order, by hidden identity),
    // with their relationships linked. The objects are not registered in any context yet.
    // `rowsRead`, when given, is called once every row is read and before the relationships are
    // linked: from then on the objects' attribute values (not their relationships) may be read
    // on other threads.
    bool loadAll(std::vector<std::vector<std::unique_ptr<ManagedObject>>>& objects, QString* error,
        const std::function<void()>& rowsRead = {});
    // Reads the attribute values of every row of one entity, by hidden identity. Relationship
    // slots and values read on demand are left nil.
    bool loadAttributes(const EntityDescription& entity, QHash<qint64, std::vector<ObjectValue>>& rows, QString* error);
    // Reads the object's values that were left out when it was loaded (loadsOnDemand) from its
    // row. False when the row is gone (values stay unloaded) or on error (`error` set).
    bool readUnloadedValues(ManagedObject& object, QString* error);
    // A pass that reads many rows one at a time (the on-demand values of many objects) holds one
    // read transaction for all of them rather than one per row. Passes nest; a save ends the
    // transaction first, and the rest of the pass reads row by row as usual.
    void beginReading();
    void endReading();
    // Writes the changes of these objects in one transaction: inserted rows, changed rows, changed
    // memberships of join tables, deleted rows. Rolls back on any error. When the store refused
    // the values of one object (a value too large, a constraint), `refused` names it; for any
    // other failure (a full disk, a locked file) it is left null.
    bool save(const std::vector<ManagedObject*>& changed, QString* error, ManagedObject** refused = nullptr);
    // Has what was committed so far, also through connection(), synced to the disk: off this
    // thread, or before returning when `wait` is true.
    void flush(bool wait = false);

private:
    SqliteStore(QString path, std::shared_ptr<const ObjectModel> model, sqlite3* db);

    bool prepareSchema(QString* error);
    void addLoadingIndexes();
    bool execute(const QString& sql, QString* error);
    sqlite3_stmt* statement(const QString& sql, QString* error);
    QString lastError() const;
    // The steps of loadAll(): the rows of one entity, the to-one links between them, the
    // memberships of one join table.
    struct Loading;
    bool readRows(const EntityDescription& entity, Loading& loading, QString* error);
    void linkToOneRelationships(Loading& loading) const;
    bool readJoinTable(
        const EntityDescription& entity, const PropertyDescription& property, Loading& loading, QString* error);
    static void reserveMembers(const std::vector<ManagedObject*>& joining, int setSlot);
    // Resets a finished SELECT; false (with `error` set) unless its last step was SQLITE_DONE.
    bool finishReading(sqlite3_stmt* select, int result, QString* error);
    bool writeRow(ManagedObject& object, bool insert, qint64 now, QString* error);
    bool writeMemberships(ManagedObject& object, const PropertyDescription& property, bool replace, QString* error);

    QString m_path;
    std::unique_ptr<WalFlusher> m_flusher; // made with the first flush
    std::shared_ptr<const ObjectModel> m_model;
    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    // The statements of readUnloadedValues() by entity index and the properties they read (owned
    // by m_statements).
    QHash<std::pair<int, quint64>, sqlite3_stmt*> m_faultStatements;
    int m_readingDepth = 0;
    bool m_readTransaction = false; // begun by beginReading() and not ended yet
};

} // namespace plimsworth
