#include "store/MirrorExport.h"

#include "foundation/FutureHelpers.h"
#include "foundation/SyncMonitor.h"
#include "foundation/json/Json.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorFolder.h"
#include "store/MirrorRecords.h"
#include "store/MirrorShared.h"
#include "store/MirrorState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlet {

using mirror::checkedRecord;
using mirror::idText;
using mirror::Known;
using mirror::stampOf;
using plimsworth::ManagedObject;
using plimsworth::SyncMonitor;

// Every object the folder lacks or holds in another form, as exportAll() finds them, with the
// records made on the main queue in slices and written on a worker thread.
struct MirrorExport::Run {
    std::vector<ManagedObject*> objects;
    std::size_t next = 0;
    FolderListing listing;
    std::vector<Outgoing> outgoing;
    QDateTime began;
    qint64 now = 0;
    std::vector<ManagedObject*> queued; // saved while this runs, written after it
    QSet<QString> present; // keys of the objects looked at
};

MirrorExport::MirrorExport(const MirrorShared& shared, MirrorState& state)
    : m_shared(shared)
    , m_state(state)
{
}

MirrorExport::~MirrorExport() = default;

void MirrorExport::noteDeferred(const QString& key, qint64 time)
{
    m_deferred.insert(key, std::max(m_deferred.value(key), time));
}

// ---- Making records ----

bool MirrorExport::adoptFolderRecord(
    MirrorFolder& folder, int entity, const QUuid& id, const QByteArray& hash, bool deleted, Known& known)
{
    const QString& entityName = m_shared.records.entity(std::size_t(entity)).description->name;
    QString error;
    const int fd = folder.entityFolder(entityName, false, &error);
    QByteArray bytes;
    struct stat info { };
    if (fd < 0
        || folder.read(fd, QFile::encodeName(idText(id) + mirror::recordSuffix), &bytes, &info)
            != MirrorFolder::Read::ok) {
        return false;
    }
    const std::optional<QJsonObject> record = checkedRecord(entityName, id, bytes);
    if (!record || record->value(QStringLiteral("deleted")).toBool() != deleted
        || (!deleted && MirrorRecords::contentHash(*record) != hash)) {
        return false;
    }
    known = { record->value(QStringLiteral("modifiedAt")).toInteger(),
        record->value(QStringLiteral("device")).toString(), deleted, hash, false, stampOf(info) };
    m_state.markChanged();
    return true;
}

void MirrorExport::prepareOne(MirrorFolder& folder, ManagedObject& object, qint64 now, const FolderListing* listing,
    std::vector<Outgoing>* outgoing)
{
    const MirrorRecords::Entity& entity = m_shared.records.entity(std::size_t(object.entity().index));
    if (entity.idProperty < 0 || !std::holds_alternative<QUuid>(object.value(entity.idProperty))) {
        return; // without an id there is no record
    }
    const QUuid id = std::get<QUuid>(object.value(entity.idProperty));
    const QString key = entity.description->name + QLatin1Char('/') + idText(id);
    Known& known = m_state.known()[key];
    QJsonObject record { { QStringLiteral("recordType"), entity.description->name },
        { QStringLiteral("id"), idText(id) } };
    QByteArray hash;
    // Written again as it was: the folder lacks a record this side holds (emptied, a new folder,
    // or a write a kill cut short).
    bool rewrite = false;
    if (object.isDeleted()) {
        if (known.deleted && !known.stamp.isEmpty()) {
            return;
        }
        record.insert(QStringLiteral("deleted"), true);
    } else {
        QJsonObject fields;
        QJsonObject references;
        hash = m_shared.records.recordHash(object, &fields, &references);
        if (!known.deleted && known.hash == hash && !known.device.isEmpty()) {
            const bool listed = listing == nullptr
                || (*listing)[std::size_t(object.entity().index)].contains(
                    QFile::encodeName(idText(id) + mirror::recordSuffix));
            if (!known.stamp.isEmpty() && listed) {
                return; // the folder holds this already
            }
            rewrite = true;
        } else if (listing != nullptr && adoptFolderRecord(folder, object.entity().index, id, hash, false, known)) {
            return; // the folder holds this content: applied or written before this side could note it
        }
        record.insert(QStringLiteral("deleted"), false);
        record.insert(QStringLiteral("fields"), fields);
        record.insert(QStringLiteral("references"), references);
    }
    // A clock behind the record's time still makes this change the newer one, and an edit that
    // was in progress while another machine's change came in is newer than that change.
    const qint64 time = rewrite ? known.time : std::max({ now, known.time + 1, m_deferred.take(key) + 1 });
    const QString device = rewrite ? known.device : m_shared.device;
    record.insert(QStringLiteral("modifiedAt"), time);
    record.insert(QStringLiteral("device"), device);
    // A local edit also replaces a record that waited for objects it refers to.
    outgoing->push_back({ entity.description->name, id, key, plimsworth::Json::encode(record), known,
        { time, device, object.isDeleted(), hash, false, {} } });
}

