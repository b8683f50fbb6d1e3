#pragma once

#include "foundation/Lifetime.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/ObjectModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {

class SqliteStore;
struct OpenedStore;

// Where a mirror of the store would go (the identifier of the remote container). Kept on the
// store description so that a mirroring engine can be added behind the container later; without
// it the store is purely local.
struct CloudKitContainerOptions {
    QString containerIdentifier;
};

// How one store of a container is opened.
struct PersistentStoreDescription {
    QString url; // the store file
    bool historyTracking = false;
    bool remoteChangeNotifications = false;
    std::optional<CloudKitContainerOptions> cloudKitContainerOptions;
};

// A named store with its model and its one main-thread view context.
//
//     PersistentContainer container(u"Notes"_s, model, folder);   // one description: <folder>/Notes.sqlite
//     container.loadPersistentStores([](const PersistentStoreDescription&, const QString& error) {
//         if (!error.isEmpty()) { ... }                             // runs before this call returns
//     });
//     auto context = container.viewContext();
//
// A store that fails to load leaves the container without store: fetches and saves through its
// context fail, and the file stays as it was.
//
// A large store can be read off the main thread instead:
//
//     container.loadPersistentStoresInBackground([](const PersistentStoreDescription&, const QString& error) {
//         ...                                                      // on the main thread, later
//     });
//     container.finishLoading();                                   // or wait for it now
class PersistentContainer {
public:
    PersistentContainer(QString name, std::shared_ptr<const ObjectModel> model, const QString& directory);
    virtual ~PersistentContainer();
    PersistentContainer(const PersistentContainer&) = delete;
    PersistentContainer& operator=(const PersistentContainer&) = delete;

    const QString& name() const { return m_name; }
    const std::shared_ptr<const ObjectModel>& managedObjectModel() const { return m_model; }
    // One description (the store file named after the container in its directory) until changed.
    QList<PersistentStoreDescription>& persistentStoreDescriptions() { return m_descriptions; }

    // Opens the store of the first description synchronously, creating its folder when missing,
    // and calls `completion` with the description and an error text (empty on success).
    void loadPersistentStores(const std::function<void(const PersistentStoreDescription&, const QString&)>& completion);
    // Opens the store of the first description and reads its objects on a worker thread; the
    // objects are registered in the view context on the main thread, on the main queue once the
    // reading is done (or in finishLoading()), and `completion` runs right after, as above. The
    // view context is not to be used until then: it holds nothing yet.
    void loadPersistentStoresInBackground(
        std::function<void(const PersistentStoreDescription&, const QString&)> completion);
    // The objects of a store as it is read: one list per entity, in entity and identity order.
    using LoadedObjects = std::vector<std::vector<std::unique_ptr<ManagedObject>>>;
    // Work done on the objects of the store while it loads, before any context holds them: each
    // step runs on a thread of its own once every row is read, while the relationships are
    // linked, and reads only the objects' attribute values. What it returns runs on the main
    // thread once they are registered in the view context and that registration has been reported
    // (objectsDidChange, at once), before the completion.
    using LoadingStep = std::function<std::function<void(ManagedObjectContext&)>(const LoadedObjects&)>;
    // Adds a step to the loads that start from now on.
    void addLoadingStep(LoadingStep step) { m_loadingSteps.push_back(std::move(step)); }
    // Has the loads that start from now on make this fetch too, on their thread once the objects
    // are read and linked, for the view context's first fetch of it
    // (ManagedObjectContext::offerFetchedAhead): for a request that names no object and reads
    // no value loaded on demand (others are not made ahead).
    void addFetchAhead(FetchRequestBase request) { m_fetchesAhead.push_back(std::move(request)); }
    // Whether a background load has not been finished yet.
    bool isLoading() const { return m_pending != nullptr; }
    // Finishes a background load now, on the main thread: waits for the reading when it is not
    // done, then registers the objects and runs the completion. Nothing when nothing is loading.
    void finishLoading();
    // The loaded store, or nullptr.
    SqliteStore* persistentStore() const;
    const std::shared_ptr<ManagedObjectContext>& viewContext() const { return m_viewContext; }
    // Closes the store (unsaved changes are not saved); objects stay readable.
    void close();

    // The per-user folder for stores when a container is given none: Application Support.
    static QString defaultDirectoryURL();

private:
    struct PendingLoad;
    // Registers what was read in the view context and runs the loading steps' results.
    void install(OpenedStore& opened);

    QString m_name;
    std::shared_ptr<const ObjectModel> m_model;
    QList<PersistentStoreDescription> m_descriptions;
    std::shared_ptr<ManagedObjectContext> m_viewContext;
    std::shared_ptr<PendingLoad> m_pending;
    std::vector<LoadingStep> m_loadingSteps;
    std::vector<FetchRequestBase> m_fetchesAhead;
    // A reading that ends after the container is not taken.
    Lifetime m_lifetime;
};

} // namespace plimsworth
