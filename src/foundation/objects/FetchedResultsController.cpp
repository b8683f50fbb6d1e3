#include "foundation/objects/FetchedResultsController.h"

namespace plimsworth {

FetchedResultsControllerBase::FetchedResultsControllerBase(
    FetchRequestBase request, std::shared_ptr<ManagedObjectContext> context)
    : m_request(std::move(request))
    , m_context(std::move(context))
{
    m_connection = QObject::connect(m_context.get(), &ManagedObjectContext::objectsDidChange,
        [this](ObjectChanges changes) { contextDidChange(changes); });
}

FetchedResultsControllerBase::~FetchedResultsControllerBase()
{
    QObject::disconnect(m_connection);
}

bool FetchedResultsControllerBase::performFetch(QString* error)
{
    std::vector<ManagedObject*> found;
    if (!m_context->fetchObjects(m_request, found, error)) {
        return false;
    }
    m_fetched = std::move(found);
    m_hasFetched = true;
    return true;
}

void FetchedResultsControllerBase::contextDidChange(ObjectChanges changes)
{
    const EntityDescription* entity = m_context->model().entity(m_request.entityName);
    if (!m_hasFetched || entity == nullptr || !changes.touches(*entity)) {
        return;
    }
    if (performFetch() && m_delegate != nullptr) {
        m_delegate->controllerDidChangeContent(*this);
    }
}

} // namespace plimsworth
