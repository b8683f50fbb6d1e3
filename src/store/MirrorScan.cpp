/*
 * Walks the record folder of each entity and returns the files whose records may have to be
 * applied, without touching objects or the mirror's state. Cheap checks come first: the folder's
 * stamp, then each file's stamp against what is settled, known or bad, and only then is a file
 * opened and its JSON checked. Whatever can't be settled clears its folder's stamp, so that the
 * next scan looks into that folder again. All results travel in the returned Scan.
 */
#include "store/MirrorScan.h"

#include "foundation/json/Json.h"
#include "store/MirrorFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlet::mirror {

const QString recordSuffix = QStringLiteral(".json");
// stampOf() writes numbers and separators only, so no real file can have this stamp.
const QByteArray prunedStamp = QByteArrayLiteral("pruned");

namespace {

// "<UUID>.json" in upper case, as this side writes them; anything else is not a record.
std::optional<QUuid> idOfFileName(QStringView name)
{
    // A UUID without braces has 36 characters, so with the suffix a record's name has exactly 41.
    if (name.size() != 36 + recordSuffix.size() || !name.endsWith(recordSuffix)) {
        return std::nullopt;
    }
    const QStringView text = name.first(36);
    // One id must have one file name: with lower case allowed, two files could claim the same
    // record on a case-sensitive disk.
    for (QChar c : text) {
        if (c.isLower()) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull()) {
        return std::nullopt;
    }
    return id;
}

// Good for one run: run() moves the result out. The input is held by reference and must outlive
// the scanner.
class Scanner {
public:
    explicit Scanner(const ScanInput& input)
        : m_input(input)
        , m_folder(input.folder)
    {
        m_scan.folderStamps.resize(std::size_t(input.entityNames.size()));
        // Starts from what was settled before, so the entries of folders skipped in this scan are
        // carried over.
        m_scan.settled = input.settled;
    }

    Scan run()
    {
        // Taken before any folder is read, so a change made during the scan counts as recent. If
        // the scan starts at second 100, a folder last changed at 98 can be settled, one changed
        // at 99 can't.
        const qint64 passStart = QDateTime::currentSecsSinceEpoch();
        for (int e = 0; e < m_input.entityNames.size(); ++e) {
            readEntityFolder(e, passStart);
        }
        return std::move(m_scan);
    }

private:
    void readEntityFolder(int e, qint64 passStart)
    {
        QString error;
        const int folderFd = m_folder.entityFolder(m_input.entityNames[e], false, &error);
        struct stat folderInfo { };
        if (folderFd < 0 || ::fstat(folderFd, &folderInfo) != 0) {
            // A folder that is simply missing is passed over in silence; just a link in its place
            // is reported.
            if (QFileInfo(entityPath(e)).isSymLink()) {
                ++m_scan.refused; // a link put in place of the folder: nothing read through it
                m_scan.refusedReason = error;
            }
            return;
        }
        const FileStamp folderStamp = fileStampOf(folderInfo);
        // A full scan ignores this shortcut, because rewriting a file in place leaves the folder's
        // own time as it was.
        if (!m_input.fullScan && m_input.folderStamps[std::size_t(e)] == folderStamp) {
            return; // no file was added, renamed or removed in it
        }
        // A skipped folder and an unsettled one both have an empty stamp in the result; this list
        // tells them apart.
        m_scan.foldersRead.push_back(e);
        // A folder changed within the last second may change again without a new stamp (the
        // clock of file times is coarse): it is not taken as settled.
        if (folderStamp.seconds < passStart - 1) {
            m_scan.folderStamps[std::size_t(e)] = folderStamp;
        }
        // closedir() closes the descriptor it was given, and `folderFd` is still needed to read
        // the files, so the stream gets a duplicate. Duplicates share one read position, which an
        // earlier scan may have left at the end, hence the rewind.
        DIR* dir = ::fdopendir(::dup(folderFd));
        if (dir == nullptr) {
            return;
        }
        ::rewinddir(dir);
        while (const dirent* item = ::readdir(dir)) {
            const char* name = item->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                readFile(e, folderFd, name);
            }
        }
        ::closedir(dir);
    }

    QString entityPath(int e) const
    {
        return QDir(m_input.folder).filePath(QStringLiteral("records/") + m_input.entityNames[e]);
    }

    // Works only because the folder's stamp is set before its files are read: a file can take it
    // back, and nothing sets it again afterwards.
    void unsettled(int e) { m_scan.folderStamps[std::size_t(e)].reset(); }

