#pragma once

#include "foundation/Debouncer.h"
#include "store/MirrorExport.h"
#include "store/MirrorRecords.h"
#include "store/MirrorScan.h"
#include "store/MirrorShared.h"
#include "store/MirrorState.h"
#include "store/MirrorWrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {
struct EntityDescription;
class ManagedObject;
class ManagedObjectContext;
class SyncMonitor;
class UserDefaults;
} // namespace plimsworth

namespace brindlet {

class MirrorFolder;

// Keeps the library in step with other machines through a folder they share (one a sync tool
// keeps in step, or a network share). Others can write that folder too, so nothing in it is
// trusted: every file goes through MirrorFolder (no links, exclusive temporary files, records of at
// most 16 MB).
//
// Every save of the context writes one file per changed object,
// "<folder>/records/<Entity>/<ID>.json": record type, id, modification time (ms since 1970),
// device, a deleted flag, the fields and the references by id. Deletions are tombstones, removed
// from the folder after 30 days. A record is never written over a newer one of another machine;
// as two machines' writes can still cross (both check the file, then rename their own in), a side
// that finds an older record than the one it knows writes that one again.
//
// An import pass (a change in the folder, every 60 s, "Sync Now") reads the files that changed
// since it last looked and applies each record that is newer than what this side knows (time,
// then device id); what it applied is never written back. A record whose references name objects
// not there yet is applied without them and read again on the next pass; a local edit of that
// object replaces it. Objects with unsaved local edits are left as they are (their edit is saved
// later, with a newer time). The deletion of a part (a body, a fragment) whose owner this side
// changed after that deletion keeps the part and writes it again. Files that are not records and
// refused ones are counted and shown as an import error. After each pass, a folder cycle is broken
// by clearing the parent of the folder changed longest ago.
//
// In the application the folder is read and written on worker threads, and the main queue makes
// and applies records in slices of a few milliseconds (requestPass(), exportInBackground()).
//
// What this side knows of each record is kept in a state file beside the store. Before a pass
// takes effect (the store save of an import, the writing of an export) it leaves a note of what it
// will know; a state file that has it removes the note. A start after a kill takes the notes whose
// objects read as noted, so that nothing applied is taken for a new local edit.
class Mirror : public QObject {
    Q_OBJECT
public:
    Mirror(std::shared_ptr<plimsworth::ManagedObjectContext> context, QString folder, QString deviceId,
        QString statePath, plimsworth::SyncMonitor* monitor = nullptr);
    ~Mirror() override;

    static constexpr std::chrono::seconds pollInterval { 60 };
    static constexpr qint64 maxNoteSize = MirrorState::maxNoteSize;
    static constexpr qint64 maxStateSize = MirrorState::maxStateSize;
    // How long the end of a mirror waits for its workers (the last state write among them).
    static constexpr std::chrono::seconds quitWait { 5 };
    static constexpr qint64 tombstoneLifetime = 30LL * 24 * 60 * 60 * 1000; // ms

    // Writes every object the folder lacks or holds in another form, runs one import pass, then
    // follows the context's saves, the folder's changes and the poll.
    void start();

    struct PassResult {
        int applied = 0; // records applied to the context
        int skipped = 0; // files that are not records
        int refused = 0; // links and other special files named like records, records over 16 MB
        int pending = 0; // records waiting for objects they refer to
        int deferred = 0; // records left for objects with unsaved local edits
        int read = 0; // files opened and read (new or changed since they were last seen)
        bool failed = false;
    };
    // A full pass looks at every file; otherwise folders unchanged since they were last found
    // settled are passed over (the poll does this nine times out of ten).
    // Runs the whole pass now, on this thread (tests, tools).
    PassResult importPass(bool fullScan = true);
    // Starts a pass in the background: the folder is read on a worker thread and what it found
    // is applied on the main queue in slices of at most sliceMilliseconds each (and one save
    // each), so the window never waits long. A request while a pass runs makes one more pass
    // after it. passFinished() reports the end.
    void requestPass(bool fullScan = false);
    bool isPassing() const;
    // Started (its state read), with no pass and no export under way.
    bool isIdle() const;
    static constexpr int sliceMilliseconds = MirrorShared::sliceMilliseconds;
    std::size_t sliceRecords = 2000;
    // Writes the records of these objects (the context's saves call it).
    void exportObjects(const std::vector<plimsworth::ManagedObject*>& objects);
    // Writes every object whose record the folder lacks or holds in another form, and tombstones
    // of objects this side knew that are gone; returns how many tombstones it wrote.
    int exportAll();
    // The whole library was replaced (a restored backup): every object it brought back, changed
    // or removed is a local change, newer than what the folder holds, so other machines follow.
    void libraryReplaced();
    // exportAll() in the background: the records are made on the main queue in slices of at
    // most sliceMilliseconds and written on a worker thread; saves meanwhile are written after
    // it. exportFinished() reports the end.
    void exportInBackground();
    bool isExporting() const;

