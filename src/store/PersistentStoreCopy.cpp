#include "store/PersistentStoreCopy.h"

#include "foundation/objects/PersistentContainer.h"
#include "foundation/objects/SqliteStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace brindlet {

using Kind = CopyPersistentStoreErrors::Kind;

namespace {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::invalidDestination:
        return QStringLiteral("invalidDestination");
    case Kind::destinationError:
        return QStringLiteral("destinationError");
    case Kind::destinationNotRemoved:
        return QStringLiteral("destinationNotRemoved");
    case Kind::copyStoreError:
        return QStringLiteral("copyStoreError");
    case Kind::invalidSource:
        return QStringLiteral("invalidSource");
    }
    return {};
}

void printLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString errorOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

Connection openConnection(const QString& path, int flags, QString* error)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        *error = raw != nullptr ? errorOf(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    return db;
}

// Runs a statement that yields at most one text or integer; the first column of the first row.
bool queryOne(sqlite3* db, const char* sql, QString* value, QString* error)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        *error = errorOf(db);
        return false;
    }
    Statement statement(raw);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        return true;
    }
    if (rc == SQLITE_DONE) {
        value->clear();
        return true;
    }
    *error = errorOf(db);
    return false;
}

// VACUUM INTO writes a consistent snapshot of the live database (WAL included) to `target`; the
// copy is then switched to a plain rollback journal so that it can be opened read-only later.
bool copyDatabase(sqlite3* live, const QString& target, QString* error)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(live, "VACUUM INTO ?1", -1, &raw, nullptr) != SQLITE_OK) {
        *error = errorOf(live);
        return false;
    }
    Statement statement(raw);
    const QByteArray path = target.toUtf8();
    sqlite3_bind_text(raw, 1, path.constData(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE) {
        *error = errorOf(live);
        return false;
    }
    statement.reset();
    Connection copy = openConnection(target, SQLITE_OPEN_READWRITE, error);
    if (!copy) {
        return false;
    }
    QString mode;
    if (!queryOne(copy.get(), "PRAGMA journal_mode=DELETE", &mode, error)) {
        return false;
    }
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("The copy kept the journal mode %1").arg(mode);
        return false;
    }
    return true;
}

// The backup at `path` must open read-only, pass the quick check, carry the live schema version
// and hold every table and column of the model.
bool validateBackup(sqlite3* live, const plimsworth::ObjectModel& model, const QString& path, QString* error)
{
    Connection backup = openConnection(path, SQLITE_OPEN_READONLY, error);
    if (!backup) {
        return false;
    }
    QString check;
    if (!queryOne(backup.get(), "PRAGMA quick_check", &check, error)) {
        return false;
    }
    if (check != QLatin1String("ok")) {
        *error = QStringLiteral("The backup store is damaged: ") + check;
        return false;
    }
    QString backupVersion;
    QString liveVersion;
    if (!queryOne(backup.get(), "PRAGMA user_version", &backupVersion, error)
        || !queryOne(live, "PRAGMA user_version", &liveVersion, error)) {
        return false;
    }
    if (backupVersion != liveVersion) {
        *error = QStringLiteral("The backup store has version %1, the live store %2").arg(backupVersion, liveVersion);
        return false;
    }
    QString why;
    if (!plimsworth::SqliteStore::hasSchema(backup.get(), model, &why)) {
        *error = QStringLiteral("The backup store is not a snippet library: ") + why;
        return false;
    }
    return true;
}

// Copies every page of `from` into `to` in one write transaction of `to`: afterwards `to` holds
// exactly what `from` held, or, on failure, what it held before.
bool copyPages(sqlite3* from, sqlite3* to, QString* error)
{
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (copy == nullptr) {
        *error = errorOf(to);
        return false;
    }
    const int rc = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
        return false;
    }
    return true;
}

// What a restore keeps beside the live store while it runs.
QString safetyCopyPath(const QString& livePath)
{
    return livePath + QStringLiteral(".before-restore");
}
const QString restoringPrefix = QStringLiteral(".restoring-");

// The folders QTemporaryDir makes from ".restoring-XXXXXX".
bool isRestoringFolder(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.restoring-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

// The journals SQLite keeps beside a database file.
constexpr const char* journalSuffixes[] = { "-journal", "-wal", "-shm" };

// Moves a copy of the live content out of the way of later restores and of the removal of their
// leftovers, under a name that says when, with its journal (which may still be needed to read it
// whole); the new path, or empty when it could not be moved.
QString keepSafetyCopy(const QString& path)
{
    const QString kept
        = path + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFileInfo::exists(kept) || !QFile::rename(path, kept)) {
        return {};
    }
    for (const char* suffix : journalSuffixes) {
        if (QFileInfo(path + QLatin1String(suffix)).isFile()) {
            QFile::rename(path + QLatin1String(suffix), kept + QLatin1String(suffix));
        }
    }
    return kept;
}

