#include "store/BackupService.h"

#include "foundation/AppPaths.h"
#include "foundation/FutureHelpers.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RegularFile.h"
#include "foundation/objects/Predicate.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/Mirror.h"
#include "store/PersistentStoreCopy.h"
#include "store/Snippet.h"
#include "store/StoreNotifications.h"
#include "store/Tag.h"

#include "foundation/objects/SqliteStore.h"
#include "foundation/storage/CorruptCopy.h"
#include "store/StoreModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>

#include <cstdio>

namespace brindlet {

namespace {

const QString backupsKey = QStringLiteral("backups");
// Beside the store files, each backup folder keeps its own record, so that the list can be
// rebuilt from the folders.
const QString recordFileName = QStringLiteral("Backup.json");
// A record is a few hundred bytes; anything much larger is not one.
constexpr qint64 maximumRecordSize = 64 * 1024;
// A backup is written into a hidden folder of this name first and renamed when complete.
const QString partialPrefix = QStringLiteral(".Brindlet-");
const QString partialSuffix = QStringLiteral(".partial");

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The id a folder of the Documents folder is named by, or a null id.
QUuid backupId(const QString& name)
{
    const QUuid id = QUuid::fromString(name);
    return !id.isNull() && uuidText(id) == name.toUpper() && name.size() == 36 ? id : QUuid();
}

bool isPartialFolder(const QString& name)
{
    return name.startsWith(partialPrefix) && name.endsWith(partialSuffix)
        && !backupId(name.mid(partialPrefix.size(), name.size() - partialPrefix.size() - partialSuffix.size()))
                .isNull();
}

// Removes what interrupted backups left in `documents`: only hidden folders named the way this
// service names its unfinished backups.
void removeLeftovers(const QString& documents)
{
    if (documents.isEmpty()) {
        return;
    }
    const QFileInfoList entries
        = QDir(documents).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!isPartialFolder(entry.fileName())) {
            continue;
        }
        if (entry.isSymLink()) {
            QFile::remove(entry.filePath()); // the link only, never what it points to
        } else {
            QDir(entry.filePath()).removeRecursively();
        }
    }
}

bool writeRecordFile(const QString& folder, const Backup& record)
{
    QSaveFile file(QDir(folder).filePath(recordFileName));
    QByteArray bytes;
    try {
        bytes = plimsworth::Json::encode(record);
    } catch (const plimsworth::JsonError&) {
        return false;
    }
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int countRows(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return count;
}

// The record of a backup folder the list does not name: its own record file, or, for a folder
// made before backups kept one, what its store says (the file's date and its counts).
std::optional<Backup> recordOfFolder(const QFileInfo& folder, const QString& storeFileName)
{
    const QUuid id = backupId(folder.fileName());
    const QFileInfo store(QDir(folder.filePath()).filePath(storeFileName));
    if (id.isNull() || folder.isSymLink() || !store.isFile()) {
        return std::nullopt;
    }
    // Only a small regular file is read: a record linked to a named pipe or a device must not
    // hang or exhaust the program.
    if (const std::optional<QByteArray> bytes
        = plimsworth::readRegularFile(QDir(folder.filePath()).filePath(recordFileName), maximumRecordSize)) {
        try {
            Backup record = plimsworth::Json::decode<Backup>(*bytes);
            record.id = id;
            record.folder = QUrl::fromLocalFile(folder.absoluteFilePath());
            return record;
        } catch (const plimsworth::JsonError&) {
        }
    }
    sqlite3* db = nullptr;
    const QByteArray path = store.absoluteFilePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<Backup> record;
    if (plimsworth::SqliteStore::hasSchema(db, *StoreModel::shared(), nullptr)) {
        auto optionalCount = [](int count) { return count >= 0 ? std::optional<int>(count) : std::nullopt; };
        record = Backup { id, store.lastModified().toUTC(), QUrl::fromLocalFile(folder.absoluteFilePath()),
            optionalCount(countRows(db, "SELECT count(*) FROM \"Snippet\" WHERE \"parent\" IS NULL")),
            optionalCount(countRows(db, "SELECT count(*) FROM \"Folder\"")),
            optionalCount(countRows(db, "SELECT count(*) FROM \"Tag\"")) };
    }
    sqlite3_close(db);
    return record;
}

void printLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

std::optional<int> countOf(plimsworth::ManagedObjectContext& context, plimsworth::FetchRequestBase request)
{
    return context.count(request);
}

bool fail(QString* error, const QString& message)
{
    if (error) {
        *error = message;
    }
    return false;
}

// The backup folders of `documents` that `listed` does not name, each with the record of its own
// file or store, oldest first. Reads files: runs on a worker thread.
QList<Backup> unlistedBackups(const QString& documents, const QList<Backup>& listed, const QString& storeFileName)
{
    QSet<QUuid> listedIds;
    QSet<QString> listedFolders;
    for (const Backup& backup : listed) {
        listedIds.insert(backup.id);
        listedFolders.insert(QFileInfo(backup.folder.toLocalFile()).absoluteFilePath());
    }
    QList<Backup> found;
    for (const QFileInfo& folder : QDir(documents).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QUuid id = backupId(folder.fileName());
        if (id.isNull() || listedIds.contains(id) || listedFolders.contains(folder.absoluteFilePath())) {
            continue;
        }
        if (std::optional<Backup> record = recordOfFolder(folder, storeFileName)) {
            found.append(*record);
        }
    }
    return found;
}

} // namespace