    void readFile(int e, int folderFd, const char* name)
    {
        // This wraps the directory entry's buffer without copying, and the next readdir() may
        // overwrite it. What goes into the result is therefore built as QByteArray(name), which
        // copies.
        const QByteArray rawName = QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
        struct stat info { };
        const bool exists = MirrorFolder::status(folderFd, rawName, &info);
        const bool regular = exists && S_ISREG(info.st_mode);
        const FileStamp fileStamp = fileStampOf(info);
        if (regular && m_input.settled[std::size_t(e)].value(rawName) == fileStamp) {
            return;
        }
        const QString fileName = QFile::decodeName(name);
        const std::optional<QUuid> id = idOfFileName(fileName);
        if (!id) {
            ++m_scan.skipped; // conflict copies, partial downloads, other files
            unsettled(e);
            return;
        }
        const QString path = QDir(entityPath(e)).filePath(fileName);
        // A file that vanished after it was listed comes here too; it isn't counted as refused,
        // but the folder stays unsettled.
        if (!regular || info.st_size > MirrorFolder::maxRecordSize) {
            if (exists) {
                // A link or other special file named like a record, or a record too large to read.
                ++m_scan.refused;
                m_scan.refusedReason = regular ? QStringLiteral("%1 is larger than 16 MB.").arg(path)
                                               : QStringLiteral("%1 is a link or not a file.").arg(path);
            }
            unsettled(e);
            return;
        }
        const QByteArray stamp = stampOf(info);
        const QString key = m_input.entityNames[e] + QLatin1Char('/') + idText(*id);
        const auto known = m_input.known.constFind(key);
        // A pending record is read again even with an unchanged stamp, as the objects it refers to
        // may have arrived since.
        if (known != m_input.known.constEnd() && known->stamp == stamp && !known->pending) {
            m_scan.settled[std::size_t(e)].insert(QByteArray(name), fileStamp);
            return;
        }
        // A bad file that hasn't changed is counted again but not opened, so the total stays right
        // at each scan that reads the folder.
        if (m_input.badFiles.value(path) == stamp) {
            ++m_scan.skipped;
            unsettled(e);
            return;
        }
        QByteArray bytes;
        ++m_scan.read;
        const MirrorFolder::Read read = m_folder.read(folderFd, rawName, &bytes);
        if (read == MirrorFolder::Read::notAFile || read == MirrorFolder::Read::tooLarge) {
            ++m_scan.refused; // replaced since it was looked at
            m_scan.refusedReason = QStringLiteral("%1 is a link, not a file, or larger than 16 MB.").arg(path);
            unsettled(e);
            return;
        }
        std::optional<QJsonObject> record;
        if (read == MirrorFolder::Read::ok) {
            record = checkedRecord(m_input.entityNames[e], *id, bytes);
        }
        // A failed read and invalid content are treated alike: the path is remembered with this
        // stamp and is tried again once the stamp changes.
        if (!record) {
            m_scan.badFiles.insert(path, stamp);
            ++m_scan.skipped;
            unsettled(e);
            return;
        }
        if (m_input.badFiles.contains(path)) {
            m_scan.goodFiles << path;
        }
        // checkedRecord() has made sure of these types, so no default slips in. They are read
        // before the record is moved into the candidate.
        const qint64 time = record->value(QStringLiteral("modifiedAt")).toInteger();
        const QString device = record->value(QStringLiteral("device")).toString();
        const bool deleted = record->value(QStringLiteral("deleted")).toBool();
        m_scan.candidates.push_back(
            { e, *id, key, QByteArray(name), fileStamp, std::move(*record), stamp, time, device, deleted });
    }

    const ScanInput& m_input;
    MirrorFolder m_folder;
    Scan m_scan;
};

} // namespace

// File names, keys and ids inside records all use this form; another spelling would no longer
// match the files already written.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The inode tells apart a file that was replaced by another of the same size and time.
FileStamp fileStampOf(const struct stat& info)
{
    return { qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec), qint64(info.st_size), quint64(info.st_ino) };
}

// "<seconds>.<nanoseconds>:<size>:<inode>". A state file written before the inode was part of it
// holds "<seconds>.<nanoseconds>:<size>": those files are read once more, and found the same.
QByteArray stampOf(const struct stat& info)
{
    // Nanoseconds are not padded: 5 s and 7 ns, 120 bytes and inode 42 give "5.7:120:42". Stamps
    // are compared for equality, not parsed here.
    return QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec))
        + ':' + QByteArray::number(qint64(info.st_size)) + ':' + QByteArray::number(quint64(info.st_ino));
}

std::optional<QJsonObject> checkedRecord(const QString& entityName, const QUuid& id, const QByteArray& bytes)
{
    try {
        QJsonObject record = plimsworth::Json::decode<QJsonObject>(bytes);
        // Type and id must agree with the folder and file name, so a record copied under another
        // name is rejected. A deletion needs neither `fields` nor `references`; any other record
        // needs both as objects.
        const bool valid = record.value(QStringLiteral("recordType")).toString() == entityName
            && QUuid::fromString(record.value(QStringLiteral("id")).toString()) == id
            && record.value(QStringLiteral("modifiedAt")).isDouble()
            && record.value(QStringLiteral("device")).isString() && record.value(QStringLiteral("deleted")).isBool()
            && (record.value(QStringLiteral("deleted")).toBool()
                || (record.value(QStringLiteral("fields")).isObject()
                    && record.value(QStringLiteral("references")).isObject()));
        return valid ? std::optional<QJsonObject>(std::move(record)) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Scan scanFolder(const ScanInput& input)
{
    return Scanner(input).run();
}

} // namespace brindlet::mirror
