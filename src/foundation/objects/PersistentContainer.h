#pragma once

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/ObjectModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace plimsworth {

class SqliteStore;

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
    // The loaded store, or nullptr.
    SqliteStore* persistentStore() const;
    const std::shared_ptr<ManagedObjectContext>& viewContext() const { return m_viewContext; }
    // Closes the store (unsaved changes are not saved); objects stay readable.
    void close();

    // The per-user folder for stores when a container is given none: Application Support.
    static QString defaultDirectoryURL();

private:
    QString m_name;
    std::shared_ptr<const ObjectModel> m_model;
    QList<PersistentStoreDescription> m_descriptions;
    std::shared_ptr<ManagedObjectContext> m_viewContext;
};

} // namespace plimsworth
