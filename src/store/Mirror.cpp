#include "store/Mirror.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RegularFile.h"
#include "foundation/Scheduler.h"
#include "foundation/SyncMonitor.h"
#include "foundation/UserDefaults.h"
#include "foundation/json/Json.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorExport.h"
#include "store/MirrorFolder.h"
#include "store/MirrorRecords.h"
#include "store/StoreNotifications.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QThreadPool>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlet {

using mirror::checkedRecord;
using mirror::idText;
using mirror::isNewer;
using mirror::Outgoing;
using mirror::stampOf;
using plimsworth::AttributeType;
using plimsworth::ManagedObject;
using plimsworth::ObjectValue;
using plimsworth::PropertyDescription;
using plimsworth::SyncMonitor;

namespace {

const QString deviceKey = QStringLiteral("mirrorDeviceID");
const QString folderKey = QStringLiteral("mirrorFolder");
const QString& suffix = mirror::recordSuffix;

// The value a field's JSON stands for, or nothing when it does not fit the attribute.
std::optional<ObjectValue> valueOf(const QJsonValue& json, AttributeType type)
{
    if (json.isNull() || json.isUndefined()) {
        return ObjectValue();
    }
    switch (type) {
    case AttributeType::string:
        return json.isString() ? std::optional<ObjectValue>(json.toString()) : std::nullopt;
    case AttributeType::date:
        return json.isDouble() ? std::optional<ObjectValue>(QDateTime::fromMSecsSinceEpoch(json.toInteger(), Qt::UTC))
                               : std::nullopt;
    case AttributeType::uuid: {
        const QUuid id = json.isString() ? QUuid::fromString(json.toString()) : QUuid();
        return id.isNull() ? std::nullopt : std::optional<ObjectValue>(id);
    }
    case AttributeType::integer:
        return json.isDouble() ? std::optional<ObjectValue>(qint64(json.toInteger())) : std::nullopt;
    case AttributeType::decimal:
        return json.isDouble() ? std::optional<ObjectValue>(json.toDouble()) : std::nullopt;
    case AttributeType::boolean:
        return json.isBool() ? std::optional<ObjectValue>(json.toBool()) : std::nullopt;
    }
    return std::nullopt;
}

QDateTime nowDate()
{
    return QDateTime::currentDateTime();
}

} // namespace

Mirror::Mirror(std::shared_ptr<plimsworth::ManagedObjectContext> context, QString folder, QString deviceId,
    QString statePath, SyncMonitor* monitor)
    : clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_context(std::move(context))
    , m_monitor(monitor)
    , m_workers(std::make_unique<QThreadPool>())
    , m_stateWriter(std::make_unique<QThreadPool>())
    , m_records(*m_context)
    , m_shared { *m_context, m_records, std::move(folder), std::move(deviceId), monitor, *m_workers, clock,
        passesInBackground, sliceRecords }
    , m_state(m_shared, std::move(statePath), *m_stateWriter)
    , m_export(m_shared, m_state)
{
    m_stateWriter->setMaxThreadCount(1); // state files land in the order they were made
    m_export.finished = [this] { exportFinishedInBackground(); };
    m_settled.resize(m_records.entities().size());
    m_folderStamps.resize(m_records.entities().size());
    connect(m_context.get(), &plimsworth::ManagedObjectContext::didSave, this,
        [this](const std::vector<ManagedObject*>& saved) { exportObjects(saved); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        m_watchDebouncer.schedule([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock()) {
                requestPass(false); // only folders whose listing changed, only files that changed
            }
        });
    });
}

