/*
 * Copies the snippet store into dated backup records and puts a chosen one back. The list lives in
 * m_backups and is mirrored to a small storage of its own, read once at construction and rewritten
 * after each backup. backup() saves the database, copies the store files and only then lists the
 * record; restore() replaces the store and tells the rest of the program through a notification.
 */
#include "snippets/store/BackupService.h"

#include "foundation/AppPaths.h"
#include "foundation/NotificationCenter.h"
#include "foundation/objects/Predicate.h"
#include "snippets/store/Database.h"
#include "snippets/store/Folder.h"
#include "snippets/store/PersistentStoreCopy.h"
#include "snippets/store/Snippet.h"
#include "snippets/store/StoreNotifications.h"
#include "snippets/store/Tag.h"

#include <QDir>

#include <cstdio>

namespace brindlet {

namespace {

const QString backupsKey = QStringLiteral("backups");

void printLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

std::optional<int> countOf(plimsworth::ManagedObjectContext& context, plimsworth::FetchRequestBase request)
{
    return context.count(request);
}

// Returns false so that callers can report and leave in one statement; a null `error` means the
// caller wants no message.
bool fail(QString* error, const QString& message)
{
    if (error) {
        *error = message;
    }
    return false;
}

} // namespace

BackupService& BackupService::shared()
{
    // Allocated once and never deleted, so its destructor does not run during program exit.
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
    // If the storage cannot be opened, m_storage stays null: load() then gives an empty list and
    // save() does nothing, but backups can still be made and are listed until the program ends.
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
    if (m_storage) {
        try {
            const auto stored = m_storage->load<std::vector<Backup>>(backupsKey);
            list = QList<Backup>(stored.begin(), stored.end());
        } catch (const std::exception&) {
            // A list that cannot be read counts as empty, and the service still starts.
            list.clear();
        }
    }
    setBackups(std::move(list));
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
    const auto container = m_database.container();
    const auto context = m_database.viewContext();
    if (!container || !context) {
        return fail(error, QStringLiteral("The snippet store is not open"));
    }
    // The copy holds what is saved; saving first makes it hold what the user sees.
    m_database.save();
    // Changes still pending after save() mean that it failed. Stopping here keeps a copy that
    // lacks them from being listed as a complete backup.
    if (context->hasChanges()) {
        return fail(error, QStringLiteral("The snippet store could not be saved"));
    }

    const QUuid id = QUuid::createUuid();
    Backup record;
    record.id = id;
    record.date = QDateTime::currentDateTimeUtc();
    // The folder is named after the record's own id, in upper case and without braces, so each
    // backup gets a separate folder below Documents.
    record.folder = QUrl::fromLocalFile(QDir(documents).filePath(id.toString(QUuid::WithoutBraces).toUpper()));
    plimsworth::FetchRequestBase snippets(Snippet::entityName);
    // Only snippets without a parent are counted: one snippet with three fragments counts as 1,
    // not 4.
    snippets.predicate = plimsworth::ComparisonPredicate::isNil(QStringLiteral("parent"));
    record.snippetCount = countOf(*context, snippets);
    record.folderCount = countOf(*context, plimsworth::FetchRequestBase(Folder::entityName));
    record.tagCount = countOf(*context, plimsworth::FetchRequestBase(Tag::entityName));

    try {
        // The copy comes before the list is touched, so a failed copy leaves no record pointing at
        // an unfinished folder.
        copyPersistentStores(*container, record.folder);
    } catch (const CopyPersistentStoreErrors& failure) {
        printLine(QStringLiteral("backup error ") + failure.description());
        return fail(error, failure.description());
    }
    // The list is changed through setBackups() so that backupsChanged() is emitted, and save()
    // follows because it writes m_backups.
    QList<Backup> list = m_backups;
    list.append(record);
    setBackups(std::move(list));
    save();
    return true;
}

bool BackupService::restore(const Backup& backup, QString* error)
{
    const auto container = m_database.container();
    if (!container) {
        return fail(error, QStringLiteral("The snippet store is not open"));
    }
    try {
        restorePersistentStore(*container, backup.folder);
    } catch (const CopyPersistentStoreErrors& failure) {
        printLine(QStringLiteral("restore error ") + failure.description());
        // The caller gets the message, while the longer account goes to standard output.
        return fail(error, failure.message());
    }
    // Posted by restore(), not by backup(), whatever its name suggests. It has to follow the
    // replacement, because listeners look their objects up again in the restored store.
    plimsworth::NotificationCenter::shared().post(StoreNotifications::didBackup);
    return true;
}

void BackupService::setBackups(QList<Backup> backups)
{
    m_backups = std::move(backups);
    emit backupsChanged();
}

} // namespace brindlet
