/*
 * Stores each key as one file in a folder and keeps recently used values in memory in front of it.
 * A save writes the file first and remembers the value only if that worked; a load checks the
 * file's age, then asks the memory layer, then reads the file and remembers the result. The cache,
 * the recency list and the cost total describe the same entries and change together under one
 * mutex. Disk work runs outside that mutex.
 */
#include "foundation/storage/Storage.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

#ifndef BRINDLET_BUNDLE_IDENTIFIER
// Must be a string literal, because Options passes it to QStringLiteral.
#define BRINDLET_BUNDLE_IDENTIFIER ""
#endif

namespace durrowcache {

namespace {

QString xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

QString standardDirectory(SearchPathDirectory directory)
{
    switch (directory) {
    case SearchPathDirectory::applicationSupport:
        return xdgFolder("XDG_DATA_HOME", ".local/share");
    case SearchPathDirectory::caches:
        return xdgFolder("XDG_CACHE_HOME", ".cache");
    case SearchPathDirectory::documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    return {};
}

// Keys name one file directly in the folder; anything that could leave it is refused.
bool isSafeKey(const QString& key)
{
    // Only the exact names "." and ".." are refused, so "..a" and ".hidden" are valid keys.
    return !key.isEmpty() && key != QLatin1String(".") && key != QLatin1String("..") && !key.contains(QLatin1Char('/'))
        && !key.contains(QChar(0));
}

FileSystemError notFound(const QString& path)
{
    return FileSystemError(path, QStringLiteral("no such file or folder"), true);
}

void removeItem(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone needs the second test to be
    // removable. Below, a link to a folder is removed as a link; recursing would delete the
    // target's contents.
    if (!info.exists() && !info.isSymLink()) {
        throw notFound(path);
    }
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed) {
        throw FileSystemError(path, QStringLiteral("could not be removed"), false);
    }
}

} // namespace

Options::Options()
    : folder(QStringLiteral(BRINDLET_BUNDLE_IDENTIFIER) + QStringLiteral("/Default"))
{
}

StorageError::StorageError(Code code, std::optional<double> maxAge)
    : m_code(code)
    , m_maxAge(maxAge)
{
}

const char* StorageError::what() const noexcept
{
    switch (m_code) {
    case Code::missingFileAttributeKey:
        return "the file has no modification date";
    case Code::expired:
        return "the stored value has expired";
    case Code::notFound:
        return "not found";
    case Code::encodeData:
        return "the image could not be encoded";
    case Code::decodeData:
        return "the file is not an image";
    case Code::createFile:
        return "the file could not be written";
    }
    return "storage error";
}

// m_what is built from the members, not the parameters, which have been moved from by then. This
// relies on m_what being declared last.
FileSystemError::FileSystemError(QString path, QString description, bool notFound)
    : m_path(std::move(path))
    , m_description(std::move(description))
    , m_notFound(notFound)
    , m_what((m_path + QStringLiteral(": ") + m_description).toUtf8())
{
}

Storage::Storage(Options options)
    : m_options(std::move(options))
{
    const QString base
        = m_options.directoryUrl ? *m_options.directoryUrl : standardDirectory(m_options.searchPathDirectory);
    if (base.isEmpty()) {
        throw FileSystemError(base, QStringLiteral("the standard folder could not be found"), true);
    }
    m_folderUrl = QDir::cleanPath(base + QLatin1Char('/') + m_options.folder);
    ensureFolder();
}

Storage::~Storage() = default;

void Storage::ensureFolder() const
{
    const QFileInfo info(m_folderUrl);
    // A link with a missing target counts as present and is left alone.
    if (info.exists() || info.isSymLink()) {
        return; // even a plain file: saves below it then fail
    }
    if (!QDir().mkpath(m_folderUrl)) {
        throw FileSystemError(m_folderUrl, QStringLiteral("the folder could not be created"), false);
    }
}

// Does not check the key; callers test isSafeKey before they touch the disk. An override does not
// affect file(), files() or the age check, which build their paths from m_folderUrl.
QString Storage::fileUrl(const QString& key) const
{
    return m_folderUrl + QLatin1Char('/') + key;
}

bool Storage::exists(const QString& key) const
{
    if (!isSafeKey(key)) {
        return false;
    }
    const QFileInfo info(fileUrl(key));
    return info.exists() || info.isSymLink();
}

QDateTime Storage::currentDate() const
{
    return QDateTime::currentDateTimeUtc();
}

// Reads the date from disk, so a missing file throws here when a maximum is given, even if its
// value is in memory. With a maximum of 60 s, a file 90 s old is expired and one exactly 60 s old
// is not; a date in the future gives a negative age.
void Storage::checkExpiry(const QString& key, Expiry expiry) const
{
    if (!expiry.maxAgeSeconds) {
        return;
    }
    const QDateTime now = currentDate();
    const QDateTime modified = modificationDate(key);
    const double age = static_cast<double>(modified.msecsTo(now)) / 1000.0;
    // A NaN age or maximum fails the comparison and counts as expired.
    if (!(*expiry.maxAgeSeconds >= age)) {
        throw StorageError(StorageError::Code::expired, *expiry.maxAgeSeconds);
    }
}

// A short write or failed commit leaves the old file in place, since QSaveFile replaces it only on
// commit. After such a failure the next load reads that old file.
void Storage::writeFile(const QString& key, const QByteArray& bytes)
{
    bool written = false;
    if (isSafeKey(key)) {
        QSaveFile file(fileUrl(key));
        written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }
    if (!written) {
        // The memory layer must not serve a value that is not on disk.
        forget(key);
        throw StorageError(StorageError::Code::createFile);
    }
}

QByteArray Storage::readFile(const QString& key) const
{
    const QString path = fileUrl(key);
    if (!isSafeKey(key)) {
        throw notFound(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError(path, file.errorString(), !QFileInfo::exists(path));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileSystemError(path, file.errorString(), false);
    }
    return bytes;
}

// Dropping the key's earlier entry first keeps its cost from being counted twice, and removes the
// old value even when the new one is too large to keep. With a limit of 100, a (60) and b (30)
// held and a used least recently, adding c (40) makes 130; dropping a leaves 70.
void Storage::remember(const QString& key, Entry entry, qint64 cost)
{
    QMutexLocker locker(&m_mutex);
    forgetLocked(key);
    if (m_memoryLimit > 0 && cost > m_memoryLimit) {
        return;
    }
    m_recency.push_front(key);
    entry.cost = cost;
    // The entry can hold this iterator because std::list iterators stay valid while other nodes
    // are added, moved or erased.
    entry.recency = m_recency.begin();
    m_cache.insert(key, std::move(entry));
    m_memoryCost += cost;
    while (m_memoryLimit > 0 && m_memoryCost > m_memoryLimit && !m_recency.empty()) {
        forgetLocked(m_recency.back());
    }
}

void Storage::forget(const QString& key)
{
    QMutexLocker locker(&m_mutex);
    forgetLocked(key);
}

// The caller must hold m_mutex, which is not recursive. The key may be a reference into m_recency
// itself, so it must not be used once its node is erased; the last step goes through the iterator
// instead.
void Storage::forgetLocked(const QString& key) const
{
    const auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        return;
    }
    m_memoryCost -= it->cost;
    m_recency.erase(it->recency);
    m_cache.erase(it);
}

// Kind and type must both match, which makes the callers' static_pointer_cast valid; otherwise the
// load falls back to the file. The copy returned shares ownership, so the value outlives an
// eviction by another thread.
std::optional<Storage::Entry> Storage::cached(const QString& key, Kind kind, std::type_index type) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd() || it->kind != kind || it->type != type) {
        return std::nullopt;
    }
    m_recency.splice(m_recency.begin(), m_recency, it->recency);
    return *it;
}