Mirror::~Mirror()
{
    *m_alive = false;
    if (m_pollTimer) {
        plimsworth::Scheduler::main().cancel(*m_pollTimer);
    }
    // A worker held up by the file system (a share that stopped answering) must not hold up the
    // end of the program: the workers get a bounded time, and those still busy are left to the
    // end of the process (what they report finds no mirror). A state write left so keeps the
    // notes: the next start takes them.
    const QDeadlineTimer deadline(quitWait);
    const bool stateWritten = finishOrLeave(m_stateWriter, deadline); // no older state lands after the last one
    finishOrLeave(m_workers, deadline);
    if (stateWritten) {
        m_state.saveAtEnd();
    }
    if (m_monitor != nullptr) {
        m_monitor->setMirroring(false);
    }
}

bool Mirror::finishOrLeave(std::unique_ptr<QThreadPool>& pool, const QDeadlineTimer& deadline)
{
    if (pool->waitForDone(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        return true;
    }
    std::fprintf(stdout, "Mirror: a worker did not finish in time; left to the end of the program\n");
    std::fflush(stdout);
    (void)pool.release(); // its destructor would wait for the worker without end
    return false;
}

QString Mirror::recordsFolder(const QString& folder, const QString& entityName)
{
    return QDir(folder).filePath(QStringLiteral("records/") + entityName);
}

// ---- Settings ----

QString Mirror::deviceId(plimsworth::UserDefaults& defaults)
{
    const std::optional<QString> stored = defaults.value<QString>(deviceKey);
    if (stored && !QUuid::fromString(*stored).isNull()) {
        return *stored;
    }
    const QString made = idText(QUuid::createUuid());
    defaults.set(made, deviceKey);
    return made;
}

QString Mirror::folderSetting(plimsworth::UserDefaults& defaults)
{
    return defaults.value<QString>(folderKey).value_or(QString());
}

void Mirror::setFolderSetting(plimsworth::UserDefaults& defaults, const QString& folder)
{
    defaults.set(folder.isEmpty() ? QVariant() : QVariant(folder), folderKey);
}

// ---- Starting ----

void Mirror::showPendingSetup(SyncMonitor& monitor, const QString& folder)
{
    monitor.setMirroring(true);
    MirrorShared::reportFolderStatus(monitor, folder);
    if (!folder.isEmpty()) {
        monitor.setSetupState(SyncMonitor::StageState::inProgress(nowDate()));
    }
}

void Mirror::start()
{
    if (!m_state.isLoaded() && passesInBackground) {
        loadStateInBackground();
        return;
    }
    m_state.loadNow();
    m_started = true;
    const QDateTime began = nowDate();
    if (m_monitor != nullptr) {
        m_monitor->setMirroring(true);
        m_monitor->setSetupState(SyncMonitor::StageState::inProgress(began));
    }
    m_shared.reportFolderStatus();
    QString error;
    bool ready = m_shared.folderUsable(&error);
    if (ready) {
        // The folders are made here and must be real folders: a link would send writes elsewhere.
        MirrorFolder folder(m_shared.folder);
        for (const Entity& entity : m_records.entities()) {
            if (folder.entityFolder(entity.description->name, true, &error) < 0) {
                ready = false;
                m_watcher.removePaths(m_watcher.directories());
                break;
            }
            m_watcher.addPath(recordsFolder(m_shared.folder, entity.description->name));
        }
    }
    if (m_monitor != nullptr) {
        m_monitor->setSetupState(ready ? SyncMonitor::StageState::succeeded(began, nowDate())
                                       : SyncMonitor::StageState::failed(began, nowDate(), error));
        m_monitor->setLastError(ready ? std::nullopt : std::optional<QString>(error));
    }
    if (ready) {
        if (passesInBackground) {
            // The pass reads the folder once this side's records are in it: it then finds only
            // what other machines wrote, not every record this start wrote.
            m_export.exportInBackground();
            if (m_export.isExporting()) {
                m_passAfterExport = true;
            } else {
                requestPass(true);
            }
        } else {
            m_export.exportAll();
            importPass();
        }
    }
    schedulePoll();
}

void Mirror::schedulePoll()
{
    m_pollTimer = plimsworth::Scheduler::main().schedule(pollInterval, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.lock()) {
            return;
        }
        m_pollTimer.reset();
        // A folder that appears later (a share mounted after launch) is set up on the poll.
        if (m_watcher.directories().isEmpty()) {
            start();
            return;
        }
        if (m_export.isIncomplete()) {
            catchUpExport(); // the folder is back (writable, mounted again): what it missed goes now
        }
        // Every tenth poll looks at every file (a record rewritten in place leaves its folder's
        // time as it was); the others only into folders that changed.
        requestPass(++m_polls % 10 == 0);
        schedulePoll();
    });
}