// Whether the database holds no object of the model at all; a table that cannot be read is not
// taken for an empty one.
bool holdsNothing(sqlite3* db, const plimsworth::ObjectModel& model)
{
    for (const plimsworth::EntityDescription& entity : model.entities()) {
        QString name = entity.name;
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QString any;
        QString error;
        const QByteArray sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(name).toUtf8();
        if (!queryOne(db, sql.constData(), &any, &error) || any != QLatin1String("0")) {
            return false;
        }
    }
    return true;
}

// Whether the copy at `path` may hold work the live store lacks: it holds objects, or cannot be
// read to say.
bool mayHoldWork(const QString& path, const plimsworth::ObjectModel& model)
{
    QString error;
    const Connection copy = openConnection(path, SQLITE_OPEN_READONLY, &error);
    return !copy || !holdsNothing(copy.get(), model);
}

bool passesQuickCheck(sqlite3* db)
{
    QString check;
    QString error;
    return queryOne(db, "PRAGMA quick_check", &check, &error) && check == QLatin1String("ok");
}

// The live store's content as it was before a restore, in a file beside it, until the restored
// content has been read back.
class SafetyCopy {
public:
    explicit SafetyCopy(const QString& livePath)
        : m_path(safetyCopyPath(livePath))
    {
    }
    ~SafetyCopy()
    {
        m_db.reset();
        if (m_discard) {
            QFile::remove(m_path);
        }
    }
    const QString& path() const { return m_path; }

