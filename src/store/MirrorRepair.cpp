/*
 * Cuts loops out of the folder tree and deletes the files of old tombstones. The two jobs are
 * independent, but both read the state's table of known records: one to choose which folder gives
 * way, the other to find what is due. Cutting a loop changes objects in the context and leaves
 * saving to the caller, while pruning changes the disk and marks the state as changed.
 */
#include "store/MirrorRepair.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorFolder.h"
#include "store/MirrorRecords.h"
#include "store/MirrorShared.h"
#include "store/MirrorState.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

namespace brindlet {

using mirror::idText;
using mirror::Known;
using plimsworth::ManagedObject;

MirrorRepair::MirrorRepair(const MirrorShared& shared, MirrorState& state)
    : m_shared(shared)
    , m_state(state)
{
}

// Walks from each folder up through its parents until it meets the top, a folder already cleared
// or one on its own path. Each folder joins a path once, so the work grows with the number of
// folders. Without a Folder entity, its id or its parent property there is nothing to do.
bool MirrorRepair::breakFolderCycles()
{
    const int folderEntity = m_shared.records.indexOf(u"Folder");
    if (folderEntity < 0) {
        return false;
    }
    const MirrorRecords::Entity* folder = &m_shared.records.entity(std::size_t(folderEntity));
    if (folder->idProperty < 0) {
        return false;
    }
    const int parent = folder->description->propertyIndex(u"parent");
    if (parent < 0) {
        return false;
    }
    std::vector<ManagedObject*> folders;
    m_shared.context.fetchObjects(plimsworth::FetchRequestBase(folder->description->name), folders);
    auto keyOf = [&](const ManagedObject* object) {
        const auto* id = std::get_if<QUuid>(&object->value(folder->idProperty));
        return id != nullptr ? folder->description->name + QLatin1Char('/') + idText(*id) : QString();
    };
    const QHash<QString, Known>& known = m_state.known();
    bool broke = false;
    QSet<const ManagedObject*> clear; // folders known to reach the top
    for (ManagedObject* start : folders) {
        std::vector<ManagedObject*> path;
        QSet<const ManagedObject*> onPath;
        ManagedObject* at = start;
        while (at != nullptr && !clear.contains(at) && !onPath.contains(at)) {
            path.push_back(at);
            onPath.insert(at);
            at = at->object(parent);
        }
        if (at != nullptr && onPath.contains(at)) {
            // The cycle is the part of the path from `at` on. Its folder changed longest ago
            // (then the smallest id) loses its parent: the same choice on every machine.
            const auto first = std::find(path.begin(), path.end(), at);
            // A tail leading into the loop is left out. With A in B, B in C and C in B, the path
            // from A is A, B, C and `at` is B, so only B and C are compared. If B changed at 500
            // and C at 300, C loses its parent.
            ManagedObject* oldest = nullptr;
            for (auto it = first; it != path.end(); ++it) {
                if (oldest == nullptr) {
                    oldest = *it;
                    continue;
                }
                const Known a = known.value(keyOf(*it));
                const Known b = known.value(keyOf(oldest));
                if (a.time < b.time || (a.time == b.time && keyOf(*it) < keyOf(oldest))) {
                    oldest = *it;
                }
            }
            oldest->setObject(parent, nullptr);
            broke = true;
            for (auto it = first; it != path.end(); ++it) {
                onPath.remove(*it);
            }
        }
        // After the cut the whole path reaches the top, so later walks can stop at any of these
        // folders.
        for (ManagedObject* object : path) {
            clear.insert(object);
        }
    }
    return broke;
}

// `now` is in milliseconds. The known entry itself stays, with its deletion and time; only its
// stamp becomes `prunedStamp`, which keeps it from being due again.
void MirrorRepair::pruneTombstones(qint64 now)
{
    // The lifetime is 2,592,000,000 ms: with `now` at 2,592,000,500 the cutoff is 500, so a
    // deletion at 499 is due and one at 500 is not.
    const qint64 cutoff = now - tombstoneLifetime;
    MirrorFolder folder(m_shared.folder);
    QHash<QString, Known>& known = m_state.known();
    // Read through a const view: the state writer may share the table, and a write would copy it.
    QStringList due;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (it->deleted && it->time < cutoff && it->stamp != mirror::prunedStamp) {
            due << it.key();
        }
    }
    // find() on the non-const table may copy it if it is shared, so this runs after the const walk
    // and costs nothing when no key is due.
    for (const QString& key : std::as_const(due)) {
        const auto it = known.find(key);
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        QString error;
        const int fd = folder.entityFolder(it.key().left(slash), false, &error);
        // The entry keeps its stamp, so it is due again at the next pruning.
        if (fd < 0) {
            continue;
        }
        const QByteArray name = QFile::encodeName(it.key().mid(slash + 1) + mirror::recordSuffix);
        // Only the tombstone as it was read or written: a newer record under the name stays.
        struct stat info { };
        // A file that is already gone also counts as pruned; otherwise its key would be looked up
        // after every pass.
        if (!MirrorFolder::status(fd, name, &info) || (S_ISREG(info.st_mode) && mirror::stampOf(info) == it->stamp)) {
            MirrorFolder::remove(fd, name);
            it->stamp = mirror::prunedStamp;
            m_state.markChanged();
        }
    }
}

} // namespace brindlet
