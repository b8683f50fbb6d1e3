#pragma once

#include "store/MirrorScan.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

namespace brindlet {
class MirrorFolder;
}

namespace brindlet::mirror {

// A record ready to be written, what this side knew of it when it was made, and what it knows
// once it is written.
struct Outgoing {
    QString entityName;
    QUuid id;
    QString key;
    QByteArray bytes;
    Known before;
    Known next;
};

// Whether the record (time, device) is the newer one: time first, then the device id.
bool isNewer(qint64 time, const QString& device, qint64 otherTime, const QString& otherDevice);

// Writes one record file (exclusively, through checked folders); false with the reason when the
// record is over the size limit or cannot be written.
bool writeRecordFile(MirrorFolder& folder, const QString& entityName, const QUuid& id, const QByteArray& bytes,
    QByteArray* stamp, QString* error);

// Writes every record unless the folder already holds a newer one (another machine's edit the
// next import applies). Per record, the stamp of the written file, `supersededStamp` when the
// folder holds a newer one, empty when it could not be written; `error` is the first failure
// (the other records still go). Touches only the folder: any thread.
std::vector<QByteArray> writeRecords(const QString& folder, const std::vector<Outgoing>& outgoing, QString* error);
extern const QByteArray supersededStamp;

// The note of what a pass is about to make known ("<state file>.<kind>"), written whole.
void writeIntentFile(const QString& path, const QString& folder, const QString& device,
    const std::vector<std::pair<QString, Known>>& entries);

// One row of the state file or of a note.
QJsonArray knownRow(const QString& key, const Known& known);

} // namespace brindlet::mirror
