#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <vector>

struct stat;

namespace brindlet::mirror {

// What this side knows of one record of the mirror folder.
struct Known {
    qint64 time = 0;
    QString device;
    bool deleted = false;
    QByteArray hash;
    bool pending = false;
    QByteArray stamp; // the file as last seen: mtime, size and inode (stampOf)
};
// The stamp of a tombstone whose file was removed from the folder after its lifetime.
extern const QByteArray prunedStamp;

// A file's modification time, size and inode: the same stamp means the same content. The time
// alone does not tell two writes apart (file times advance in clock ticks, and two machines'
// records of one object are often the same size); a record is always written into a new file
// renamed over the one before, so a file never has the inode of the one it replaced.
struct FileStamp {
    qint64 seconds = -1;
    qint64 nanoseconds = -1;
    qint64 size = -1;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStampOf(const struct stat& info);

// One record file found new or changed, read and checked.
struct Candidate {
    int entity;
    QUuid id;
    QString key;
    QByteArray fileName;
    FileStamp fileStamp;
    QJsonObject record;
    QByteArray stamp;
    qint64 time;
    QString device;
    bool deleted;
};

// What a scan needs, copied from the mirror so that it can run on a worker thread.
struct ScanInput {
    QString folder;
    QStringList entityNames; // in the mirror's entity order
    QHash<QString, Known> known; // by "<Entity>/<ID>"
    std::vector<QHash<QByteArray, FileStamp>> settled; // per entity, by file name
    std::vector<std::optional<FileStamp>> folderStamps; // per entity: settled as of this stamp
    QHash<QString, QByteArray> badFiles; // path -> stamp of files that are not records
    bool fullScan = true;
};

// What reading the folder found: the records to decide on, and what the mirror learns of the
// folder (files settled, files that are not records, folders looked into).
struct Scan {
    std::vector<Candidate> candidates;
    // Per entity: the folder's stamp when every file in it ended settled.
    std::vector<std::optional<FileStamp>> folderStamps;
    std::vector<int> foldersRead;
    // The settled files of every entity as the mirror knew them, with those found settled now.
    std::vector<QHash<QByteArray, FileStamp>> settled;
    QHash<QString, QByteArray> badFiles; // found now
    QStringList goodFiles; // no longer bad
    int skipped = 0;
    int refused = 0;
    int read = 0; // files opened and read
    QString refusedReason; // the last one
};

// Lists the entity folders (every one on a full scan, else those whose stamp moved) and reads
// each file that is new or changed; touches nothing but the folder, so it runs on any thread.
Scan scanFolder(const ScanInput& input);

// The record in `bytes` when it is a well-formed record of that entity and id.
std::optional<QJsonObject> checkedRecord(const QString& entityName, const QUuid& id, const QByteArray& bytes);

QString idText(const QUuid& id);
QByteArray stampOf(const struct stat& info);
extern const QString recordSuffix;

} // namespace brindlet::mirror