// Tombstones of the objects this side knew that are gone (deleted while the mirror was off, or
// by a restore), unless the folder says so already.
std::vector<MirrorExport::Outgoing> MirrorExport::tombstonesFor(
    MirrorFolder& folder, const QSet<QString>& present, qint64 now)
{
    std::vector<Outgoing> tombstones;
    QHash<QString, Known>& knownRecords = m_state.known();
    // Read through a const view: the state writer may share the table, and a write would copy it.
    QStringList gone;
    for (auto it = knownRecords.cbegin(); it != knownRecords.cend(); ++it) {
        if (!it->deleted && !present.contains(it.key())) {
            gone << it.key();
        }
    }
    for (const QString& key : std::as_const(gone)) {
        const auto it = knownRecords.find(key);
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString entityName = it.key().left(slash);
        const int entity = m_shared.records.indexOf(entityName);
        const QUuid id = QUuid::fromString(QStringView(it.key()).mid(slash + 1));
        if (entity < 0 || id.isNull()) {
            continue;
        }
        if (adoptFolderRecord(folder, entity, id, {}, true, it.value())) {
            continue; // a deletion this side applied: the folder says so already
        }
        QJsonObject record { { QStringLiteral("recordType"), entityName }, { QStringLiteral("id"), idText(id) },
            { QStringLiteral("deleted"), true }, { QStringLiteral("modifiedAt"), std::max(now, it->time + 1) },
            { QStringLiteral("device"), m_shared.device } };
        tombstones.push_back({ entityName, id, it.key(), plimsworth::Json::encode(record), *it,
            { std::max(now, it->time + 1), m_shared.device, true, {}, false, {} } });
    }
    return tombstones;
}

// ---- Exporting now ----

void MirrorExport::exportObjects(const std::vector<ManagedObject*>& objects)
{
    if (m_run) {
        // Written once the export under way is done (one export at a time: no record is
        // written twice at once).
        for (ManagedObject* object : objects) {
            if (!m_applying.contains(object)) {
                m_run->queued.push_back(object);
            }
        }
        return;
    }
    if (m_incomplete) {
        catchUp(); // the folder missed earlier changes: everything it lacks goes now
        return;
    }
    exportNow(objects, nullptr);
}