void Storage::setMemoryLimit(qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    // A negative limit becomes 0, which means no bound.
    m_memoryLimit = std::max<qint64>(bytes, 0);
    while (m_memoryLimit > 0 && m_memoryCost > m_memoryLimit && !m_recency.empty()) {
        forgetLocked(m_recency.back());
    }
}

qint64 Storage::memoryLimit() const
{
    QMutexLocker locker(&m_mutex);
    return m_memoryLimit;
}

qint64 Storage::memoryCost() const
{
    QMutexLocker locker(&m_mutex);
    return m_memoryCost;
}

void Storage::save(const QByteArray& data, const QString& key)
{
    writeFile(key, data);
    remember(key, Entry { Kind::data, std::type_index(typeid(QByteArray)), std::make_shared<const QByteArray>(data) },
        data.size());
}

QByteArray Storage::load(const QString& key, Expiry expiry)
{
    // Checked before the memory layer, so a cached value expires with its file. Without a maximum
    // age, a cached value is returned without touching the disk.
    checkExpiry(key, expiry);
    if (const std::optional<Entry> entry = cached(key, Kind::data, std::type_index(typeid(QByteArray)))) {
        return *std::static_pointer_cast<const QByteArray>(entry->value);
    }
    QByteArray bytes = readFile(key);
    remember(key, Entry { Kind::data, std::type_index(typeid(QByteArray)), std::make_shared<const QByteArray>(bytes) },
        bytes.size());
    return bytes;
}

