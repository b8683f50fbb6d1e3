/*
 * Keeps the live store container, the watch on its changes and its mirror in step. A container is
 * described, loaded and then installed, and each installation renews the watch and the mirror.
 * Loads at once and in the background both end in didLoad(), which queues the announcement so that
 * observers find the container in place. Changes in the view context lead to a delayed save();
 * what is refused there is remembered for saveError(), printed and shown as unsaved work, and a
 * retry is scheduled.
 */
#include "store/Database.h"

#include "foundation/Lifecycle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Scheduler.h"
#include "foundation/SyncMonitor.h"
#include "foundation/UserDefaults.h"
#include "foundation/objects/Predicate.h"
#include "store/Mirror.h"
#include "store/PersistentStoreCopy.h"
#include "store/StoreModel.h"
#include "store/StoreNotifications.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace brindlet {

namespace {

void printLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    // Flushed at once, so the line is not held in a buffer when the output goes to a pipe or file.
    std::fflush(stdout);
}

} // namespace

Database& Database::shared()
{
    // Allocated once and never deleted, so no destructor runs at exit, when other statics may be
    // gone already.
    static Database* database = new Database;
    return *database;
}

Database::Database() = default;

Database::~Database()
{
    // The connected lambda holds this, while the context it belongs to may be kept alive by
    // others.
    QObject::disconnect(m_changeWatch);
}

void Database::setContainer(std::shared_ptr<AppGroupPersistentCloudKitContainer> container)
{
    m_loading.reset(); // a store still being read is replaced as well
    // The mirror was made with the old container's view context, so it goes before that container
    // is released.
    m_mirror.reset();
    m_container = std::move(container);
    watchChanges();
    attachMirror();
}

void Database::watchChanges()
{
    QObject::disconnect(m_changeWatch);
    // Refusals concern objects of the previous context and say nothing about the next one. Telling
    // an empty list below also cancels a pending retry.
    m_refused.clear();
    m_reportedFailures.clear();
    tellUnsavedWork({});
    const auto context = viewContext();
    if (!context) {
        return;
    }
    // Work reaches the disk while the user keeps working, not only when the window loses the
    // focus: the context reports its changes once per turn of the event loop.
    plimsworth::ManagedObjectContext* watched = context.get();
    // The context is sender and receiver at once, so the connection ends with it and the raw
    // pointer in the lambda is not used after the context is gone.
    m_changeWatch
        = QObject::connect(watched, &plimsworth::ManagedObjectContext::objectsDidChange, watched, [this, watched] {
              if (watched->hasChanges()) {
                  saveDebouncer.schedule([this] { save(); });
              }
          });
}

void Database::attachMirror()
{
    m_mirror.reset();
    plimsworth::SyncMonitor& monitor = plimsworth::SyncMonitor::shared();
    monitor.reset();
    // Mirroring needs the options that describeContainer() left in place and a store that is open;
    // otherwise the monitor stays as reset.
    const bool mirrors = m_container && !m_container->persistentStoreDescriptions().isEmpty()
        && m_container->persistentStoreDescriptions().first().cloudKitContainerOptions.has_value()
        && m_container->persistentStore() != nullptr;
    if (!mirrors) {
        return;
    }
    const QString folder = mirrorFolder ? mirrorFolder() : QString();
    // Sync is wanted but has no folder to work in, which is shown as a missing account and not as
    // a network failure.
    if (folder.isEmpty()) {
        monitor.setNetworkAvailable(true);
        monitor.setAccountStatus(plimsworth::SyncMonitor::AccountStatus::noAccount);
        return;
    }
    const QFileInfo store(m_container->persistentStoreDescriptions().first().url);
    // The mirror's JSON file lies beside the store: a container named "Brindlet" gets
    // "Brindlet.mirror.json" in the store's folder.
    m_mirror = std::make_unique<Mirror>(m_container->viewContext(), folder,
        Mirror::deviceId(plimsworth::UserDefaults::standard()),
        store.dir().filePath(m_container->name() + QStringLiteral(".mirror.json")), &monitor);
    m_mirror->passesInBackground = true;
    Mirror::showPendingSetup(monitor, folder); // until it starts, on the main queue
    // By the time the queue runs this, the mirror may have been replaced; the QPointer is then
    // null and nothing starts.
    plimsworth::runOnMainQueue([mirror = QPointer<Mirror>(m_mirror.get())] {
        if (mirror) {
            mirror->start();
        }
    });
}