// ---- Export ----

void Mirror::exportObjects(const std::vector<ManagedObject*>& objects)
{
    if (m_started) {
        m_export.exportObjects(objects);
    }
}

int Mirror::exportAll()
{
    return m_export.exportAll();
}

void Mirror::exportInBackground()
{
    m_export.exportInBackground();
}

bool Mirror::isExporting() const
{
    return m_export.isExporting();
}

void Mirror::catchUpExport()
{
    m_export.catchUp();
}

void Mirror::exportFinishedInBackground()
{
    if (std::exchange(m_passAfterExport, false)) {
        requestPass(true);
    }
    emit exportFinished();
}

void Mirror::libraryReplaced()
{
    // A pass under way holds objects of the library as it was: it is dropped, and run again.
    const bool passing = m_pass != nullptr;
    ++m_generation;
    m_pass.reset();
    m_export.drop();
    if (m_started) {
        catchUpExport();
    }
    if (passing) {
        requestPass(true);
    }
}

// ---- Import ----

// A record taken into the context.
struct Mirror::Applied {
    const Candidate* candidate;
    ManagedObject* object; // the deleted object (or nullptr) for a tombstone
    bool pending = false;
    bool kept = false; // a part whose deletion lost to its owner's newer change
};

// One import pass: what the scan found, and how far applying it has come.
struct Mirror::PassRun {
    explicit PassRun(const Mirror& mirror)
        : index(mirror.m_records)
    {
    }
    QDateTime began;
    Scan scan;
    PassResult result;
    QString error;
    MirrorObjectIndex index;
    std::size_t next = 0; // the next candidate to apply
    std::vector<const Candidate*> parts; // deletions of parts, decided at the end
    std::vector<const Candidate*> overtaken; // older than what this side knows: written again
    bool sliced = false;
};

std::unique_ptr<Mirror::PassRun> Mirror::beginPass()
{
    auto run = std::make_unique<PassRun>(*this);
    run->began = nowDate();
    m_shared.reportFolderStatus();
    QString error;
    if (!m_shared.folderUsable(&error)) {
        run->result.failed = true;
        if (m_monitor != nullptr) {
            m_monitor->setImportState(SyncMonitor::StageState::failed(run->began, nowDate(), error));
            m_monitor->setLastError(error);
        }
        return run;
    }
    if (m_monitor != nullptr) {
        m_monitor->setImportState(SyncMonitor::StageState::inProgress(run->began));
    }
    return run;
}

mirror::ScanInput Mirror::scanInput(bool fullScan) const
{
    mirror::ScanInput input;
    input.folder = m_shared.folder;
    for (const Entity& entity : m_records.entities()) {
        input.entityNames << entity.description->name;
    }
    input.known = m_state.known();
    input.settled = m_settled;
    input.folderStamps = m_folderStamps;
    input.badFiles = m_badFiles;
    input.fullScan = fullScan;
    return input;
}

// What the scan learnt of the folder, kept for the next passes.
void Mirror::takeScan(Scan& scan)
{
    for (int e : scan.foldersRead) {
        m_folderStamps[std::size_t(e)].reset();
    }
    // Nothing else changes the settled files while a pass reads the folder: the scan's tables
    // (the old ones and what it found) replace them whole.
    m_settled = std::move(scan.settled);
    for (auto it = scan.badFiles.cbegin(); it != scan.badFiles.cend(); ++it) {
        m_badFiles.insert(it.key(), it.value());
    }
    for (const QString& path : scan.goodFiles) {
        m_badFiles.remove(path);
    }
}

