#include "store/MirrorImport.h"

#include "foundation/FutureHelpers.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SyncMonitor.h"
#include "foundation/json/Json.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorExport.h"
#include "store/MirrorRecords.h"
#include "store/MirrorShared.h"
#include "store/MirrorState.h"
#include "store/MirrorWrite.h"
#include "store/StoreNotifications.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace brindlet {

using mirror::Candidate;
using mirror::idText;
using mirror::isNewer;
using mirror::Known;
using mirror::Outgoing;
using mirror::Scan;
using plimsworth::AttributeType;
using plimsworth::ManagedObject;
using plimsworth::ObjectValue;
using plimsworth::PropertyDescription;
using plimsworth::SyncMonitor;

namespace {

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

} // namespace

// A record taken into the context.
struct MirrorImport::Applied {
    const Candidate* candidate;
    ManagedObject* object; // the deleted object (or nullptr) for a tombstone
    bool pending = false;
    bool kept = false; // a part whose deletion lost to its owner's newer change
};

// One import pass: what the scan found, and how far applying it has come.
struct MirrorImport::Run {
    explicit Run(const MirrorRecords& records)
        : index(records)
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

MirrorImport::MirrorImport(const MirrorShared& shared, MirrorState& state, MirrorExport& exporter)
    : m_shared(shared)
    , m_state(state)
    , m_export(exporter)
    , m_repair(shared, state)
    , m_settled(shared.records.entities().size())
    , m_folderStamps(shared.records.entities().size())
{
}

MirrorImport::~MirrorImport() = default;

// ---- Passes ----

std::unique_ptr<MirrorImport::Run> MirrorImport::beginPass()
{
    auto run = std::make_unique<Run>(m_shared.records);
    run->began = QDateTime::currentDateTime();
    m_shared.reportFolderStatus();
    SyncMonitor* monitor = m_shared.monitor;
    QString error;
    if (!m_shared.folderUsable(&error)) {
        run->result.failed = true;
        if (monitor != nullptr) {
            monitor->setImportState(SyncMonitor::StageState::failed(run->began, QDateTime::currentDateTime(), error));
            monitor->setLastError(error);
        }
        return run;
    }
    if (monitor != nullptr) {
        monitor->setImportState(SyncMonitor::StageState::inProgress(run->began));
    }
    return run;
}

mirror::ScanInput MirrorImport::scanInput(bool fullScan) const
{
    mirror::ScanInput input;
    input.folder = m_shared.folder;
    input.entityNames = m_shared.records.entityNames();
    input.known = m_state.known();
    input.settled = m_settled;
    input.folderStamps = m_folderStamps;
    input.badFiles = m_badFiles;
    input.fullScan = fullScan;
    return input;
}

// What the scan learnt of the folder, kept for the next passes.
void MirrorImport::takeScan(Scan& scan)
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

MirrorImport::PassResult MirrorImport::passNow(bool fullScan)
{
    if (m_pass) {
        // This pass does the work of the one under way, whose findings are dropped.
        drop();
    }
    m_state.loadNow();
    std::unique_ptr<Run> run = beginPass();
    if (run->result.failed) {
        return run->result;
    }
    run->scan = mirror::scanFolder(scanInput(fullScan));
    takeScan(run->scan);
    while (!applySlice(*run, false)) { }
    finishRun(*run);
    return run->result;
}

void MirrorImport::requestPass(bool fullScan)
{
    if (m_pass) {
        m_passAgain = true; // the folder changed again while this pass runs
        m_passAgainFull = m_passAgainFull || fullScan;
        return;
    }
    std::unique_ptr<Run> run = beginPass();
    if (run->result.failed) {
        if (passFinished) {
            passFinished(run->result);
        }
        return;
    }
    m_pass = std::move(run);
    const quint64 generation = ++m_generation;
    auto input = std::make_shared<const mirror::ScanInput>(scanInput(fullScan));
    // The folder is listed and read off the main thread; the main queue applies what it found.
    plimsworth::runThenOnLaterTurn(
        &m_shared.workers, m_lifetime, [input] { return mirror::scanFolder(*input); },
        [this, generation](Scan scan) {
            if (generation != m_generation || !m_pass) {
                return; // a restore or a direct pass replaced this one
            }
            m_pass->scan = std::move(scan);
            takeScan(m_pass->scan);
            continuePass(generation);
        });
}

void MirrorImport::drop()
{
    ++m_generation;
    m_pass.reset();
}

void MirrorImport::continuePass(quint64 generation)
{
    if (passSlice()) {
        // The rest on later turns: the window stays responsive between.
        m_steps.start([this, generation] { return generation == m_generation && m_pass && passSlice(); });
    }
}

bool MirrorImport::passSlice()
{
    if (!applySlice(*m_pass, true)) {
        return true;
    }
    std::unique_ptr<Run> run = std::move(m_pass);
    finishRun(*run);
    // Records sliced apart from the objects they refer to are read again at once.
    const bool again = m_passAgain || (run->sliced && run->result.pending > 0);
    const bool full = m_passAgainFull;
    m_passAgain = false;
    m_passAgainFull = false;
    if (again) {
        requestPass(full);
    }
    return false;
}

bool MirrorImport::applySlice(Run& run, bool budgeted)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<Applied> applied;
    const std::size_t count = run.scan.candidates.size();
    while (run.next < count) {
        applyRecord(run.scan.candidates[run.next++], run, &applied);
        if (budgeted && run.next < count
            && (timer.elapsed() >= MirrorShared::sliceMilliseconds || applied.size() >= m_shared.sliceRecords)) {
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

void MirrorImport::finishRun(Run& run)
{
    writeOvertakenAgain(run);
    run.result.skipped = run.scan.skipped;
    run.result.refused = run.scan.refused;
    run.result.read = run.scan.read;
    finishPass(run.scan, &run.result, &run.error);
    reportPass(run.began, run.result, run.error, run.scan.refusedReason);
    if (passFinished) {
        passFinished(run.result);
    }
}

// ---- Deciding on a record ----

bool MirrorImport::isNewToThisSide(const Candidate& candidate, bool* overtaken)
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

// The records that were written over by older ones go again as they were (their time and
// device), from the objects this side holds; an object with unsaved edits goes with its save.
void MirrorImport::writeOvertakenAgain(Run& run)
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
            const QString& entityName = m_shared.records.entity(std::size_t(candidate->entity)).description->name;
            const QJsonObject record { { QStringLiteral("recordType"), entityName },
                { QStringLiteral("id"), idText(candidate->id) }, { QStringLiteral("deleted"), true },
                { QStringLiteral("modifiedAt"), known.time }, { QStringLiteral("device"), known.device } };
            tombstones.push_back({ entityName, candidate->id, candidate->key, plimsworth::Json::encode(record), known,
                { known.time, known.device, true, {}, false, {} } });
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

// ---- Applying records ----

void MirrorImport::applyRecord(const Candidate& candidate, Run& run, std::vector<Applied>* applied)
{
    bool overtaken = false;
    if (!isNewToThisSide(candidate, &overtaken)) {
        if (overtaken) {
            run.overtaken.push_back(&candidate);
        }
        return;
    }
    const MirrorRecords::Entity& entity = m_shared.records.entity(std::size_t(candidate.entity));
    ManagedObject* local = run.index.find(candidate.entity, candidate.id);
    if (local != nullptr && (local->hasChanges() || local->isDeleted())) {
        ++run.result.deferred; // the unsaved edit is saved later, as the newer change
        run.scan.folderStamps[candidate.entity].reset();
        m_export.noteDeferred(candidate.key, candidate.time);
        return;
    }
    if (candidate.deleted) {
        if (local != nullptr && m_shared.records.ownerOf(*local) != nullptr) {
            run.parts.push_back(&candidate); // decided once the owners' own records are in
            return;
        }
        if (local != nullptr) {
            m_shared.context.deleteObject(local);
            run.index.remove(candidate.entity, candidate.id);
        }
        applied->push_back({ &candidate, local });
        return;
    }
    if (local == nullptr) {
        local = m_shared.context.insertObject(entity.description->name).get();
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

// The deletion of a part (a body, a fragment) whose owner this side keeps with a change made
// after that deletion (a rename after a delete on another machine): the owner's newer record
// brings the whole snippet back, so the part stays and is written again as the newer change.
// Otherwise the part goes (with its owner, or alone).
void MirrorImport::applyPartDeletions(
    const std::vector<const Candidate*>& parts, MirrorObjectIndex& index, std::vector<Applied>* applied)
{
    for (const Candidate* part : parts) {
        ManagedObject* local = index.find(part->entity, part->id);
        if (local != nullptr && !local->isDeleted() && ownersOutlive(*local, *part)) {
            applied->push_back({ part, local, false, true });
            continue;
        }
        if (local != nullptr && !local->isDeleted()) {
            m_shared.context.deleteObject(local);
        }
        index.remove(part->entity, part->id);
        applied->push_back({ part, local });
    }
}

bool MirrorImport::ownersOutlive(const ManagedObject& part, const Candidate& deletion) const
{
    bool changedSince = false;
    const ManagedObject* at = &part;
    for (int depth = 0; depth < 64; ++depth) {
        const ManagedObject* owner = m_shared.records.ownerOf(*at);
        if (owner == nullptr) {
            break;
        }
        if (owner->isDeleted()) {
            return false;
        }
        const Known known = m_state.known().value(m_shared.records.keyOf(*owner));
        changedSince = changedSince || isNewer(known.time, known.device, deletion.time, deletion.device);
        at = owner;
    }
    return changedSince;
}

void MirrorImport::applyToMany(Applied& item, int p, const QJsonArray& ids, MirrorObjectIndex& index)
{
    const MirrorRecords& records = m_shared.records;
    const PropertyDescription& property
        = records.entity(std::size_t(item.candidate->entity)).description->properties[p];
    const std::vector<ManagedObject*> current = item.object->objects(p);
    QSet<QUuid> wantedIds;
    for (const QJsonValue& id : ids) {
        wantedIds.insert(QUuid::fromString(id.toString()));
    }
    QSet<QUuid> currentIds;
    for (const ManagedObject* member : current) {
        currentIds.insert(records.idOf(member));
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

// References after every record is in, so that their order in the folder does not matter.
void MirrorImport::applyReferences(std::vector<Applied>& applied, MirrorObjectIndex& index)
{
    for (Applied& item : applied) {
        if (item.object == nullptr || item.candidate->deleted) {
            continue;
        }
        const MirrorRecords::Entity& entity = m_shared.records.entity(std::size_t(item.candidate->entity));
        const QJsonObject references = item.candidate->record.value(QStringLiteral("references")).toObject();
        for (int p : entity.references) {
            const PropertyDescription& property = entity.description->properties[p];
            const QJsonValue reference = references.value(property.name);
            if (property.isToMany()) {
                applyToMany(item, p, reference.toArray(), index);
            } else if (reference.isString()) {
                const QUuid id = QUuid::fromString(reference.toString());
                if (m_shared.records.idOf(item.object->object(p)) == id) {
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

void MirrorImport::saveApplied(const std::vector<Applied>& applied, Scan& scan, PassResult* result, QString* error)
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
                item.candidate->deleted ? QByteArray() : m_shared.records.recordHash(*item.object, nullptr, nullptr),
                item.pending, item.candidate->stamp });
    }
    const quint64 note = m_state.writeIntent(intent);
    QString saveError;
    const bool saved = m_shared.context.save(&saveError);
    m_export.clearApplying();
    if (!saved) {
        // Nothing is marked as read: the next pass applies the same records again.
        result->failed = true;
        *error = QStringLiteral("Cannot save the imported changes: ") + saveError;
        scan.folderStamps.assign(m_shared.records.entities().size(), std::nullopt);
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

// ---- The end of a pass ----

void MirrorImport::finishPass(const Scan& scan, PassResult* result, QString* error)
{
    if (!result->failed && m_repair.breakFolderCycles()) {
        QString saveError;
        if (!m_shared.context.save(&saveError)) {
            result->failed = true;
            *error = QStringLiteral("Cannot save the folder moved out of a cycle: ") + saveError;
        }
    }
    m_repair.pruneTombstones(m_shared.clock());
    m_state.saveInBackground();
    for (std::size_t e = 0; e < m_folderStamps.size(); ++e) {
        if (scan.folderStamps[e]) {
            m_folderStamps[e] = scan.folderStamps[e];
        }
    }
}

QString MirrorImport::damageText(int skipped, int refused)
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

void MirrorImport::reportPass(
    const QDateTime& began, const PassResult& result, const QString& error, const QString& refusedReason)
{
    if (SyncMonitor* monitor = m_shared.monitor) {
        // Files left unread are shown as an import error with their count, not as success.
        const QString damage = damageText(result.skipped, result.refused);
        const QDateTime now = QDateTime::currentDateTime();
        if (result.failed) {
            monitor->setImportState(SyncMonitor::StageState::failed(began, now, error));
            monitor->setLastError(error);
        } else if (!damage.isEmpty()) {
            monitor->setImportState(SyncMonitor::StageState::failed(began, now, damage));
            if (result.refused > 0) {
                monitor->setLastError(refusedReason);
            }
        } else {
            monitor->setImportState(SyncMonitor::StageState::succeeded(began, now));
        }
    }
    if (result.applied > 0) {
        if (remoteChange) {
            remoteChange();
        }
        plimsworth::NotificationCenter::shared().post(StoreNotifications::storeRemoteChange);
    }
}

} // namespace brindlet