std::shared_ptr<plimsworth::ManagedObjectContext> Database::viewContext() const
{
    return m_container ? m_container->viewContext() : nullptr;
}

// Loads a container without installing it. The caller must install it and renew the watch and the
// mirror before the main queue delivers the announcement made in didLoad().
std::shared_ptr<AppGroupPersistentCloudKitContainer> Database::makeContainer(bool enablesSync)
{
    auto container = describeContainer(enablesSync);
    container->loadPersistentStores([this, container](const plimsworth::PersistentStoreDescription&,
                                        const QString& error) { didLoad(*container, error); });
    return container;
}

void Database::loadContainer(bool enablesSync)
{
    // Until the background load ends no container is installed and viewContext() gives null;
    // callers that cannot wait use loadedViewContext().
    m_container.reset();
    watchChanges();
    m_loading = describeContainer(enablesSync);
    m_loading->loadPersistentStoresInBackground(
        [this, container = m_loading.get()](const plimsworth::PersistentStoreDescription&, const QString& error) {
            // A later loadContainer(), setContainer() or close() has let this container go, so its
            // late result is dropped.
            if (m_loading.get() != container) {
                return;
            }
            didLoad(*container, error);
            // std::exchange empties m_loading before the call, because setContainer() resets that
            // member first and would otherwise have nothing to do with the container it is given.
            setContainer(std::exchange(m_loading, nullptr));
        });
}

void Database::finishLoading()
{
    if (m_loading) {
        m_loading->finishLoading();
    }
}

std::shared_ptr<plimsworth::ManagedObjectContext> Database::loadedViewContext()
{
    finishLoading();
    return viewContext();
}

// Steps reach only containers described afterwards, not one already loading. Entries whose owner
// is gone are swept out here and skipped in describeContainer(), so a step does not run for an
// owner destroyed before then.
void Database::addLoadingStep(const QObject* owner, plimsworth::PersistentContainer::LoadingStep step)
{
    std::erase_if(m_loadingSteps, [](const auto& added) { return added.first.isNull(); });
    m_loadingSteps.emplace_back(owner, std::move(step));
}

void Database::addFetchAhead(const QObject* owner, plimsworth::FetchRequestBase request)
{
    std::erase_if(m_fetchesAhead, [](const auto& added) { return added.first.isNull(); });
    m_fetchesAhead.emplace_back(owner, std::move(request));
}

std::shared_ptr<AppGroupPersistentCloudKitContainer> Database::describeContainer(bool enablesSync) const
{
    auto container = std::make_shared<AppGroupPersistentCloudKitContainer>(StoreModel::name, StoreModel::shared());
    for (const auto& [owner, step] : m_loadingSteps) {
        if (!owner.isNull()) {
            container->addLoadingStep(step);
        }
    }
    for (const auto& [owner, request] : m_fetchesAhead) {
        if (!owner.isNull()) {
            container->addFetchAhead(request);
        }
    }
    if (container->persistentStoreDescriptions().isEmpty()) {
        return container;
    }
    // A reference into the container's own list: these settings have to be made before the stores
    // are loaded from it.
    plimsworth::PersistentStoreDescription& description = container->persistentStoreDescriptions().first();
    description.historyTracking = true;
    description.remoteChangeNotifications = true;
    // The container's constructor sets the mirroring options by default; without them
    // attachMirror() makes no mirror.
    if (!enablesSync) {
        description.cloudKitContainerOptions.reset();
    }
    return container;
}

