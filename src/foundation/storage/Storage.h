#pragma once

#include "foundation/json/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

namespace durrowcache {

// The standard folders a store can live in.
enum class SearchPathDirectory {
    applicationSupport, // $XDG_DATA_HOME, else ~/.local/share
    caches, // $XDG_CACHE_HOME, else ~/.cache
    documents, // the user's Documents folder
};

// Where a Storage keeps its files.
struct Options {
    SearchPathDirectory searchPathDirectory = SearchPathDirectory::applicationSupport;
    // Below the base folder; may hold "/" to name nested folders. Default: the bundle
    // identifier followed by "/Default".
    QString folder;
    // A local folder used as the base instead of searchPathDirectory.
    std::optional<QString> directoryUrl;

    Options();
};

// The store's own failures.
class StorageError : public std::exception {
public:
    enum class Code {
        missingFileAttributeKey, // the file has no modification date
        expired, // the value is older than the age asked for
        notFound, // (kept for callers; no operation raises it)
        encodeData, // a value could not be encoded (an image: durrowcache::saveImage)
        decodeData, // a file's bytes are not the value asked for (an image: durrowcache::loadImage)
        createFile, // the file could not be written
    };

    explicit StorageError(Code code, std::optional<double> maxAge = std::nullopt);

    Code code() const { return m_code; }
    // For expired: the maximum age that was asked for, in seconds.
    std::optional<double> maxAge() const { return m_maxAge; }
    // For missingFileAttributeKey: the attribute that was missing.
    static constexpr const char* modificationDateKey = "modificationDate";
    const char* what() const noexcept override;

private:
    Code m_code;
    std::optional<double> m_maxAge;
};

// A failure of the file system (a missing file, a folder that cannot be made or listed...).
class FileSystemError : public std::exception {
public:
    FileSystemError(QString path, QString description, bool notFound);

    QString path() const { return m_path; }
    QString description() const { return m_description; }
    // Whether nothing exists at path.
    bool isNotFound() const { return m_notFound; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_path;
    QString m_description;
    bool m_notFound;
    QByteArray m_what;
};

// One entry of the store's folder.
struct File {
    QString name;
    QString url; // the folder path with the name appended
    std::optional<QDateTime> modificationDate;
    std::optional<quint64> size;
};

// The envelope a value is stored in when it cannot be encoded on its own: {"object": value}.
template <class T> struct TypeWrapper {
    T object;

    void encode(plimsworth::JsonEncoder& encoder) const { encoder.encode(object, "object"); }
    static TypeWrapper decode(const plimsworth::JsonDecoder& decoder) { return { decoder.decode<T>("object") }; }
};

// A key/value store: one folder, one file per key (the key is the file name), with a memory
// layer in front of the files. Values are stored as JSON (any codable type), as raw bytes, or
// in a form their own module encodes (images as TIFF: ImageStorage.h of plimsworth_image). A load may ask for the value
// to be no older than a maximum age, measured from the file's modification date.
//
//     durrowcache::Options options;
//     options.folder = "Backups";
//     durrowcache::Storage storage(options);                    // throws when the folder cannot be made
//     storage.save(backups, "backups");                         // JSON; throws on failure
//     auto list = storage.load<std::vector<Backup>>("backups"); // throws when missing or unreadable
//
// Writes are atomic (a temporary file renamed over the old one). Keys that are ".", ".." or
// hold "/" or NUL never reach the file system: saving them fails with createFile, loading
// them with a not-found FileSystemError. The memory layer is safe to use from several
// threads; two concurrent saves of one key leave whichever write finished last.
class Storage {
public:
    // How old a loaded value may be.
    struct Expiry {
        static Expiry never() { return Expiry {}; }
        static Expiry maxAge(double seconds) { return Expiry { seconds }; }
        std::optional<double> maxAgeSeconds;
    };

    explicit Storage(Options options = Options());
    virtual ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const Options& options() const { return m_options; }
    QString folderUrl() const { return m_folderUrl; }

    // The folder with the key appended.
    virtual QString fileUrl(const QString& key) const;
    // Whether anything exists on disk for the key (the memory layer is not consulted).
    virtual bool exists(const QString& key) const;

    // Codable values: the file holds the value's JSON (the {"object": ...} envelope only when
    // the value cannot be encoded on its own).
    template <class T> void save(const T& object, const QString& key);
    template <class T> T load(const QString& key, Expiry expiry = Expiry::never());

    // Raw bytes, stored unchanged.
    void save(const QByteArray& data, const QString& key);
    QByteArray load(const QString& key, Expiry expiry = Expiry::never());

