#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObjectContext.h"

#include <QMetaObject>

#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {

class FetchedResultsControllerBase;

class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    // The controller fetched again after a batch of changes to its entity; read fetchedObjects().
    virtual void controllerDidChangeContent(FetchedResultsControllerBase& controller) = 0;
};

// A live query: one fetch request on one context. After performFetch() has succeeded once, every
// batch of changes in the context that touches the request's entity makes it fetch again and
// tell its delegate (on the turn the context reports the batch, never inside the change itself).
// The controller keeps its context alive.
class FetchedResultsControllerBase {
public:
    FetchedResultsControllerBase(FetchRequestBase request, std::shared_ptr<ManagedObjectContext> context);
    virtual ~FetchedResultsControllerBase();
    FetchedResultsControllerBase(const FetchedResultsControllerBase&) = delete;
    FetchedResultsControllerBase& operator=(const FetchedResultsControllerBase&) = delete;

    // The request the controller runs; callers may change its predicate, order, limit and offset
    // and then call performFetch().
    FetchRequestBase& fetchRequest() { return m_request; }
    const std::shared_ptr<ManagedObjectContext>& managedObjectContext() const { return m_context; }

    FetchedResultsControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(FetchedResultsControllerDelegate* delegate) { m_delegate = delegate; }

    // Fetches now; on failure the previous results stay and `error` says why.
    bool performFetch(QString* error = nullptr);
    bool hasFetched() const { return m_hasFetched; }
    const std::vector<ManagedObject*>& fetchedRawObjects() const { return m_fetched; }

private:
    void contextDidChange(ObjectChanges changes);

    FetchRequestBase m_request;
    std::shared_ptr<ManagedObjectContext> m_context;
    FetchedResultsControllerDelegate* m_delegate = nullptr;
    std::vector<ManagedObject*> m_fetched;
    bool m_hasFetched = false;
    QMetaObject::Connection m_connection;
};

template <class T> class FetchedResultsController : public FetchedResultsControllerBase {
public:
    FetchedResultsController(const FetchRequest<T>& request, std::shared_ptr<ManagedObjectContext> context)
        : FetchedResultsControllerBase(request, std::move(context))
    {
    }

    // The objects of the last successful fetch; absent before the first one.
    std::optional<QList<ObjectRef<T>>> fetchedObjects() const
    {
        if (!hasFetched()) {
            return std::nullopt;
        }
        QList<ObjectRef<T>> list;
        list.reserve(static_cast<qsizetype>(fetchedRawObjects().size()));
        for (ManagedObject* object : fetchedRawObjects()) {
            list.append(managedObjectContext()->ref(static_cast<T*>(object)));
        }
        return list;
    }
};

} // namespace plimsworth