    // Call after removeRestoreLeftovers(): a copy or a journal left by an earlier restore would
    // be taken into this one.
    bool take(sqlite3* live, QString* error)
    {
        m_db = openConnection(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        m_discard = true;
        return m_db != nullptr && copyPages(live, m_db.get(), error);
    }
    bool putBack(sqlite3* live, QString* error)
    {
        m_discard = copyPages(m_db.get(), live, error);
        return m_discard;
    }
    // Keeps the copy for good, out of the way of later restores; where it is now.
    QString keep()
    {
        m_db.reset();
        m_discard = false;
        const QString kept = keepSafetyCopy(m_path);
        return kept.isEmpty() ? m_path : kept;
    }

private:
    QString m_path;
    Connection m_db;
    bool m_discard = false;
};

// The backup's store file alone, copied into a folder of its own: SQLite would otherwise take in
// a log ("-wal") or its index lying beside the backup's file, which Back Up never leaves, and
// restore something other than the backup.
class BackupFileAlone {
public:
    // The copy lies beside the live store, on its disk, not in a temporary folder held in memory.
    explicit BackupFileAlone(const QString& livePath)
        : m_folder(QFileInfo(livePath).absolutePath() + QStringLiteral("/.restoring-XXXXXX"))
    {
    }
    bool take(const QString& backupPath, QString* error)
    {
        if (!m_folder.isValid()) {
            *error = QStringLiteral("no temporary folder: ") + m_folder.errorString();
            return false;
        }
        m_path = m_folder.filePath(QFileInfo(backupPath).fileName());
        QFile backup(backupPath);
        if (!backup.copy(m_path)) {
            *error = backup.errorString();
            return false;
        }
        return true;
    }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace

CopyPersistentStoreErrors::CopyPersistentStoreErrors(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_what(description().toUtf8())
{
}

QString CopyPersistentStoreErrors::description() const
{
    return kindName(m_kind) + QStringLiteral(": ") + m_message;
}

void copyPersistentStores(plimsworth::PersistentContainer& container, const QUrl& destination)
{
    if (!destination.isLocalFile()) {
        throw CopyPersistentStoreErrors(Kind::invalidDestination, QStringLiteral("Destination URL must be a file URL"));
    }
    const QString folder = destination.toLocalFile();
    // Whatever is already there belongs to someone else: it is never removed.
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
        throw CopyPersistentStoreErrors(
            Kind::destinationNotRemoved, QStringLiteral("Can't overwrite destination at ") + destination.toString());
    }
    if (!QDir().mkpath(folder)) {
        throw CopyPersistentStoreErrors(Kind::destinationError,
            QStringLiteral("Could not create destination directory at ") + destination.toString());
    }
    auto fail = [&](const QString& message) {
        QDir(folder).removeRecursively(); // made above, for this copy only
        throw CopyPersistentStoreErrors(Kind::copyStoreError, message);
    };
    for (const plimsworth::PersistentStoreDescription& description : container.persistentStoreDescriptions()) {
        if (description.url.isEmpty() || description.url == QLatin1String(":memory:")) {
            continue;
        }
        plimsworth::SqliteStore* store = container.persistentStore();
        if (store == nullptr || store->path() != description.url) {
            fail(QStringLiteral("The store at %1 is not loaded").arg(description.url));
        }
        QString error;
        if (!copyDatabase(store->connection(), QDir(folder).filePath(QFileInfo(description.url).fileName()), &error)) {
            fail(error);
        }
    }
}

void restorePersistentStore(plimsworth::PersistentContainer& container, const QUrl& source)
{
    if (!source.isLocalFile()) {
        throw CopyPersistentStoreErrors(Kind::invalidSource, QStringLiteral("Backup URL must be a file URL"));
    }
    const QFileInfo folder(source.toLocalFile());
    if (!folder.exists()) {
        throw CopyPersistentStoreErrors(Kind::invalidSource, QStringLiteral("Source URL must exist"));
    }
    if (!folder.isDir()) {
        throw CopyPersistentStoreErrors(Kind::invalidSource, QStringLiteral("Source URL must be a directory"));
    }
    plimsworth::SqliteStore* store = container.persistentStore();
    if (store == nullptr) {
        throw CopyPersistentStoreErrors(
            Kind::copyStoreError, QStringLiteral("Could not restore: the snippet store is not loaded"));
    }
    const QString backupPath = QDir(folder.filePath()).filePath(QFileInfo(store->path()).fileName());
    if (!QFileInfo(backupPath).isFile()) {
        throw CopyPersistentStoreErrors(Kind::invalidSource,
            QStringLiteral("Missing backup store for ") + QUrl::fromLocalFile(backupPath).toString());
    }
    // What an earlier restore that was cut short left goes first (the live store is open).
    removeRestoreLeftovers(*store);
    QString error;
    BackupFileAlone alone(store->path());
    if (!alone.take(backupPath, &error)) {
        throw CopyPersistentStoreErrors(
            Kind::copyStoreError, QStringLiteral("Could not restore: the backup store could not be read: ") + error);
    }
    if (!validateBackup(store->connection(), store->model(), alone.path(), &error)) {
        throw CopyPersistentStoreErrors(Kind::copyStoreError, QStringLiteral("Could not restore: ") + error);
    }
    Connection backup = openConnection(alone.path(), SQLITE_OPEN_READONLY, &error);
    if (!backup) {
        throw CopyPersistentStoreErrors(Kind::copyStoreError, QStringLiteral("Could not restore: ") + error);
    }
    sqlite3* live = store->connection();
    SafetyCopy before(store->path());
    if (!before.take(live, &error)) {
        throw CopyPersistentStoreErrors(
            Kind::copyStoreError, QStringLiteral("Could not restore: the live store could not be kept: ") + error);
    }
    // One step copies every page in one write transaction of the live connection: it either
    // replaces the whole content or leaves it as it was.
    if (!copyPages(backup.get(), live, &error)) {
        throw CopyPersistentStoreErrors(Kind::copyStoreError, QStringLiteral("Could not restore: ") + error);
    }
    // The view context changes only once the restored content has been read in full; until then
    // its objects and unsaved changes stay as they were.
    QString readError;
    if (!container.viewContext()->reload(&readError)) {
        QString putBackError;
        if (!before.putBack(live, &putBackError)) {
            printLine(QStringLiteral("The live store could not be put back; its content is kept at ") + before.keep()
                + QStringLiteral(": ") + putBackError);
        }
        throw CopyPersistentStoreErrors(Kind::copyStoreError,
            QStringLiteral("Could not restore: the restored store could not be read: ") + readError);
    }
    // On the disk before the copy of the content it replaced goes.
    store->flush(true);
    printLine(QStringLiteral("Restored temp store: ") + store->path());
}

void removeRestoreLeftovers(plimsworth::SqliteStore& store)
{
    if (store.path().isEmpty() || store.path() == QLatin1String(":memory:")) {
        return;
    }
    const QFileInfo live(store.path());
    const QDir folder = live.dir();
    for (const QFileInfo& entry : folder.entryInfoList({ restoringPrefix + u'*' },
             QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!isRestoringFolder(entry.fileName())) {
            continue;
        }
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(entry.filePath()); // the entry only, never what a link points to
        } else {
            QDir(entry.filePath()).removeRecursively();
        }
    }
    const QString copy = safetyCopyPath(live.absoluteFilePath());
    const QFileInfo copyInfo(copy);
    if (copyInfo.exists() || copyInfo.isSymLink()) {
        const auto liveInDoubt = [&] {
            return holdsNothing(store.connection(), store.model()) || !passesQuickCheck(store.connection());
        };
        if (copyInfo.isFile() && !copyInfo.isSymLink() && mayHoldWork(copy, store.model()) && liveInDoubt()) {
            const QString kept = keepSafetyCopy(copy);
            printLine(QStringLiteral("The library from before an interrupted restore is kept at ")
                + (kept.isEmpty() ? copy : kept));
            if (kept.isEmpty()) {
                return; // nothing of it goes
            }
        } else {
            QFile::remove(copy);
        }
    }
    // Its journal (a rollback journal: a later copy of the same name would take it in).
    for (const char* suffix : journalSuffixes) {
        QFile::remove(copy + QLatin1String(suffix));
    }
}

} // namespace brindlet
