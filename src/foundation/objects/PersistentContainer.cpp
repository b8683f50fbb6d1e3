#include "foundation/objects/PersistentContainer.h"

#include "foundation/AppPaths.h"
#include "foundation/objects/SqliteStore.h"

#include <QDir>
#include <QFileInfo>

namespace plimsworth {

PersistentContainer::PersistentContainer(
    QString name, std::shared_ptr<const ObjectModel> model, const QString& directory)
    : m_name(std::move(name))
    , m_model(std::move(model))
    , m_viewContext(ManagedObjectContext::make(m_model))
{
    PersistentStoreDescription description;
    description.url = QDir(directory).filePath(m_name + QStringLiteral(".sqlite"));
    m_descriptions.append(description);
}

PersistentContainer::~PersistentContainer() = default;

void PersistentContainer::loadPersistentStores(
    const std::function<void(const PersistentStoreDescription&, const QString&)>& completion)
{
    if (m_descriptions.isEmpty()) {
        return;
    }
    const PersistentStoreDescription& description = m_descriptions.first();
    QString error;
    const QString folder = QFileInfo(description.url).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
    } else if (auto store = SqliteStore::open(description.url, m_model, &error)) {
        m_viewContext->attachStore(std::move(store), &error);
    }
    if (completion) {
        completion(description, error);
    }
}

SqliteStore* PersistentContainer::persistentStore() const
{
    return m_viewContext->persistentStore();
}

void PersistentContainer::close()
{
    m_viewContext->closeStore();
}

QString PersistentContainer::defaultDirectoryURL()
{
    return AppPaths::applicationSupport();
}

} // namespace plimsworth