Mirror::PassResult Mirror::importPass(bool fullScan)
{
    if (m_pass) {
        // This pass does the work of the one under way, whose findings are dropped.
        ++m_generation;
        m_pass.reset();
    }
    m_state.loadNow();
    std::unique_ptr<PassRun> run = beginPass();
    if (run->result.failed) {
        return run->result;
    }
    run->scan = mirror::scanFolder(scanInput(fullScan));
    takeScan(run->scan);
    while (!applySlice(*run, false)) { }
    finishRun(*run);
    return run->result;
}

void Mirror::requestPass(bool fullScan)
{
    if (m_pass) {
        m_passAgain = true; // the folder changed again while this pass runs
        m_passAgainFull = m_passAgainFull || fullScan;
        return;
    }
    std::unique_ptr<PassRun> run = beginPass();
    if (run->result.failed) {
        emit passFinished(run->result);
        return;
    }
    m_pass = std::move(run);
    const quint64 generation = ++m_generation;
    auto input = std::make_shared<const mirror::ScanInput>(scanInput(fullScan));
    // The folder is listed and read off the main thread; the main queue applies what it found.
    m_workers->start([this, input, generation, alive = std::weak_ptr<bool>(m_alive)] {
        auto scan = std::make_shared<Scan>(mirror::scanFolder(*input));
        plimsworth::runOnMainQueue([this, scan, generation, alive] {
            if (!alive.lock() || generation != m_generation || !m_pass) {
                return; // the mirror went, or a restore or a direct pass replaced this one
            }
            m_pass->scan = std::move(*scan);
            takeScan(m_pass->scan);
            continuePass(generation);
        });
    });
}

void Mirror::continuePass(quint64 generation)
{
    if (!applySlice(*m_pass, true)) {
        // Another turn of the main queue for the rest: the window stays responsive between.
        plimsworth::runOnMainQueue([this, generation, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock() && generation == m_generation && m_pass) {
                continuePass(generation);
            }
        });
        return;
    }
    std::unique_ptr<PassRun> run = std::move(m_pass);
    finishRun(*run);
    // Records sliced apart from the objects they refer to are read again at once.
    const bool again = m_passAgain || (run->sliced && run->result.pending > 0);
    const bool full = m_passAgainFull;
    m_passAgain = false;
    m_passAgainFull = false;
    if (again) {
        requestPass(full);
    }
}

bool Mirror::applySlice(PassRun& run, bool budgeted)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<Applied> applied;
    const std::size_t count = run.scan.candidates.size();
    while (run.next < count) {
        applyRecord(run.scan.candidates[run.next++], run, &applied);
        if (budgeted && run.next < count && (timer.elapsed() >= sliceMilliseconds || applied.size() >= sliceRecords)) {
            run.sliced = true;
            break;
        }
    }
    const bool last = run.next >= count;
    if (last) {
        applyPartDeletions(run.parts, run.index, &applied);
    }
    applyReferences(applied, run.index);
    saveApplied(applied, run.scan, &run.result, &run.error);
    return last;
}

void Mirror::finishRun(PassRun& run)
{
    writeOvertakenAgain(run);
    run.result.skipped = run.scan.skipped;
    run.result.refused = run.scan.refused;
    run.result.read = run.scan.read;
    finishPass(run.scan, &run.result, &run.error);
    reportPass(run.began, run.result, run.error, run.scan.refusedReason);
    emit passFinished(run.result);
}

bool Mirror::isPassing() const
{
    return m_pass != nullptr;
}

bool Mirror::isIdle() const
{
    return m_started && m_pass == nullptr && !m_export.isExporting();
}