bool MirrorExport::exportNow(const std::vector<ManagedObject*>& objects, const FolderListing* listing)
{
    QString error;
    SyncMonitor* monitor = m_shared.monitor;
    if (!m_shared.folderUsable(&error)) {
        m_shared.reportFolderStatus();
        if (monitor != nullptr) {
            monitor->setExportState(
                SyncMonitor::StageState::failed(QDateTime::currentDateTime(), QDateTime::currentDateTime(), error));
            monitor->setLastError(error);
        }
        m_incomplete = true; // written when the folder comes back (next save or poll)
        return false;
    }
    const QDateTime began = QDateTime::currentDateTime();
    if (monitor != nullptr) {
        monitor->setExportState(SyncMonitor::StageState::inProgress(began));
    }
    const qint64 now = m_shared.clock();
    MirrorFolder folder(m_shared.folder);
    std::vector<Outgoing> outgoing;
    {
        // Bodies read for the records are not kept: the first pass reads every object.
        plimsworth::ManagedObjectContext::TransientFaults transient(m_shared.context);
        for (ManagedObject* object : objects) {
            if (!m_applying.contains(object)) {
                prepareOne(folder, *object, now, listing, &outgoing);
            }
            transient.release();
        }
    }
    error = writeOutgoing(outgoing);
    m_incomplete = !error.isEmpty();
    reportEnd(began, error);
    if (!error.isEmpty()) {
        // The objects stay known with their old state: the next save or poll writes them again.
        std::fprintf(stdout, "Mirror export failed: %s\n", qPrintable(error));
        std::fflush(stdout);
    }
    return error.isEmpty();
}

void MirrorExport::reportEnd(const QDateTime& began, const QString& error)
{
    SyncMonitor* monitor = m_shared.monitor;
    if (monitor == nullptr) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    monitor->setExportState(error.isEmpty() ? SyncMonitor::StageState::succeeded(began, now)
                                            : SyncMonitor::StageState::failed(began, now, error));
    if (!error.isEmpty()) {
        monitor->setLastError(error);
    }
}

QString MirrorExport::writeOutgoing(std::vector<Outgoing>& outgoing)
{
    if (outgoing.empty()) {
        return {};
    }
    // Noted first: a kill while writing leaves this side knowing what it meant to write, so its
    // next start neither takes these records for new edits nor writes them over newer ones.
    m_state.writeIntent(outgoing);
    QString error;
    const std::vector<QByteArray> stamps = mirror::writeRecords(m_shared.folder, outgoing, &error);
    takeWritten(outgoing, stamps, 0, outgoing.size());
    m_state.saveInBackground();
    return error;
}

void MirrorExport::takeWritten(
    const std::vector<Outgoing>& outgoing, const std::vector<QByteArray>& stamps, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        const Outgoing& item = outgoing[i];
        Known& known = m_state.known()[item.key];
        // Not over what an import learnt meanwhile (written in the background).
        const bool unchanged = known.time == item.before.time && known.device == item.before.device
            && known.deleted == item.before.deleted && known.hash == item.before.hash;
        if (stamps[i].isEmpty() || !unchanged) {
            continue;
        }
        // A record the folder holds a newer one of is known all the same (without a file): the
        // next pass applies the newer one over it, and the next start does not take the object
        // for an edit made since, newer than everything.
        known = item.next;
        known.stamp = stamps[i] == mirror::supersededStamp ? QByteArray() : stamps[i];
        m_state.markChanged();
    }
}

MirrorExport::FolderListing MirrorExport::listRecords(const QString& root, const QStringList& entityNames)
{
    MirrorFolder folder(root);
    FolderListing listing(std::size_t(entityNames.size()));
    for (int e = 0; e < entityNames.size(); ++e) {
        QString error;
        const int fd = folder.entityFolder(entityNames[e], false, &error);
        DIR* dir = fd >= 0 ? ::fdopendir(::dup(fd)) : nullptr;
        if (dir == nullptr) {
            continue;
        }
        ::rewinddir(dir);
        while (const dirent* item = ::readdir(dir)) {
            listing[std::size_t(e)].insert(QByteArray(item->d_name));
        }
        ::closedir(dir);
    }
    return listing;
}

