/*
 * Writes outgoing records into the mirror folder unless it already holds a newer one, and turns
 * what is known of records into JSON rows. writeRecords compares each item with the record on disk
 * before writing it, and returns one stamp per item in the order given. Intent files and the state
 * file share one row layout, so the same code reads both back.
 */
#include "store/MirrorWrite.h"

#include "foundation/RegularFile.h"
#include "foundation/json/Json.h"
#include "store/MirrorFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace brindlet::mirror {

namespace {

// A record that is missing, unreadable or malformed counts as not newer, so the outgoing one is
// written in its place.
bool folderHoldsNewer(MirrorFolder& folder, const Outgoing& item)
{
    QString error;
    const int fd = folder.entityFolder(item.entityName, false, &error);
    QByteArray bytes;
    if (fd < 0
        || folder.read(fd, QFile::encodeName(idText(item.id) + recordSuffix), &bytes) != MirrorFolder::Read::ok) {
        return false;
    }
    const std::optional<QJsonObject> record = checkedRecord(item.entityName, item.id, bytes);
    return record
        && isNewer(record->value(QStringLiteral("modifiedAt")).toInteger(),
            record->value(QStringLiteral("device")).toString(), item.next.time, item.next.device);
}

} // namespace

const QByteArray supersededStamp = QByteArrayLiteral("superseded");

// The later time wins and the device text breaks a tie: at time 500, "b" is newer than "a". Equal
// time and device give false either way round.
bool isNewer(qint64 time, const QString& device, qint64 otherTime, const QString& otherDevice)
{
    return time != otherTime ? time > otherTime : device > otherDevice;
}

bool writeRecordFile(MirrorFolder& folder, const QString& entityName, const QUuid& id, const QByteArray& bytes,
    QByteArray* stamp, QString* error)
{
    const QString name = idText(id) + recordSuffix;
    if (bytes.size() > MirrorFolder::maxRecordSize) {
        *error
            = QStringLiteral("%1 of %2 is larger than 16 MB: other machines would not read it.").arg(name, entityName);
        return false;
    }
    const int fd = folder.entityFolder(entityName, false, error);
    struct stat info { };
    if (fd < 0 || !folder.write(fd, QFile::encodeName(name), bytes, &info, error)) {
        return false;
    }
    *stamp = stampOf(info);
    return true;
}

// One failed item does not stop the rest: its stamp stays empty, and `error`, if empty at the
// start, keeps the first failure.
std::vector<QByteArray> writeRecords(const QString& root, const std::vector<Outgoing>& outgoing, QString* error)
{
    MirrorFolder folder(root);
    std::vector<QByteArray> stamps(outgoing.size());
    for (std::size_t i = 0; i < outgoing.size(); ++i) {
        const Outgoing& item = outgoing[i];
        if (folderHoldsNewer(folder, item)) {
            stamps[i] = supersededStamp;
            continue;
        }
        QString failed;
        if (!writeRecordFile(folder, item.entityName, item.id, item.bytes, &stamps[i], &failed)) {
            *error = error->isEmpty() ? failed : *error;
        }
    }
    return stamps;
}

QJsonArray knownRow(const QString& key, const Known& known)
{
    // MirrorState::readRows takes these seven values by position and skips a row of any other
    // length, so change both together.
    return QJsonArray { key, known.time, known.device, known.deleted, QString::fromLatin1(known.hash.toBase64()),
        known.pending, QString::fromLatin1(known.stamp) };
}

void writeIntentFile(const QString& path, const QString& folder, const QString& device,
    const std::vector<std::pair<QString, Known>>& entries)
{
    if (path.isEmpty()) {
        return;
    }
    QJsonArray rows;
    for (const auto& [key, known] : entries) {
        rows.append(knownRow(key, known));
    }
    const QJsonObject intent { { QStringLiteral("folder"), folder }, { QStringLiteral("device"), device },
        { QStringLiteral("records"), rows } };
    // Like the state file: into its own folder, never through a link of its name.
    plimsworth::replaceRegularFile(path, plimsworth::Json::encode(intent));
}

} // namespace brindlet::mirror