void Mirror::applyRecord(const Candidate& candidate, PassRun& run, std::vector<Applied>* applied)
{
    bool overtaken = false;
    if (!isNewToThisSide(candidate, &overtaken)) {
        if (overtaken) {
            run.overtaken.push_back(&candidate);
        }
        return;
    }
    const Entity& entity = m_records.entities()[candidate.entity];
    ManagedObject* local = run.index.find(candidate.entity, candidate.id);
    if (local != nullptr && (local->hasChanges() || local->isDeleted())) {
        ++run.result.deferred; // the unsaved edit is saved later, as the newer change
        run.scan.folderStamps[candidate.entity].reset();
        m_export.noteDeferred(candidate.key, candidate.time);
        return;
    }
    if (candidate.deleted) {
        if (local != nullptr && m_records.ownerOf(*local) != nullptr) {
            run.parts.push_back(&candidate); // decided once the owners' own records are in
            return;
        }
        if (local != nullptr) {
            m_context->deleteObject(local);
            run.index.remove(candidate.entity, candidate.id);
        }
        applied->push_back({ &candidate, local });
        return;
    }
    if (local == nullptr) {
        local = m_context->insertObject(entity.description->name).get();
        local->setValue(entity.idProperty, candidate.id);
        run.index.insert(candidate.entity, candidate.id, local);
    }
    const QJsonObject fields = candidate.record.value(QStringLiteral("fields")).toObject();
    for (int p : entity.fields) {
        const PropertyDescription& property = entity.description->properties[p];
        if (const auto value = valueOf(fields.value(property.name), property.attributeType)) {
            local->setValue(p, *value);
        }
    }
    applied->push_back({ &candidate, local });
}

// The records that were written over by older ones go again as they were (their time and
// device), from the objects this side holds; an object with unsaved edits goes with its save.
void Mirror::writeOvertakenAgain(PassRun& run)
{
    if (run.overtaken.empty()) {
        return;
    }
    if (m_export.isExporting()) {
        // One export at a time: the files are read again on a later pass.
        for (const Candidate* candidate : run.overtaken) {
            run.scan.folderStamps[candidate->entity].reset();
        }
        return;
    }
    std::vector<ManagedObject*> objects;
    std::vector<Outgoing> tombstones;
    for (const Candidate* candidate : run.overtaken) {
        Known& known = m_state.known()[candidate->key];
        ManagedObject* local = run.index.find(candidate->entity, candidate->id);
        if (known.deleted && local == nullptr) {
            const QJsonObject record { { QStringLiteral("recordType"),
                                           m_records.entities()[candidate->entity].description->name },
                { QStringLiteral("id"), idText(candidate->id) }, { QStringLiteral("deleted"), true },
                { QStringLiteral("modifiedAt"), known.time }, { QStringLiteral("device"), known.device } };
            tombstones.push_back(
                { m_records.entities()[candidate->entity].description->name, candidate->id, candidate->key,
                    plimsworth::Json::encode(record), known, { known.time, known.device, true, {}, false, {} } });
        } else if (!known.deleted && local != nullptr && !local->isDeleted() && !local->hasChanges()) {
            known.stamp.clear(); // the folder lacks it: written again as it was
            objects.push_back(local);
        } else if (local == nullptr || !local->hasChanges()) {
            // Nothing of it left to write (its object went since): the file is taken as seen.
            known.stamp = candidate->stamp;
            m_settled[candidate->entity].insert(candidate->fileName, candidate->fileStamp);
            m_state.markChanged();
        }
    }
    const bool tombstonesWritten = m_export.writeOutgoing(tombstones).isEmpty();
    if (!objects.empty()) {
        m_export.exportNow(objects, nullptr);
    }
    if (!tombstonesWritten) {
        m_export.markIncomplete();
    }
}