void Database::didLoad(AppGroupPersistentCloudKitContainer& container, const QString& error)
{
    if (!error.isEmpty()) {
        printLine(QStringLiteral("Failed to load the snippet store: ") + error);
    } else if (plimsworth::SqliteStore* store = container.persistentStore()) {
        removeRestoreLeftovers(*store); // the library read whole: what a cut-short restore left goes
    }
    container.viewContext()->setAutomaticallyMergesChangesFromParent(true);

    // Posted after a failed load too, so that observers let go of the old store's objects. It is
    // queued because the container is not installed yet, and viewContext() would still give the
    // old context or null.
    plimsworth::NotificationCenter::shared().postOnMainQueue(StoreNotifications::didSetupContainer);
    if (!error.isEmpty() && showAlert) {
        // After the announcement, and never inside this call: the caller installs the container first.
        // With the reason, which names the file at fault.
        plimsworth::runOnMainQueue([alert = showAlert, error] {
            alert(QStringLiteral("Something went wrong") + QStringLiteral("\n\n") + error);
        });
    }
}

// Finds the counterpart of an object in the installed context, for holders whose object belongs to
// a replaced container. The match goes by entity and "id"; the result is empty when there is none
// or the fetch fails.
plimsworth::ObjectRef<plimsworth::ManagedObject> Database::currentObject(
    const plimsworth::ObjectRef<plimsworth::ManagedObject>& object) const
{
    const auto context = viewContext();
    if (!object || !context) {
        return {};
    }
    // An object still registered in the live context is its own answer unless it is deleted, so no
    // fetch is needed.
    if (object->managedObjectContext() == context.get() && object->isRegistered()) {
        return object->isDeleted() ? nullptr : object;
    }
    const int idProperty = object->entity().propertyIndex(u"id");
    // An entity without an "id" property, or a value that is not a UUID, leaves nothing to search
    // by.
    const QUuid* id = idProperty >= 0 ? std::get_if<QUuid>(&object->value(idProperty)) : nullptr;
    if (id == nullptr) {
        return {};
    }
    plimsworth::FetchRequestBase request(object->entity().name);
    request.predicate = plimsworth::Predicate::format(QStringLiteral("id == %@"), { plimsworth::ObjectValue(*id) });
    request.fetchLimit = 1;
    std::vector<plimsworth::ManagedObject*> found;
    if (!context->fetchObjects(request, found) || found.empty()) {
        return {};
    }
    return context->ref(found.front());
}

void Database::observeObjectReplacements(const QObject* receiver, std::function<void()> lookUp)
{
    auto action = [this, lookUp = std::move(lookUp)] {
        // The announcement arrives later than the load, and the container may have been taken away
        // again by then.
        if (viewContext()) {
            lookUp();
        }
    };
    auto& center = plimsworth::NotificationCenter::shared();
    center.observe(StoreNotifications::didSetupContainer, receiver, action);
    center.observe(StoreNotifications::didBackup, receiver, action);
}

void Database::save()
{
    const auto context = viewContext();
    if (!context) {
        return;
    }
    // Nothing is left to save, for example after a refused edit was undone, so earlier refusals
    // are forgotten and the retry stops.
    if (!context->hasChanges()) {
        m_refused.clear();
        m_reportedFailures.clear();
        tellUnsavedWork({});
        return;
    }
    std::vector<plimsworth::ManagedObjectContext::Refusal> refused;
    QString error;
    QStringList failures;
    std::vector<UnsavedWork::Item> unsaved;
    // A false result is reported as one failure of the whole save, apart from the refusals of
    // single objects below.
    if (!context->saveAccepted(refused, &error)) {
        failures << error;
        unsaved.push_back(UnsavedWork::failed(error));
    }
    const qint64 maximumLength = UnsavedWork::maximumLength(m_container->persistentStore());
    for (const auto& refusal : refused) {
        if (refusal.waitsFor == nullptr) { // what waits with a refused object adds nothing to say
            failures << refusal.error;
            unsaved.push_back(UnsavedWork::refused(*refusal.object, refusal.error, maximumLength));
        }
    }
    // Kept whole, with the objects that only wait for a refused one, so saveError() answers for
    // those too.
    m_refused = std::move(refused);
    reportSaveFailures(std::move(failures));
    tellUnsavedWork(unsaved);
}

