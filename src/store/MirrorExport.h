#pragma once

#include "foundation/Lifetime.h"
#include "foundation/MainQueueSteps.h"
#include "store/MirrorWrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plimsworth {
class ManagedObject;
} // namespace plimsworth

namespace brindlet {

class MirrorFolder;
class MirrorState;
struct MirrorShared;

// Writes this side's changes into the folder: one record file per changed object,
// "<folder>/records/<Entity>/<ID>.json" (record type, id, modification time in ms since 1970,
// device, a deleted flag, the fields and the references by id), and tombstones of objects this
// side knew that are gone. A record is never written over a newer one of another machine; what
// it writes is noted (MirrorState) before the files are.
//
// An export of the whole library in the background makes the records on the main queue in slices
// and writes them on a worker thread; saves meanwhile are written after it (one export at a
// time: no record is written twice at once).
class MirrorExport {
public:
    using Outgoing = mirror::Outgoing;
    // Per entity, the names in its folder.
    using FolderListing = std::vector<QSet<QByteArray>>;

    MirrorExport(const MirrorShared& shared, MirrorState& state);
    ~MirrorExport();

    // Called at the end of each background export, once its records are known as written.
    std::function<void()> finished;

    // Writes the records of these saved objects (after the export under way; everything the
    // folder missed when it missed changes).
    void exportObjects(const std::vector<plimsworth::ManagedObject*>& objects);
    // Writes the records of these objects now; with a listing, objects whose record the folder
    // holds already are left. False when the folder could not be written (the export is owed).
    bool exportNow(const std::vector<plimsworth::ManagedObject*>& objects, const FolderListing* listing);
    // Notes the records, writes them and takes what was written; the first error.
    QString writeOutgoing(std::vector<Outgoing>& outgoing);
    // Writes every object whose record the folder lacks or holds in another form, and tombstones
    // of objects this side knew that are gone; returns how many tombstones it wrote.
    int exportAll();
    // exportAll() in the background.
    void exportInBackground();
    // Everything the folder lacks, in the background when the mirror works so.
    void catchUp();
    bool isExporting() const { return m_run != nullptr; }
    // The folder missed changes (unusable, or a write failed): owed to it at the next save or poll.
    bool isIncomplete() const { return m_incomplete; }
    void markIncomplete() { m_incomplete = true; }
    // Drops the background export under way (the library it makes records of was replaced).
    void drop();

    // The import pass applies this object now: its save is not written back.
    void markApplying(const plimsworth::ManagedObject* object) { m_applying.insert(object); }
    void clearApplying() { m_applying.clear(); }
    // A record of another machine, of time `time`, was left for an unsaved local edit of `key`:
    // that edit, saved later, is written as newer than it.
    void noteDeferred(const QString& key, qint64 time);

    static FolderListing listRecords(const QString& folder, const QStringList& entityNames);

private:
    struct Run;

    bool adoptFolderRecord(
        MirrorFolder& folder, int entity, const QUuid& id, const QByteArray& hash, bool deleted, mirror::Known& known);
    void prepareOne(MirrorFolder& folder, plimsworth::ManagedObject& object, qint64 now, const FolderListing* listing,
        std::vector<Outgoing>* outgoing);
    void reportEnd(const QDateTime& began, const QString& error);
    void reserveFor(Run& run);
    void continueInBackground(quint64 generation);
    // Makes the records of one slice; once all are made, starts writing them. Whether some are left.
    bool makeRecordsSlice(quint64 generation);
    void writeInBackground(quint64 generation);
    void finish(const QString& error);
    void collectObjects(std::vector<plimsworth::ManagedObject*>* objects, QSet<QString>* present) const;
    std::vector<Outgoing> tombstonesFor(MirrorFolder& folder, const QSet<QString>& present, qint64 now);
    // Notes what was written (unless an import learnt something newer meanwhile).
    void takeWritten(
        const std::vector<Outgoing>& outgoing, const std::vector<QByteArray>& stamps, std::size_t from, std::size_t to);
    void takeWrittenInSlices(const std::shared_ptr<std::vector<Outgoing>>& outgoing,
        const std::shared_ptr<std::vector<QByteArray>>& stamps, const QString& error, quint64 generation);
    void finishWriting(const std::shared_ptr<std::vector<Outgoing>>& outgoing,
        const std::shared_ptr<std::vector<QByteArray>>& stamps, const QString& error);
    static constexpr std::size_t writtenPerSlice = 2000;

    const MirrorShared& m_shared;
    MirrorState& m_state;
    std::unique_ptr<Run> m_run; // the background export under way
    quint64 m_generation = 0; // of the background export: a result of another one is dropped
    bool m_again = false;
    bool m_incomplete = false;
    QSet<const plimsworth::ManagedObject*> m_applying; // objects the running import pass applied
    QHash<QString, qint64> m_deferred; // key -> time of a record left for an unsaved local edit
    // What the workers hand back after the part is gone is dropped.
    plimsworth::Lifetime m_lifetime;
    // The background export's slices on the main queue.
    plimsworth::MainQueueSteps m_steps;
};

} // namespace brindlet
