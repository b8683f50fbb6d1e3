/*
 * Publishes the root folders of the database's current view context and flattens the tree below
 * them. load() binds a controller to that context and fetches; from then on the controller reports
 * changes to this object as its delegate, and both ways end in publish(). After the database
 * installs another container, load() has to run again to bind to its context.
 */
#include "store/FolderLoader.h"

#include "foundation/objects/Predicate.h"
#include "store/LoaderSupport.h"

#include <QSet>

#include <functional>

namespace brindlet {

using loaders::countOf;
using loaders::loadInto;

FolderLoader& FolderLoader::shared()
{
    // Never deleted, so it stays valid for users that are destroyed late at exit.
    static FolderLoader* loader = new FolderLoader(Database::shared());
    return *loader;
}

FolderLoader::FolderLoader(Database& database)
    : m_database(database)
{
}

FolderLoader::~FolderLoader() = default;

plimsworth::FetchRequest<Folder> FolderLoader::fetchRequest()
{
    plimsworth::FetchRequest<Folder> request = Folder::fetchRequest();
    request.predicate = plimsworth::ComparisonPredicate::isNil(QStringLiteral("parent"));
    request.sortDescriptors = { { QStringLiteral("createdAt"), false } };
    return request;
}

void FolderLoader::load()
{
    // Runs only when there is no controller yet or the context has changed; otherwise the present
    // one fetches again.
    auto make = [this](const std::shared_ptr<plimsworth::ManagedObjectContext>& context) {
        auto controller = std::make_unique<plimsworth::FetchedResultsController<Folder>>(fetchRequest(), context);
        controller->setDelegate(this);
        return controller;
    };
    // On failure the former list stays and no signal goes out.
    if (loadInto(m_database, m_frc, make)) {
        publish();
    }
}

void FolderLoader::publish()
{
    m_folders = m_frc->fetchedObjects().value_or(QList<ObjectRef<Folder>>());
    emit foldersChanged();
}

void FolderLoader::controllerDidChangeContent(plimsworth::FetchedResultsControllerBase& controller)
{
    if (&controller == m_frc.get()) {
        publish();
    }
}

ObjectRef<Folder> FolderLoader::create(const QString& name, const std::optional<QString>& language)
{
    const auto context = m_database.loadedViewContext();
    if (!context) {
        return {};
    }
    auto folder = context->insert<Folder>();
    folder->setId(QUuid::createUuid());
    folder->setCreatedAt(QDateTime::currentDateTimeUtc());
    folder->setName(name);
    folder->setLanguage(language);
    return folder;
}

std::optional<int> FolderLoader::count() const
{
    return countOf(m_database, Folder::entityName);
}

QList<ObjectRef<Folder>> FolderLoader::flattenedFolders() const
{
    QList<ObjectRef<Folder>> flat;
    QSet<const Folder*> visited;
    std::function<void(const ObjectRef<Folder>&)> walk = [&](const ObjectRef<Folder>& folder) {
        // Marked before its children are walked, so a path leading back here stops.
        if (visited.contains(folder.get())) {
            return;
        }
        visited.insert(folder.get());
        flat.append(folder);
        if (const auto children = folder->subFoldersArray()) {
            for (const ObjectRef<Folder>& child : *children) {
                walk(child);
            }
        }
    };
    for (const ObjectRef<Folder>& root : m_folders) {
        // The list dates from the last publish(): a root moved under another folder since then is
        // skipped here and listed below its new parent.
        if (!root->parent()) {
            walk(root);
        }
    }
    return flat;
}

} // namespace brindlet