// The deletion of a part (a body, a fragment) whose owner this side keeps with a change made
// after that deletion (a rename after a delete on another machine): the owner's newer record
// brings the whole snippet back, so the part stays and is written again as the newer change.
// Otherwise the part goes (with its owner, or alone).
void Mirror::applyPartDeletions(
    const std::vector<const Candidate*>& parts, MirrorObjectIndex& index, std::vector<Applied>* applied)
{
    for (const Candidate* part : parts) {
        ManagedObject* local = index.find(part->entity, part->id);
        if (local != nullptr && !local->isDeleted() && ownersOutlive(*local, *part)) {
            applied->push_back({ part, local, false, true });
            continue;
        }
        if (local != nullptr && !local->isDeleted()) {
            m_context->deleteObject(local);
        }
        index.remove(part->entity, part->id);
        applied->push_back({ part, local });
    }
}

bool Mirror::ownersOutlive(const ManagedObject& part, const Candidate& deletion) const
{
    bool changedSince = false;
    const ManagedObject* at = &part;
    for (int depth = 0; depth < 64; ++depth) {
        const ManagedObject* owner = m_records.ownerOf(*at);
        if (owner == nullptr) {
            break;
        }
        if (owner->isDeleted()) {
            return false;
        }
        const Known known = m_state.known().value(m_records.keyOf(*owner));
        changedSince = changedSince || isNewer(known.time, known.device, deletion.time, deletion.device);
        at = owner;
    }
    return changedSince;
}

bool Mirror::isNewToThisSide(const Candidate& candidate, bool* overtaken)
{
    auto known = m_state.known().find(candidate.key);
    if (known == m_state.known().end()) {
        return true;
    }
    const bool same = candidate.time == known->time && candidate.device == known->device;
    if (isNewer(candidate.time, candidate.device, known->time, known->device) || (same && known->pending)) {
        return true;
    }
    // An older record than this side's own, or than one it applied: another machine checked the
    // file before this side's write and renamed its own over it after. The other machines would
    // never learn the newer record, so it is written again (a pruned tombstone is past that).
    if (!same && !known->pending && known->stamp != mirror::prunedStamp) {
        *overtaken = true;
        return false; // not settled: read again should the write fail
    }
    known->stamp = candidate.stamp; // this side's own file, or an older one
    if (!known->pending) {
        m_settled[candidate.entity].insert(candidate.fileName, candidate.fileStamp);
    }
    m_state.markChanged();
    return false;
}

void Mirror::applyToMany(Applied& item, int p, const QJsonArray& ids, MirrorObjectIndex& index)
{
    const PropertyDescription& property
        = m_records.entities()[std::size_t(item.candidate->entity)].description->properties[p];
    const std::vector<ManagedObject*> current = item.object->objects(p);
    QSet<QUuid> wantedIds;
    for (const QJsonValue& id : ids) {
        wantedIds.insert(QUuid::fromString(id.toString()));
    }
    QSet<QUuid> currentIds;
    for (const ManagedObject* member : current) {
        currentIds.insert(m_records.idOf(member));
    }
    if (currentIds == wantedIds) {
        return; // already so: no look-ups
    }
    std::vector<ManagedObject*> wanted;
    for (const QUuid& id : std::as_const(wantedIds)) {
        if (ManagedObject* target = index.find(property.destination, id)) {
            wanted.push_back(target);
        } else {
            item.pending = true;
        }
    }
    for (ManagedObject* member : current) {
        if (std::find(wanted.begin(), wanted.end(), member) == wanted.end()) {
            item.object->removeObject(p, member);
        }
    }
    for (ManagedObject* target : wanted) {
        item.object->addObject(p, target);
    }
}