void Storage::remove(const QString& key)
{
    // Memory goes first, so a failed removal cannot leave a cached value behind.
    forget(key);
    if (!isSafeKey(key)) {
        throw notFound(fileUrl(key));
    }
    removeItem(fileUrl(key));
}

void Storage::removeAll()
{
    {
        QMutexLocker locker(&m_mutex);
        m_cache.clear();
        m_recency.clear();
        m_memoryCost = 0;
    }
    removeItem(m_folderUrl);
    // Saves do not create the folder, so it must exist again before the next one.
    ensureFolder();
}

void Storage::removeAll(const std::function<bool(const File&)>& predicate)
{
    std::vector<File> selected;
    for (File& file : files()) {
        if (predicate(file)) {
            selected.push_back(std::move(file));
        }
    }
    // Files go one by one; a failure throws and leaves the remaining ones in place.
    for (const File& file : selected) {
        forget(file.name);
        removeItem(m_folderUrl + QLatin1Char('/') + file.name);
    }
}

std::vector<File> Storage::files() const
{
    const QFileInfo folder(m_folderUrl);
    if (!folder.isDir()) {
        throw FileSystemError(m_folderUrl, QStringLiteral("the folder cannot be listed"), !folder.exists());
    }
    // QDir::System is what makes links with a missing target appear in the list.
    const QStringList names
        = QDir(m_folderUrl)
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<File> result;
    result.reserve(names.size());
    for (const QString& name : names) {
        result.push_back(file(name));
    }
    return result;
}

File Storage::file(const QString& key) const
{
    const QString path = m_folderUrl + QLatin1Char('/') + key;
    if (!isSafeKey(key)) {
        throw notFound(path);
    }
    const QFileInfo info(path);
    File file;
    file.name = key;
    file.url = path;
    if (info.exists()) {
        const QDateTime modified = info.lastModified().toUTC();
        if (modified.isValid()) {
            file.modificationDate = modified;
        }
        file.size = static_cast<quint64>(info.size());
        return file;
    }
    // A link whose target is gone is still an entry of the folder: it is described by the
    // link's own attributes, so listing, sizing and removing by age keep working.
    struct stat link { };
    if (!info.isSymLink() || ::lstat(QFile::encodeName(path).constData(), &link) != 0) {
        throw notFound(path);
    }
    // Seconds and nanoseconds become milliseconds: 5 s and 250000000 ns give 5000 + 250 = 5250.
    const QDateTime modified
        = QDateTime::fromMSecsSinceEpoch(qint64(link.st_mtim.tv_sec) * 1000 + link.st_mtim.tv_nsec / 1000000, Qt::UTC);
    if (modified.isValid()) {
        file.modificationDate = modified;
    }
    file.size = static_cast<quint64>(link.st_size);
    return file;
}

QDateTime Storage::modificationDate(const QString& key) const
{
    const File entry = file(key);
    if (!entry.modificationDate) {
        throw StorageError(StorageError::Code::missingFileAttributeKey);
    }
    return *entry.modificationDate;
}

quint64 Storage::folderSize() const
{
    // Adds direct entries only; files inside a subfolder are not visited.
    quint64 total = 0;
    for (const File& entry : files()) {
        total += entry.size.value_or(0);
    }
    return total;
}

bool Storage::isEmpty() const
{
    const QFileInfo folder(m_folderUrl);
    if (!folder.isDir()) {
        throw FileSystemError(m_folderUrl, QStringLiteral("the folder cannot be listed"), !folder.exists());
    }
    // The same filters as in files(), so a hidden file or dangling link also makes the folder
    // non-empty.
    return QDir(m_folderUrl).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace durrowcache