void MirrorExport::collectObjects(std::vector<ManagedObject*>* objects, QSet<QString>* present) const
{
    for (const MirrorRecords::Entity& entity : m_shared.records.entities()) {
        std::vector<ManagedObject*> found;
        m_shared.context.fetchObjects(plimsworth::FetchRequestBase(entity.description->name), found);
        for (ManagedObject* object : found) {
            if (entity.idProperty >= 0 && std::holds_alternative<QUuid>(object->value(entity.idProperty))) {
                present->insert(entity.description->name + QLatin1Char('/')
                    + idText(std::get<QUuid>(object->value(entity.idProperty))));
            }
        }
        objects->insert(objects->end(), found.begin(), found.end());
    }
}

int MirrorExport::exportAll()
{
    m_state.loadNow();
    std::vector<ManagedObject*> objects;
    QSet<QString> present;
    collectObjects(&objects, &present);
    QString error;
    if (!m_shared.folderUsable(&error)) {
        exportNow(objects, nullptr); // reports the folder and keeps the export owed
        return 0;
    }
    MirrorFolder folder(m_shared.folder);
    const FolderListing listing = listRecords(m_shared.folder, m_shared.records.entityNames());
    std::vector<Outgoing> tombstones = tombstonesFor(folder, present, m_shared.clock());
    m_incomplete = !writeOutgoing(tombstones).isEmpty();
    const bool tombstonesOwed = m_incomplete;
    exportNow(objects, &listing);
    m_incomplete = m_incomplete || tombstonesOwed;
    return int(tombstones.size());
}

void MirrorExport::catchUp()
{
    if (m_shared.passesInBackground) {
        exportInBackground();
    } else {
        exportAll();
    }
}

void MirrorExport::drop()
{
    ++m_generation;
    m_run.reset();
}

// ---- Exporting in the background ----

void MirrorExport::exportInBackground()
{
    if (m_run) {
        m_again = true;
        return;
    }
    QString error;
    if (!m_shared.folderUsable(&error)) {
        exportNow({}, nullptr); // reports the folder and keeps the export owed
        return;
    }
    auto run = std::make_unique<Run>();
    run->began = QDateTime::currentDateTime();
    run->now = m_shared.clock();
    for (const MirrorRecords::Entity& entity : m_shared.records.entities()) {
        std::vector<ManagedObject*> found;
        m_shared.context.fetchObjects(plimsworth::FetchRequestBase(entity.description->name), found);
        run->objects.insert(run->objects.end(), found.begin(), found.end());
    }
    reserveFor(*run);
    if (m_shared.monitor != nullptr) {
        m_shared.monitor->setExportState(SyncMonitor::StageState::inProgress(run->began));
    }
    m_run = std::move(run);
    // The folder is listed on a worker thread; the records are made on the main queue after.
    const quint64 generation = ++m_generation;
    plimsworth::runThenOnLaterTurn(
        &m_shared.workers, m_lifetime,
        [folder = m_shared.folder, names = m_shared.records.entityNames()] { return listRecords(folder, names); },
        [this, generation](FolderListing listing) {
            if (generation == m_generation && m_run) {
                m_run->listing = std::move(listing);
                continueInBackground(generation);
            }
        });
}

// The tables an export fills grow with every object: they are made large enough up front, so
// that no slice of the export pays for growing one of them (a rehash of tens of thousands of keys,
// a move of every record made so far) and holds the window for it.
void MirrorExport::reserveFor(Run& run)
{
    const auto count = qsizetype(run.objects.size());
    run.outgoing.reserve(run.objects.size());
    run.present.reserve(count);
    if (m_state.known().capacity() < count) {
        m_state.known().reserve(count);
    }
}

void MirrorExport::continueInBackground(quint64 generation)
{
    if (makeRecordsSlice(generation)) {
        // The rest on later turns: the window stays responsive between.
        m_steps.start(
            [this, generation] { return generation == m_generation && m_run && makeRecordsSlice(generation); });
    }
}