    // Values encoded elsewhere (images: durrowcache::saveImage / loadImage): `bytes` are the file,
    // the memory layer keeps `value` at `cost`. A load answers the value kept in memory, or else
    // decodes the file with `decode` (which throws when the bytes are no T) and keeps the result
    // at `cost(value)`.
    template <class T> void saveEncoded(const T& value, const QByteArray& bytes, qint64 cost, const QString& key);
    template <class T, class Decode, class Cost>
    T loadDecoded(const QString& key, Expiry expiry, Decode&& decode, Cost&& cost);

    // Removes the key's memory entry, then its file (throws when that fails).
    virtual void remove(const QString& key);
    // Empties the memory layer, removes the folder and makes it again.
    virtual void removeAll();
    // Removes the entries the predicate selects (a throwing predicate removes nothing).
    void removeAll(const std::function<bool(const File&)>& predicate);

    // Bounds the memory layer to about `bytes` (images by their pixel data, other values by their
    // stored size), dropping the least recently used values first; 0 (the default) is no bound.
    // A value larger than the bound is not kept in memory at all.
    void setMemoryLimit(qint64 bytes);
    qint64 memoryLimit() const;
    // What the memory layer holds now, measured as for the bound.
    qint64 memoryCost() const;

    std::vector<File> files() const;
    File file(const QString& key) const;
    QDateTime modificationDate(const QString& key) const;
    quint64 folderSize() const;
    bool isEmpty() const;

protected:
    // The current date; the age check compares file dates with it.
    virtual QDateTime currentDate() const;

private:
    enum class Kind { codable, data, encoded };
    struct Entry {
        Kind kind;
        std::type_index type;
        std::shared_ptr<const void> value;
        qint64 cost = 0;
        std::list<QString>::iterator recency = {};
    };

    void ensureFolder() const;
    void checkExpiry(const QString& key, Expiry expiry) const;
    void writeFile(const QString& key, const QByteArray& bytes);
    QByteArray readFile(const QString& key) const;
    void remember(const QString& key, Entry entry, qint64 cost);
    void forget(const QString& key);
    void forgetLocked(const QString& key) const;
    std::optional<Entry> cached(const QString& key, Kind kind, std::type_index type) const;

    Options m_options;
    QString m_folderUrl;
    mutable QMutex m_mutex;
    // The memory layer; a lookup moves its key to the front of `m_recency` (most recent first).
    mutable QHash<QString, Entry> m_cache;
    mutable std::list<QString> m_recency;
    mutable qint64 m_memoryCost = 0;
    qint64 m_memoryLimit = 0;
};

template <class T> void Storage::save(const T& object, const QString& key)
{
    QByteArray bytes;
    try {
        bytes = plimsworth::Json::encode(object);
    } catch (const plimsworth::JsonError&) {
        bytes = plimsworth::Json::encode(TypeWrapper<T> { object });
    }
    writeFile(key, bytes);
    remember(key, Entry { Kind::codable, std::type_index(typeid(T)), std::make_shared<const T>(object) }, bytes.size());
}

template <class T> T Storage::load(const QString& key, Expiry expiry)
{
    checkExpiry(key, expiry);
    if (const std::optional<Entry> entry = cached(key, Kind::codable, std::type_index(typeid(T)))) {
        return *std::static_pointer_cast<const T>(entry->value);
    }
    const QByteArray bytes = readFile(key);
    std::shared_ptr<const T> value;
    try {
        value = std::make_shared<const T>(plimsworth::Json::decode<T>(bytes));
    } catch (const plimsworth::JsonError&) {
        value = std::make_shared<const T>(plimsworth::Json::decode<TypeWrapper<T>>(bytes).object);
    }
    remember(key, Entry { Kind::codable, std::type_index(typeid(T)), value }, bytes.size());
    return *value;
}

template <class T> void Storage::saveEncoded(const T& value, const QByteArray& bytes, qint64 cost, const QString& key)
{
    writeFile(key, bytes);
    remember(key, Entry { Kind::encoded, std::type_index(typeid(T)), std::make_shared<const T>(value) }, cost);
}

template <class T, class Decode, class Cost>
T Storage::loadDecoded(const QString& key, Expiry expiry, Decode&& decode, Cost&& cost)
{
    checkExpiry(key, expiry);
    if (const std::optional<Entry> entry = cached(key, Kind::encoded, std::type_index(typeid(T)))) {
        return *std::static_pointer_cast<const T>(entry->value);
    }
    auto value = std::make_shared<const T>(decode(readFile(key)));
    remember(key, Entry { Kind::encoded, std::type_index(typeid(T)), value }, cost(*value));
    return *value;
}

} // namespace durrowcache
