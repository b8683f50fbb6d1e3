#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/Predicate.h"

#include <QMetaObject>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace plimsworth {

class FetchedResultsControllerBase;

// What one change of content did to a controller's results. Applied in this order, removals from
// the highest row down and then insertions from the lowest row up, they turn the previous list
// into the new one; an object that moved is removed and inserted. `updated` are objects that
// changed but kept their place. With `reset` the list was fetched afresh and the rows say nothing.
struct FetchedResultsChanges {
    bool reset = false;
    std::vector<int> removed; // rows of the previous list, ascending
    std::vector<int> inserted; // rows of the new list, ascending
    std::vector<int> updated; // rows of the new list, ascending
    bool isEmpty() const { return !reset && removed.empty() && inserted.empty() && updated.empty(); }
};

class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    // The controller's results are up to date after a batch of changes to its entity; read
    // fetchedObjects().
    virtual void controllerDidChangeContent(FetchedResultsControllerBase& controller) = 0;
    // The same, with what changed in the results (which may be nothing). By default it only
    // calls controllerDidChangeContent().
    virtual void controllerDidChange(FetchedResultsControllerBase& controller, const FetchedResultsChanges& changes);
};

// A live query: one fetch request on one context. After performFetch() has succeeded once, every
// batch of changes in the context that touches the request's entity brings the results up to date
// (with every change since the last one, also to objects its key paths reach) and tells the
// delegate (on the turn the context reports the batch, never inside the change itself). The results are kept in order
// as a fetch would give them; a batch costs what it changed (each changed object is placed by binary search), except
// that a request with a limit or an offset, and a reloaded context, fetch everything again. The controller keeps its
// context alive.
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
    using SortKey = std::vector<ObjectValue>;
    // Objects of another entity whose changes can change the results: those at the end of the
    // to-one hops of a key path, led back to the fetched entity through the hops' inverses.
    struct Dependency {
        int entity = -1;
        std::vector<int> back; // the inverse relationships to follow, nearest first
    };
    struct Compiled {
        const EntityDescription* entity = nullptr;
        std::optional<CompiledPredicate> predicate;
        std::vector<ResolvedKeyPath> keys;
        std::vector<bool> ascending;
        std::vector<Dependency> dependencies;
        bool incremental = false;
    };

    void contextDidChange(const ObjectChanges& changes);
    bool compile(Compiled& compiled, QString* error) const;
    void dependOn(Compiled& compiled, const ResolvedKeyPath& path) const;
    void dependOnPredicate(Compiled& compiled, const Predicate& predicate) const;
    SortKey sortKey(const ManagedObject& object) const;
    bool before(
        const ObjectValue* a, const ManagedObject* objectA, const ObjectValue* b, const ManagedObject* objectB) const;
    // The sort key `row` was placed by.
    const ObjectValue* rowKey(std::size_t row) const { return m_rowKeys.data() + row * m_compiled.keys.size(); }
    // The row of `object` (fetched, with key `key`), or -1.
    int rowOf(const ManagedObject* object, const SortKey& key) const;
    int insertionRow(const ManagedObject* object, const SortKey& key) const;
    // The row of each of `objects` in the results, or -1.
    std::vector<int> listedRows(const std::vector<ManagedObject*>& objects) const;
    std::vector<ManagedObject*> affectedObjects(const ObjectChanges& changes) const;
    // Brings the results up to date with the batch; false when it could not be done in place.
    bool update(const ObjectChanges& changes, FetchedResultsChanges& result);

    FetchRequestBase m_request;
    std::shared_ptr<ManagedObjectContext> m_context;
    FetchedResultsControllerDelegate* m_delegate = nullptr;
    std::vector<ManagedObject*> m_fetched;
    // The sort key of every fetched object, row after row (as many values per row as the request
    // has sort descriptors): kept beside the rows rather than per object, so that a fetch of many
    // objects makes one block of them, not one allocation each.
    std::vector<ObjectValue> m_rowKeys;
    // Objects whose related objects changed in batches that did not touch the entity.
    std::unordered_set<ManagedObject*> m_deferred;
    std::vector<ManagedObject*> m_deferredOrder;
    Compiled m_compiled;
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
        // Every reference shares the controller's own hold on the context.
        const std::shared_ptr<ManagedObjectContext>& owner = managedObjectContext();
        for (ManagedObject* object : fetchedRawObjects()) {
            list.append(ObjectRef<T>(owner, static_cast<T*>(object)));
        }
        return list;
    }
};

} // namespace plimsworth