QString Database::saveError(const plimsworth::ManagedObject* object) const
{
    const auto found = std::find_if(
        m_refused.begin(), m_refused.end(), [object](const auto& refusal) { return refusal.object == object; });
    return found != m_refused.end() ? found->error : QString();
}

// Prints only what the previous save did not report, since retries repeat the same failures. If
// three saves fail with A, then A and B, then B, the output is A, then B, then nothing; a later A
// is printed again.
void Database::reportSaveFailures(QStringList failures)
{
    failures.removeDuplicates();
    for (const QString& failure : std::as_const(failures)) {
        if (!m_reportedFailures.contains(failure)) {
            printLine(QStringLiteral("Failed to save the snippet store: ") + failure);
        }
    }
    m_reportedFailures = std::move(failures);
}

void Database::close()
{
    // The retry, the pending load and the mirror are stopped before the store is closed under
    // them.
    m_retry.cancel();
    m_loading.reset();
    m_mirror.reset();
    if (m_container) {
        m_container->close();
    }
}

void Database::tellUnsavedWork(const std::vector<UnsavedWork::Item>& unsaved)
{
    QStringList lines;
    for (const UnsavedWork::Item& item : unsaved) {
        lines << item.line;
    }
    QString remedy;
    if (!unsaved.empty()) {
        remedy = UnsavedWork::remedy(
            unsaved, UnsavedWork::maximumLength(m_container ? m_container->persistentStore() : nullptr));
        // Space freed or a limit raised is not announced: the save is tried again by itself.
        m_retry.schedule([this] { save(); });
    } else {
        m_retry.cancel();
    }
    // A retry often ends with the same result, so the callback runs only when the lines or the
    // remedy differ from what was last told.
    const bool changed = lines != m_unsavedWork || remedy != m_unsavedWorkRemedy;
    m_unsavedWork = std::move(lines);
    m_unsavedWorkRemedy = std::move(remedy);
    if (changed && showUnsavedWork) {
        showUnsavedWork(m_unsavedWork, m_unsavedWorkRemedy);
    }
}

void Database::rebuildContainer()
{
    // A store still being read is read to its end first: the rebuild starts from its objects.
    finishLoading();
    // The editors hand over what was typed last, so it is saved with the old store's changes.
    plimsworth::Lifecycle::shared().runBeforeSaving();
    if (const auto old = m_container) {
        const auto context = old->viewContext();
        QString error;
        // An open store that cannot save keeps its place, because closing it would lose the edits.
        // A store that never opened cannot take them at all, so the rebuild goes on without them.
        if (context->hasChanges() && !context->save(&error)) {
            if (old->persistentStore() != nullptr) {
                printLine(QStringLiteral("Kept the current snippet store: its changes could not be saved: ") + error);
                return;
            }
            printLine(QStringLiteral("The unsaved changes of a store that failed to load are dropped"));
        }
        // The new container uses the same store name, so the mirror and the old store let go of
        // the file before it is opened again.
        m_mirror.reset();
        old->close();
    }
    // Sync stays off when no enablesSync callback is set. The announcement is only queued here, so
    // the watch and the mirror are in place before observers refetch.
    m_container = makeContainer(enablesSync ? enablesSync() : false);
    watchChanges();
    attachMirror();
}

} // namespace brindlet