void Mirror::applyReferences(std::vector<Applied>& applied, MirrorObjectIndex& index)
{
    for (Applied& item : applied) {
        if (item.object == nullptr || item.candidate->deleted) {
            continue;
        }
        const Entity& entity = m_records.entities()[item.candidate->entity];
        const QJsonObject references = item.candidate->record.value(QStringLiteral("references")).toObject();
        for (int p : entity.references) {
            const PropertyDescription& property = entity.description->properties[p];
            const QJsonValue reference = references.value(property.name);
            if (property.isToMany()) {
                applyToMany(item, p, reference.toArray(), index);
            } else if (reference.isString()) {
                const QUuid id = QUuid::fromString(reference.toString());
                if (m_records.idOf(item.object->object(p)) == id) {
                    continue; // already so: no look-up
                }
                if (ManagedObject* target = index.find(property.destination, id)) {
                    item.object->setObject(p, target);
                } else {
                    item.pending = true;
                }
            } else {
                item.object->setObject(p, nullptr);
            }
        }
    }
}

void Mirror::saveApplied(const std::vector<Applied>& applied, Scan& scan, PassResult* result, QString* error)
{
    if (applied.empty()) {
        return;
    }
    // What this side knows once the save is in, noted before it: a kill right after the save
    // leaves the state file behind, and the next start takes these from the note instead of
    // writing the applied records back as new edits.
    MirrorState::Entries intent;
    intent.reserve(applied.size());
    for (const Applied& item : applied) {
        if (item.object != nullptr && !item.kept) {
            m_export.markApplying(item.object);
        }
        intent.emplace_back(item.candidate->key,
            Known { item.candidate->time, item.candidate->device, item.candidate->deleted,
                item.candidate->deleted ? QByteArray() : m_records.recordHash(*item.object, nullptr, nullptr),
                item.pending, item.candidate->stamp });
    }
    const quint64 note = m_state.writeIntent(intent);
    QString saveError;
    const bool saved = m_context->save(&saveError);
    m_export.clearApplying();
    if (!saved) {
        // Nothing is marked as read: the next pass applies the same records again.
        result->failed = true;
        *error = QStringLiteral("Cannot save the imported changes: ") + saveError;
        scan.folderStamps.assign(m_records.entities().size(), std::nullopt);
        m_state.removeIntent(note); // nothing of it took effect
        return;
    }
    for (std::size_t i = 0; i < applied.size(); ++i) {
        const Applied& item = applied[i];
        m_state.known()[item.candidate->key] = intent[i].second;
        if (!item.pending) {
            m_settled[item.candidate->entity].insert(item.candidate->fileName, item.candidate->fileStamp);
        }
        result->pending += item.pending ? 1 : 0;
        if (item.pending) {
            scan.folderStamps[item.candidate->entity].reset();
        }
    }
    result->applied += int(applied.size());
    m_state.markChanged();
    m_state.saveInBackground();
    std::vector<ManagedObject*> kept;
    for (const Applied& item : applied) {
        if (item.kept) {
            kept.push_back(item.object);
        }
    }
    if (!kept.empty()) {
        m_export.exportNow(kept, nullptr); // newer than the deletion they outlived
    }
}

void Mirror::finishPass(const Scan& scan, PassResult* result, QString* error)
{
    if (!result->failed && breakFolderCycles()) {
        QString saveError;
        if (!m_context->save(&saveError)) {
            result->failed = true;
            *error = QStringLiteral("Cannot save the folder moved out of a cycle: ") + saveError;
        }
    }
    pruneTombstones(clock());
    m_state.saveInBackground();
    for (std::size_t e = 0; e < m_records.entities().size(); ++e) {
        if (scan.folderStamps[e]) {
            m_folderStamps[e] = scan.folderStamps[e];
        }
    }
}

QString Mirror::damageText(int skipped, int refused)
{
    QStringList parts;
    if (skipped > 0) {
        parts << (skipped == 1 ? QStringLiteral("1 file that is not a record")
                               : QStringLiteral("%1 files that are not records").arg(skipped));
    }
    if (refused > 0) {
        parts << (refused == 1 ? QStringLiteral("1 record refused (a link, or larger than 16 MB)")
                               : QStringLiteral("%1 records refused (links, or larger than 16 MB)").arg(refused));
    }
    return parts.isEmpty() ? QString() : QStringLiteral("Not imported: ") + parts.join(QStringLiteral(", ")) + u'.';
}