    const QString& folder() const { return m_shared.folder; }
    const QString& deviceId() const { return m_shared.device; }
    const std::shared_ptr<plimsworth::ManagedObjectContext>& context() const { return m_context; }
    // The time of changes, ms since 1970 (the wall clock unless a test sets another).
    std::function<qint64()> clock;
    // The notes found at start that could not be taken (a link, not a regular file, larger than
    // maxNoteSize, damaged): ignored, each counted here and the count printed once.
    int ignoredNotes() const { return m_state.ignoredNotes(); }
    // Whether start() reads the folder in the background (the application) or before it returns.
    bool passesInBackground = false;

    // The folder's records of one entity.
    static QString recordsFolder(const QString& folder, const QString& entityName);

    // This machine's device id, made and kept in `defaults` on first use.
    static QString deviceId(plimsworth::UserDefaults& defaults);
    // The mirror folder kept in `defaults` (empty when none is chosen).
    static QString folderSetting(plimsworth::UserDefaults& defaults);
    static void setFolderSetting(plimsworth::UserDefaults& defaults, const QString& folder);
    // Tells `monitor` that a mirror onto `folder` is about to be set up (sync switched on, the
    // rebuild pending): the folder as it is now, and the setup in progress. Without a folder it
    // says none is set.
    static void showPendingSetup(plimsworth::SyncMonitor& monitor, const QString& folder);

signals:
    // An import pass applied records (also posted as "storeRemoteChange").
    void remoteChange();
    void passFinished(const brindlet::Mirror::PassResult& result);
    void exportFinished();

private:
    using Known = mirror::Known;
    using FileStamp = mirror::FileStamp;
    using Candidate = mirror::Candidate;
    using Scan = mirror::Scan;
    using Entity = MirrorRecords::Entity;
    struct Applied;
    struct PassRun;
    using Outgoing = mirror::Outgoing;

    // The steps of an import pass.
    std::unique_ptr<PassRun> beginPass();
    mirror::ScanInput scanInput(bool fullScan) const;
    void takeScan(Scan& scan);
    void continuePass(quint64 generation);
    // Applies the next records (all of them without budget); true when none are left.
    bool applySlice(PassRun& run, bool budgeted);
    void finishRun(PassRun& run);
    // Whether the record is newer than what this side knows. A record older than that sets
    // `overtaken`: it was written over the newer one (writes of two machines crossed), which
    // this side writes again (writeOvertakenAgain()).
    bool isNewToThisSide(const Candidate& candidate, bool* overtaken);
    void writeOvertakenAgain(PassRun& run);
    void applyRecord(const Candidate& candidate, PassRun& run, std::vector<Applied>* applied);
    void applyPartDeletions(
        const std::vector<const Candidate*>& parts, MirrorObjectIndex& index, std::vector<Applied>* applied);
    bool ownersOutlive(const plimsworth::ManagedObject& part, const Candidate& deletion) const;
    void applyToMany(Applied& item, int property, const QJsonArray& ids, MirrorObjectIndex& index);
    void applyReferences(std::vector<Applied>& applied, MirrorObjectIndex& index);
    void saveApplied(const std::vector<Applied>& applied, Scan& scan, PassResult* result, QString* error);
    void finishPass(const Scan& scan, PassResult* result, QString* error);
    void reportPass(
        const QDateTime& began, const PassResult& result, const QString& error, const QString& refusedReason);
    static QString damageText(int skipped, int refused);
    bool breakFolderCycles();
    void pruneTombstones(qint64 now);
    // Waits for the pool until `deadline`; a pool still busy then is left running, never
    // destroyed (which would wait without end). Whether it finished.
    static bool finishOrLeave(std::unique_ptr<QThreadPool>& pool, const QDeadlineTimer& deadline);
    void loadStateInBackground();
    void catchUpExport();
    void exportFinishedInBackground();
    void schedulePoll();

    std::shared_ptr<plimsworth::ManagedObjectContext> m_context;
    plimsworth::SyncMonitor* m_monitor;
    // The folder's listings, reads and writes and the state's reading and writing: waited for a
    // bounded time at the end (see quitWait), which the process-wide pool would not be.
    std::unique_ptr<QThreadPool> m_workers;
    std::unique_ptr<QThreadPool> m_stateWriter;
    MirrorRecords m_records;
    MirrorShared m_shared;
    MirrorState m_state;
    MirrorExport m_export;
    // Per entity, by file name: files whose record needs nothing more as long as they keep their
    // stamp (an idle pass looks at nothing else).
    std::vector<QHash<QByteArray, FileStamp>> m_settled;
    std::vector<std::optional<FileStamp>> m_folderStamps; // per entity: settled as of this stamp
    int m_polls = 0;
    QHash<QString, QByteArray> m_badFiles; // path -> stamp of files that are not records
    std::unique_ptr<PassRun> m_pass; // the background pass under way
    quint64 m_generation = 0; // of the background pass: a result of another one is dropped
    bool m_passAgain = false;
    bool m_passAfterExport = false; // the start's pass, once its export is written
    bool m_passAgainFull = false;
    bool m_started = false;
    QFileSystemWatcher m_watcher;
    plimsworth::Debouncer m_watchDebouncer { 0.5 };
    std::optional<quint64> m_pollTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brindlet
