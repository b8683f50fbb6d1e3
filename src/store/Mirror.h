#pragma once

#include "foundation/Debouncer.h"
#include "store/MirrorExport.h"
#include "store/MirrorImport.h"
#include "store/MirrorRecords.h"
#include "store/MirrorShared.h"
#include "store/MirrorState.h"

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {
class ManagedObject;
class ManagedObjectContext;
class SyncMonitor;
class UserDefaults;
} // namespace plimsworth

namespace brindlet {

// Keeps the library in step with other machines through a folder they share (one a sync tool
// keeps in step, or a network share). Others can write that folder too, so nothing in it is
// trusted: every file goes through MirrorFolder (no links, exclusive temporary files, records of at
// most 16 MB).
//
// Every save of the context writes one file per changed object (MirrorExport). Deletions are
// tombstones, removed from the folder after 30 days. A record is never written over a newer one of
// another machine; as two machines' writes can still cross (both check the file, then rename
// their own in), a side that finds an older record than the one it knows writes that one again.
//
// An import pass (a change in the folder, every 60 s, "Sync Now") reads the files that changed
// since it last looked and applies each record that is newer than what this side knows
// (MirrorImport); what it applied is never written back. Files that are not records and refused
// ones are counted and shown as an import error. After each pass, a folder cycle is broken by
// clearing the parent of the folder changed longest ago (MirrorRepair).
//
// In the application the folder is read and written on worker threads, and the main queue makes
// and applies records in slices of a few milliseconds (requestPass(), exportInBackground()).
//
// What this side knows of each record is kept in a state file beside the store, with notes of
// what a pass is about to make known (MirrorState). The mirror itself wires the parts together:
// it starts them, follows the context's saves, the folder's changes and the poll, and shows the
// setup on the status monitor.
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
    static constexpr qint64 tombstoneLifetime = MirrorRepair::tombstoneLifetime;

    // Writes every object the folder lacks or holds in another form, runs one import pass, then
    // follows the context's saves, the folder's changes and the poll.
    void start();

    using PassResult = MirrorImport::PassResult;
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
    // Waits for the pool until `deadline`; a pool still busy then is left running, never
    // destroyed (which would wait without end). Whether it finished.
    static bool finishOrLeave(std::unique_ptr<QThreadPool>& pool, const QDeadlineTimer& deadline);
    void loadStateInBackground();
    // Makes the entity folders and watches them; false with the reason when one cannot be made.
    bool setUpFolders(QString* error);
    void catchUpExport();
    void exportFinishedInBackground();
    void schedulePoll();

    std::shared_ptr<plimsworth::ManagedObjectContext> m_context;
    plimsworth::SyncMonitor* m_monitor;
    // The parts, in the order they are made (each uses those before it).
    std::unique_ptr<QThreadPool> m_workers;
    std::unique_ptr<QThreadPool> m_stateThread;
    MirrorRecords m_records;
    MirrorShared m_shared;
    MirrorState m_state;
    MirrorExport m_export;
    MirrorImport m_import;
    int m_polls = 0;
    bool m_passAfterExport = false; // the start's pass, once its export is written
    bool m_started = false;
    QFileSystemWatcher m_watcher;
    plimsworth::Debouncer m_watchDebouncer { 0.5 };
    std::optional<quint64> m_pollTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brindlet