void Mirror::reportPass(
    const QDateTime& began, const PassResult& result, const QString& error, const QString& refusedReason)
{
    if (m_monitor != nullptr) {
        // Files left unread are shown as an import error with their count, not as success.
        const QString damage = damageText(result.skipped, result.refused);
        if (result.failed) {
            m_monitor->setImportState(SyncMonitor::StageState::failed(began, nowDate(), error));
            m_monitor->setLastError(error);
        } else if (!damage.isEmpty()) {
            m_monitor->setImportState(SyncMonitor::StageState::failed(began, nowDate(), damage));
            if (result.refused > 0) {
                m_monitor->setLastError(refusedReason);
            }
        } else {
            m_monitor->setImportState(SyncMonitor::StageState::succeeded(began, nowDate()));
        }
    }
    if (result.applied > 0) {
        emit remoteChange();
        plimsworth::NotificationCenter::shared().post(StoreNotifications::storeRemoteChange);
    }
}

bool Mirror::breakFolderCycles()
{
    const auto folder = std::find_if(m_records.entities().begin(), m_records.entities().end(),
        [](const Entity& e) { return e.description->name == QLatin1String("Folder"); });
    if (folder == m_records.entities().end() || folder->idProperty < 0) {
        return false;
    }
    const int parent = folder->description->propertyIndex(u"parent");
    if (parent < 0) {
        return false;
    }
    std::vector<ManagedObject*> folders;
    m_context->fetchObjects(plimsworth::FetchRequestBase(folder->description->name), folders);
    auto keyOf = [&](const ManagedObject* object) {
        const auto* id = std::get_if<QUuid>(&object->value(folder->idProperty));
        return id != nullptr ? folder->description->name + QLatin1Char('/') + idText(*id) : QString();
    };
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
            ManagedObject* oldest = nullptr;
            for (auto it = first; it != path.end(); ++it) {
                if (oldest == nullptr) {
                    oldest = *it;
                    continue;
                }
                const Known a = m_state.known().value(keyOf(*it));
                const Known b = m_state.known().value(keyOf(oldest));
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
        for (ManagedObject* object : path) {
            clear.insert(object);
        }
    }
    return broke;
}

void Mirror::pruneTombstones(qint64 now)
{
    const qint64 cutoff = now - tombstoneLifetime;
    MirrorFolder folder(m_shared.folder);
    // Read through a const view: the state writer may share the table, and a write would copy it.
    QStringList due;
    for (auto it = m_state.known().cbegin(); it != m_state.known().cend(); ++it) {
        if (it->deleted && it->time < cutoff && it->stamp != mirror::prunedStamp) {
            due << it.key();
        }
    }
    for (const QString& key : std::as_const(due)) {
        const auto it = m_state.known().find(key);
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        QString error;
        const int fd = folder.entityFolder(it.key().left(slash), false, &error);
        if (fd < 0) {
            continue;
        }
        const QByteArray name = QFile::encodeName(it.key().mid(slash + 1) + suffix);
        // Only the tombstone as it was read or written: a newer record under the name stays.
        struct stat info { };
        if (!MirrorFolder::status(fd, name, &info) || (S_ISREG(info.st_mode) && stampOf(info) == it->stamp)) {
            MirrorFolder::remove(fd, name);
            it->stamp = mirror::prunedStamp;
            m_state.markChanged();
        }
    }
}

// The state file is read on a worker thread; the start goes on when it is in.
void Mirror::loadStateInBackground()
{
    if (m_monitor != nullptr) {
        m_monitor->setMirroring(true);
        m_monitor->setSetupState(SyncMonitor::StageState::inProgress(nowDate()));
    }
    m_state.loadInBackground([this] { start(); });
}

} // namespace brindlet
