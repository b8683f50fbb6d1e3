/*
 * Turns a backup record into JSON and back and hashes it; both directions must agree on the keys,
 * and equal records must hash alike.
 */
#include "store/Backup.h"

#include <QHashFunctions>

namespace brindlet {

void Backup::encode(plimsworth::JsonEncoder& encoder) const
{
    encoder.encode(id, "id");
    encoder.encode(date, "date");
    encoder.encode(folder, "folder");
    encoder.encodeIfPresent(snippetCount, "snippetCount");
    encoder.encodeIfPresent(folderCount, "folderCount");
    encoder.encodeIfPresent(tagCount, "tagCount");
}

Backup Backup::decode(const plimsworth::JsonDecoder& decoder)
{
    return { decoder.decode<QUuid>("id"), decoder.decode<QDateTime>("date"), decoder.decode<QUrl>("folder"),
        decoder.decodeIfPresent<int>("snippetCount"), decoder.decodeIfPresent<int>("folderCount"),
        decoder.decodeIfPresent<int>("tagCount") };
}

size_t qHash(const Backup& backup, size_t seed)
{
    // The date is hashed as an instant because QDateTime equality ignores the time zone. An absent
    // count hashes like -1, but operator== still tells them apart.
    return qHashMulti(seed, backup.id, backup.date.toMSecsSinceEpoch(), backup.folder, backup.snippetCount.value_or(-1),
        backup.folderCount.value_or(-1), backup.tagCount.value_or(-1));
}

} // namespace brindlet
