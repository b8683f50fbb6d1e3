/*
 * Keeps a published list of tags in step with a results controller. load() fills m_frc through
 * loadInto, and later changes arrive through the delegate call; both end in publish(), which
 * replaces m_tags and signals.
 */
#include "store/TagLoader.h"

#include "store/LoaderSupport.h"

namespace brindlet {

using loaders::countOf;
using loaders::loadInto;

TagLoader& TagLoader::shared()
{
    // Created on first use and never deleted, so it isn't destroyed during static destruction at
    // exit.
    static TagLoader* loader = new TagLoader(Database::shared());
    return *loader;
}

TagLoader::TagLoader(Database& database)
    : m_database(database)
{
}

TagLoader::~TagLoader() = default;

std::unique_ptr<plimsworth::FetchedResultsController<Tag>> TagLoader::fetchedResultsController(
    const std::shared_ptr<plimsworth::ManagedObjectContext>& context)
{
    plimsworth::FetchRequest<Tag> request = Tag::fetchRequest();
    request.sortDescriptors = { { QStringLiteral("name"), true } };
    auto controller = std::make_unique<plimsworth::FetchedResultsController<Tag>>(request, context);
    controller->setDelegate(this);
    return controller;
}

void TagLoader::load()
{
    // On false nothing is published: m_tags stays as it was and no signal goes out.
    if (loadInto(m_database, m_frc, [this](const auto& context) { return fetchedResultsController(context); })) {
        publish();
    }
}

void TagLoader::publish()
{
    // The list is replaced before the signal, so a slot that calls tags() reads the new one.
    m_tags = m_frc->fetchedObjects().value_or(QList<ObjectRef<Tag>>());
    emit tagsChanged();
}

void TagLoader::controllerDidChangeContent(plimsworth::FetchedResultsControllerBase& controller)
{
    // fetchedResultsController() is public and makes this loader the delegate of each controller
    // it builds; only the one held in m_frc may republish.
    if (&controller == m_frc.get()) {
        publish();
    }
}

ObjectRef<Tag> TagLoader::create(const QString& name)
{
    const auto context = m_database.loadedViewContext();
    if (!context) {
        return {};
    }
    auto tag = context->insert<Tag>();
    tag->setId(QUuid::createUuid());
    tag->setCreatedAt(QDateTime::currentDateTimeUtc());
    tag->setName(name);
    return tag;
}

std::optional<int> TagLoader::count() const
{
    // Counts through the database, not m_tags, so it doesn't depend on load() having run.
    return countOf(m_database, Tag::entityName);
}

} // namespace brindlet