BackupService& BackupService::shared()
{
    static BackupService* service
        = new BackupService(Database::shared(), [] { return plimsworth::AppPaths::documents(); });
    return *service;
}

durrowcache::Options BackupService::storageOptions()
{
    durrowcache::Options options;
    options.folder = QStringLiteral("Backups");
    return options;
}

BackupService::BackupService(
    Database& database, std::function<QString()> documents, const durrowcache::Options& options, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_documents(std::move(documents))
{
    try {
        m_storage = std::make_unique<durrowcache::Storage>(options);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Backups storage error: ") + QString::fromUtf8(error.what()));
    }
    load();
}

BackupService::~BackupService() = default;

void BackupService::load()
{
    QList<Backup> list;
    bool damaged = false;
    if (m_storage && m_storage->exists(backupsKey)) {
        // Every record that reads is kept; a list that reads only in part, or not at all, is kept
        // as it was before anything replaces it.
        try {
            QJsonValue json = plimsworth::Json::parse(m_storage->load(backupsKey));
            if (json.isObject() && json.toObject().contains(QStringLiteral("object"))) {
                json = json.toObject().value(QStringLiteral("object"));
            }
            damaged = !json.isArray();
            for (const QJsonValue& element : json.toArray()) {
                try {
                    list.append(plimsworth::Json::fromJson<Backup>(element));
                } catch (const plimsworth::JsonError&) {
                    damaged = true;
                }
            }
        } catch (const std::exception&) {
            damaged = true;
        }
        if (damaged) {
            durrowcache::keepCorruptCopy(m_storage->fileUrl(backupsKey));
        }
    }
    const QString documents = m_documents ? m_documents() : QString();
    removeLeftovers(documents);
    setBackups(std::move(list));
    if (damaged) {
        save();
    }
    relistInBackground(documents);
}

void BackupService::relistInBackground(const QString& documents)
{
    const quint64 pass = ++m_relistPass; // a later load() supersedes this pass
    if (documents.isEmpty()) {
        m_relisting = false;
        return;
    }
    m_relisting = true;
    plimsworth::runThenOnLaterTurn(
        QThreadPool::globalInstance(), this,
        [documents, listed = m_backups, store = storeFileName()] { return unlistedBackups(documents, listed, store); },
        [this, pass](const QList<Backup>& found) {
            if (m_relistPass == pass) {
                m_relisting = false;
                addRelisted(found);
            }
        });
}

void BackupService::addRelisted(const QList<Backup>& found)
{
    QList<Backup> list = m_backups;
    bool added = false;
    for (const Backup& record : found) {
        // A backup made meanwhile is listed already.
        const bool listed = std::any_of(list.begin(), list.end(),
            [&](const Backup& backup) { return backup.id == record.id || backup.folder == record.folder; });
        if (!listed) {
            list.append(record);
            added = true;
        }
    }
    if (!added) {
        emit relistingFinished();
        return;
    }
    std::stable_sort(list.begin(), list.end(), [](const Backup& a, const Backup& b) { return a.date < b.date; });
    setBackups(std::move(list));
    save();
    emit relistingFinished();
}

QString BackupService::storeFileName() const
{
    if (const auto container = m_database.container();
        container && !container->persistentStoreDescriptions().isEmpty()) {
        return QFileInfo(container->persistentStoreDescriptions().first().url).fileName();
    }
    return StoreModel::name + QStringLiteral(".sqlite");
}

void BackupService::save()
{
    if (!m_storage) {
        return;
    }
    try {
        // Kept in its {"object": [...]} envelope, the stored form of the list.
        m_storage->save(
            durrowcache::TypeWrapper<std::vector<Backup>> { { m_backups.begin(), m_backups.end() } }, backupsKey);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Failed to save the backup list: ") + QString::fromUtf8(error.what()));
    }
}

bool BackupService::backup(QString* error)
{
    const QString documents = m_documents ? m_documents() : QString();
    if (documents.isEmpty()) {
        return fail(error, QStringLiteral("There is no Documents folder"));
    }
    m_database.finishLoading();
    const auto container = m_database.container();
    const auto context = m_database.viewContext();
    if (!container || !context) {
        return fail(error, QStringLiteral("The snippet store is not open"));
    }
    // The copy holds what is saved; saving first makes it hold what the user sees.
    m_database.save();
    if (context->hasChanges()) {
        return fail(error, QStringLiteral("The snippet store could not be saved"));
    }

    const QUuid id = QUuid::createUuid();
    Backup record;
    record.id = id;
    record.date = QDateTime::currentDateTimeUtc();
    record.folder = QUrl::fromLocalFile(QDir(documents).filePath(uuidText(id)));
    plimsworth::FetchRequestBase snippets(Snippet::entityName);
    snippets.predicate = plimsworth::ComparisonPredicate::isNil(QStringLiteral("parent"));
    record.snippetCount = countOf(*context, snippets);
    record.folderCount = countOf(*context, plimsworth::FetchRequestBase(Folder::entityName));
    record.tagCount = countOf(*context, plimsworth::FetchRequestBase(Tag::entityName));

    // Written into a hidden folder and renamed once complete: an interrupted backup never leaves
    // a folder that looks like a backup (what it leaves is removed the next time).
    removeLeftovers(documents);
    const QString partial = QDir(documents).filePath(partialPrefix + uuidText(id) + partialSuffix);
    try {
        copyPersistentStores(*container, QUrl::fromLocalFile(partial));
    } catch (const CopyPersistentStoreErrors& failure) {
        printLine(QStringLiteral("backup error ") + failure.description());
        return fail(error, failure.description());
    }
    if (!writeRecordFile(partial, record) || !QDir().rename(partial, record.folder.toLocalFile())) {
        QDir(partial).removeRecursively(); // made above, for this backup only
        const QString message = QStringLiteral("Could not complete the backup at ") + record.folder.toString();
        printLine(QStringLiteral("backup error ") + message);
        return fail(error, message);
    }
    QList<Backup> list = m_backups;
    list.append(record);
    setBackups(std::move(list));
    save();
    return true;
}

bool BackupService::restore(const Backup& backup, QString* error)
{
    m_database.finishLoading();
    const auto container = m_database.container();
    if (!container) {
        return fail(error, QStringLiteral("The snippet store is not open"));
    }
    try {
        restorePersistentStore(*container, backup.folder);
    } catch (const CopyPersistentStoreErrors& failure) {
        printLine(QStringLiteral("restore error ") + failure.description());
        return fail(error, failure.message());
    }
    if (Mirror* mirror = m_database.mirror()) {
        mirror->libraryReplaced(); // with sync on, the other machines take the restored library too
    }
    plimsworth::NotificationCenter::shared().post(StoreNotifications::didBackup);
    return true;
}

void BackupService::setBackups(QList<Backup> backups)
{
    m_backups = std::move(backups);
    emit backupsChanged();
}

} // namespace brindlet