bool MirrorExport::makeRecordsSlice(quint64 generation)
{
    Run& run = *m_run;
    QElapsedTimer timer;
    timer.start();
    {
        MirrorFolder folder(m_shared.folder);
        plimsworth::ManagedObjectContext::TransientFaults transient(m_shared.context);
        while (run.next < run.objects.size() && timer.elapsed() < MirrorShared::sliceMilliseconds) {
            ManagedObject* object = run.objects[run.next++];
            if (!object->isDeleted()) {
                run.present.insert(m_shared.records.keyOf(*object));
            }
            if (!m_applying.contains(object)) {
                prepareOne(folder, *object, run.now, &run.listing, &run.outgoing);
            }
            transient.release();
        }
        if (run.next >= run.objects.size()) {
            std::vector<Outgoing> tombstones = tombstonesFor(folder, run.present, run.now);
            std::move(tombstones.begin(), tombstones.end(), std::back_inserter(run.outgoing));
        }
    }
    if (run.next < run.objects.size()) {
        return true;
    }
    writeInBackground(generation);
    return false;
}

// The note and the files are written off the main thread; the main queue takes the result.
void MirrorExport::writeInBackground(quint64 generation)
{
    auto outgoing = std::make_shared<std::vector<Outgoing>>(std::move(m_run->outgoing));
    auto error = std::make_shared<QString>();
    plimsworth::runThenOnLaterTurn(
        &m_shared.workers, m_lifetime,
        [outgoing, error, folder = m_shared.folder, device = m_shared.device, note = m_state.nextNotePath()] {
            mirror::writeIntentFile(note, folder, device, MirrorState::noteEntries(*outgoing));
            return std::make_shared<std::vector<QByteArray>>(mirror::writeRecords(folder, *outgoing, error.get()));
        },
        [this, outgoing, error, generation](const std::shared_ptr<std::vector<QByteArray>>& stamps) {
            if (generation == m_generation && m_run) {
                takeWrittenInSlices(outgoing, stamps, *error, generation);
            }
        });
}

void MirrorExport::takeWrittenInSlices(const std::shared_ptr<std::vector<Outgoing>>& outgoing,
    const std::shared_ptr<std::vector<QByteArray>>& stamps, const QString& error, quint64 generation)
{
    // A slice a step; the first at once.
    auto slice = [this, outgoing, stamps, error, generation, from = std::size_t(0)]() mutable {
        if (generation != m_generation || !m_run) {
            return false;
        }
        const std::size_t to = std::min(outgoing->size(), from + writtenPerSlice);
        takeWritten(*outgoing, *stamps, from, to);
        from = to;
        if (to < outgoing->size()) {
            return true;
        }
        finishWriting(outgoing, stamps, error);
        return false;
    };
    if (slice()) {
        m_steps.start(std::move(slice));
    }
}

void MirrorExport::finishWriting(const std::shared_ptr<std::vector<Outgoing>>& outgoing,
    const std::shared_ptr<std::vector<QByteArray>>& stamps, const QString& error)
{
    m_state.saveInBackground();
    // The records made (a file's content each) are freed on a worker thread.
    m_shared.workers.start(
        [written = std::make_shared<std::vector<Outgoing>>(std::move(*outgoing)),
            writtenStamps = std::make_shared<std::vector<QByteArray>>(std::move(*stamps))]() mutable {
            written.reset();
            writtenStamps.reset();
        });
    finish(error);
}

void MirrorExport::finish(const QString& error)
{
    std::unique_ptr<Run> run = std::move(m_run);
    m_incomplete = !error.isEmpty();
    reportEnd(run->began, error);
    if (!run->queued.empty()) {
        exportNow(run->queued, nullptr);
    }
    if (m_again) {
        m_again = false;
        exportInBackground();
    }
    // Its tables hold an entry per object: freeing them is left to a worker thread.
    m_shared.workers.start([done = std::shared_ptr<Run>(std::move(run))]() mutable { done.reset(); });
    if (finished) {
        finished();
    }
}

} // namespace brindlet
