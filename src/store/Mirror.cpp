#include "store/Mirror.h"

#include "foundation/Scheduler.h"
#include "foundation/SyncMonitor.h"
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorFolder.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace brindlet {

using mirror::idText;
using plimsworth::ManagedObject;
using plimsworth::SyncMonitor;

namespace {

const QString deviceKey = QStringLiteral("mirrorDeviceID");
const QString folderKey = QStringLiteral("mirrorFolder");

} // namespace

Mirror::Mirror(std::shared_ptr<plimsworth::ManagedObjectContext> context, QString folder, QString deviceId,
    QString statePath, SyncMonitor* monitor)
    : clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_context(std::move(context))
    , m_monitor(monitor)
    , m_workers(std::make_unique<QThreadPool>())
    , m_stateThread(std::make_unique<QThreadPool>())
    , m_records(*m_context)
    , m_shared { *m_context, m_records, std::move(folder), std::move(deviceId), monitor, *m_workers, clock,
        passesInBackground, sliceRecords }
    , m_state(m_shared, std::move(statePath), *m_stateThread)
    , m_export(m_shared, m_state)
    , m_import(m_shared, m_state, m_export)
{
    m_stateThread->setMaxThreadCount(1); // the state is read first, and state files land in the order they were made
    m_export.finished = [this] { exportFinishedInBackground(); };
    m_import.remoteChange = [this] { emit remoteChange(); };
    m_import.passFinished = [this](const PassResult& result) { emit passFinished(result); };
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
    const bool stateWritten = finishOrLeave(m_stateThread, deadline); // no older state lands after the last one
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
        monitor.setSetupState(SyncMonitor::StageState::inProgress(QDateTime::currentDateTime()));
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
    const QDateTime began = QDateTime::currentDateTime();
    if (m_monitor != nullptr) {
        m_monitor->setMirroring(true);
        m_monitor->setSetupState(SyncMonitor::StageState::inProgress(began));
    }
    m_shared.reportFolderStatus();
    QString error;
    const bool ready = m_shared.folderUsable(&error) && setUpFolders(&error);
    if (m_monitor != nullptr) {
        const QDateTime now = QDateTime::currentDateTime();
        m_monitor->setSetupState(ready ? SyncMonitor::StageState::succeeded(began, now)
                                       : SyncMonitor::StageState::failed(began, now, error));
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
            m_import.passNow(true);
        }
    }
    schedulePoll();
}

// The state file is read on a worker thread; the start goes on when it is in.
void Mirror::loadStateInBackground()
{
    if (m_monitor != nullptr) {
        m_monitor->setMirroring(true);
        m_monitor->setSetupState(SyncMonitor::StageState::inProgress(QDateTime::currentDateTime()));
    }
    m_state.loadInBackground([this] { start(); });
}

bool Mirror::setUpFolders(QString* error)
{
    // The folders are made here and must be real folders: a link would send writes elsewhere.
    MirrorFolder folder(m_shared.folder);
    for (const QString& entityName : m_records.entityNames()) {
        if (folder.entityFolder(entityName, true, error) < 0) {
            m_watcher.removePaths(m_watcher.directories());
            return false;
        }
        m_watcher.addPath(recordsFolder(m_shared.folder, entityName));
    }
    return true;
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

// ---- Export and import ----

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
    const bool passing = m_import.isPassing();
    m_import.drop();
    m_export.drop();
    if (m_started) {
        catchUpExport();
    }
    if (passing) {
        requestPass(true);
    }
}

Mirror::PassResult Mirror::importPass(bool fullScan)
{
    return m_import.passNow(fullScan);
}

void Mirror::requestPass(bool fullScan)
{
    m_import.requestPass(fullScan);
}

bool Mirror::isPassing() const
{
    return m_import.isPassing();
}

bool Mirror::isIdle() const
{
    return m_started && !m_import.isPassing() && !m_export.isExporting();
}

} // namespace brindlet
