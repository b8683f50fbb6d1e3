/*
 * Runs a request in full once, then keeps its ordered rows current by working each batch of
 * context changes into them. performFetch() compiles the request and stores the rows with the sort
 * values that placed them. contextDidChange() then has update() find the affected objects, take
 * out those that left or moved, and place the newcomers by binary search. All of this depends on
 * m_fetched and m_rowKeys staying parallel and sorted as before() orders them. When update()
 * declines a batch, performFetch() runs again and the delegate is told of a reset. In-place
 * updates use the compiled request, so edits to the request wait for the next fetch.
 */
#include "foundation/objects/FetchedResultsController.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace plimsworth {

void FetchedResultsControllerDelegate::controllerDidChange(
    FetchedResultsControllerBase& controller, const FetchedResultsChanges&)
{
    controllerDidChangeContent(controller);
}

FetchedResultsControllerBase::FetchedResultsControllerBase(
    FetchRequestBase request, std::shared_ptr<ManagedObjectContext> context)
    : m_request(std::move(request))
    , m_context(std::move(context))
{
    m_connection = QObject::connect(m_context.get(), &ManagedObjectContext::objectsDidChange,
        [this](const ObjectChanges& changes) { contextDidChange(changes); });
}

FetchedResultsControllerBase::~FetchedResultsControllerBase()
{
    // The connected lambda holds a bare `this`, and other owners can keep the context alive after
    // the controller is gone, so the connection has to end here.
    QObject::disconnect(m_connection);
}

bool FetchedResultsControllerBase::performFetch(QString* error)
{
    std::vector<ManagedObject*> found;
    std::vector<ObjectValue> sortValues; // as the fetch read them: not read a second time below
    if (!m_context->fetchObjects(m_request, found, error, &sortValues)) {
        return false;
    }
    Compiled compiled;
    if (!compile(compiled, error)) {
        return false;
    }
    // No member has changed up to this point, so a failure above leaves the old rows, keys and
    // compiled request consistent with each other. The compiled request is stored before the keys
    // are built because sortKey() and the size check read it.
    m_compiled = std::move(compiled);
    m_fetched = std::move(found);
    // The new rows were read from the objects as they are now, so changes that were waiting for
    // the next batch are already in them.
    m_deferred.clear();
    m_deferredOrder.clear();
    m_rowKeys.clear();
    if (m_compiled.incremental) {
        // There is one value per row and descriptor: 3 rows with 2 descriptors need 6 values. With
        // any other count the keys are read from the objects instead, since rowKey() finds a row
        // by that arithmetic alone.
        if (sortValues.size() == m_fetched.size() * m_compiled.keys.size()) {
            m_rowKeys = std::move(sortValues);
        } else {
            m_rowKeys.reserve(m_fetched.size() * m_compiled.keys.size());
            for (const ManagedObject* object : m_fetched) {
                for (ObjectValue& value : sortKey(*object)) {
                    m_rowKeys.push_back(std::move(value));
                }
            }
        }
    }
    m_hasFetched = true;
    return true;
}

bool FetchedResultsControllerBase::compile(Compiled& compiled, QString* error) const
{
    const ObjectModel& model = m_context->model();
    compiled.entity = model.entity(m_request.entityName);
    if (compiled.entity == nullptr) {
        return false;
    }
    if (m_request.predicate) {
        compiled.predicate.emplace();
        if (!compiled.predicate->compile(*m_request.predicate, model, *compiled.entity, error)) {
            return false;
        }
        dependOnPredicate(compiled, *m_request.predicate);
    }
    for (const SortDescriptor& descriptor : m_request.sortDescriptors) {
        ResolvedKeyPath key;
        if (!key.resolve(descriptor.key, model, *compiled.entity, error)) {
            return false;
        }
        dependOn(compiled, key);
        compiled.keys.push_back(std::move(key));
        compiled.ascending.push_back(descriptor.ascending);
    }
    // A window cannot be kept up from its own rows: with a limit of 10, removing one row calls for
    // the eleventh object, which m_fetched does not hold.
    compiled.incremental = m_request.fetchLimit <= 0 && m_request.fetchOffset <= 0;
    return true;
}

void FetchedResultsControllerBase::dependOnPredicate(Compiled& compiled, const Predicate& predicate) const
{
    if (predicate.kind() == Predicate::Kind::comparison) {
        ResolvedKeyPath path;
        if (path.resolve(predicate.keyPath(), m_context->model(), *compiled.entity, nullptr)) {
            dependOn(compiled, path);
        }
        return;
    }
    // Compound predicates only pass the walk on to their parts, so each comparison at any depth
    // adds the hops of its own key path.
    for (const Predicate& part : predicate.subpredicates()) {
        dependOnPredicate(compiled, part);
    }
}

void FetchedResultsControllerBase::dependOn(Compiled& compiled, const ResolvedKeyPath& path) const
{
    // The object at each hop's end is read: a change to it is a change to the objects it is
    // reached from.
    const std::vector<EntityDescription>& entities = m_context->model().entities();
    const EntityDescription* current = compiled.entity;
    std::vector<int> back;
    for (const int hop : path.hops) {
        const PropertyDescription& relationship = current->properties[hop];
        // The newest inverse goes in front because the way back starts at the far end. For hops a
        // then b, the first dependency gets {inverse of a} and the second {inverse of b, inverse
        // of a}.
        back.insert(back.begin(), relationship.inverse);
        current = &entities[relationship.destination];
        Dependency dependency { current->index, back };
        // Key paths that share their first hops would otherwise add the same way back again, and
        // affectedObjects() would walk it once for each copy.
        if (std::find_if(compiled.dependencies.begin(), compiled.dependencies.end(),
                [&](const Dependency& known) { return known.entity == dependency.entity && known.back == back; })
            == compiled.dependencies.end()) {
            compiled.dependencies.push_back(std::move(dependency));
        }
    }
}

FetchedResultsControllerBase::SortKey FetchedResultsControllerBase::sortKey(const ManagedObject& object) const
{
    SortKey key;
    key.reserve(m_compiled.keys.size());
    for (const ResolvedKeyPath& path : m_compiled.keys) {
        key.push_back(path.valueOf(object));
    }
    return key;
}

// Strict order of two rows. A descending key flips only its own comparison; full ties go by
// ascending store identity, so two objects with different identities never compare equal and each
// has exactly one place.
bool FetchedResultsControllerBase::before(
    const ObjectValue* a, const ManagedObject* objectA, const ObjectValue* b, const ManagedObject* objectB) const
{
    for (std::size_t k = 0; k < m_compiled.keys.size(); ++k) {
        const int c = compareValues(a[k], b[k]);
        if (c != 0) {
            return m_compiled.ascending[k] ? c < 0 : c > 0;
        }
    }
    return objectA->storeId() < objectB->storeId();
}

// Finds the first row that does not sort before the object, or the list's size when all do. With 5
// rows of which 4 sort before it, the probes are rows 2, 4 and 3, and the result is 4. The rows
// must already be in order.
int FetchedResultsControllerBase::insertionRow(const ManagedObject* object, const SortKey& key) const
{
    std::size_t first = 0;
    std::size_t count = m_fetched.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        if (before(rowKey(first + half), m_fetched[first + half], key.data(), object)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return static_cast<int>(first);
}

std::vector<int> FetchedResultsControllerBase::listedRows(const std::vector<ManagedObject*>& objects) const
{
    std::vector<int> rows(objects.size(), -1);
    // Looks for the pointer and not the sort key: the object may have changed since it was placed,
    // and a binary search with its new key could miss the row it still occupies.
    const auto rowIn = [this](const ManagedObject* object) {
        const auto found = std::find(m_fetched.begin(), m_fetched.end(), object);
        return found != m_fetched.end() ? static_cast<int>(found - m_fetched.begin()) : -1;
    };
    // A few objects are looked for one by one (a pass over the row pointers each), more in one pass.
    if (objects.size() <= 8) {
        std::transform(objects.begin(), objects.end(), rows.begin(), rowIn);
        return rows;
    }
    std::unordered_map<const ManagedObject*, std::size_t> wanted;
    wanted.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        wanted.emplace(objects[i], i);
    }
    for (std::size_t row = 0; row < m_fetched.size(); ++row) {
        if (const auto found = wanted.find(m_fetched[row]); found != wanted.end()) {
            rows[found->second] = static_cast<int>(row);
        }
    }
    return rows;
}

// Works only with the key the object was placed by: the search then stops at the object itself, as
// the store identity separates it from rows with equal keys. The comparison of pointers turns any
// other outcome into -1.
int FetchedResultsControllerBase::rowOf(const ManagedObject* object, const SortKey& key) const
{
    const int row = insertionRow(object, key);
    return row < static_cast<int>(m_fetched.size()) && m_fetched[static_cast<std::size_t>(row)] == object ? row : -1;
}

std::vector<ManagedObject*> FetchedResultsControllerBase::affectedObjects(const ObjectChanges& changes) const
{
    std::vector<ManagedObject*> affected;
    std::unordered_set<ManagedObject*> seen;
    const auto add = [&](ManagedObject* object) {
        // An object can be reached both directly and over several dependencies; it must come out
        // once, or update() would remove or insert it twice.
        if (seen.insert(object).second) {
            affected.push_back(object);
        }
    };
    const int entity = m_compiled.entity->index;
    for (ManagedObject* object : changes.objects) {
        const int index = object->entity().index;
        if (index == entity) {
            add(object);
            continue;
        }
        for (const Dependency& dependency : m_compiled.dependencies) {
            if (dependency.entity != index) {
                continue;
            }
            std::vector<ManagedObject*> level { object };
            // Each step replaces the level with the objects one inverse closer to the fetched
            // entity, so after the last step it holds objects of that entity. A to-many inverse
            // can fan one change out to many objects, and an unset to-one inverse ends that
            // branch.
            for (const int inverse : dependency.back) {
                std::vector<ManagedObject*> next;
                for (ManagedObject* at : level) {
                    if (at->entity().properties[inverse].isToMany()) {
                        const std::vector<ManagedObject*>& members = at->objects(inverse);
                        next.insert(next.end(), members.begin(), members.end());
                    } else if (ManagedObject* from = at->object(inverse)) {
                        next.push_back(from);
                    }
                }
                level = std::move(next);
            }
            for (ManagedObject* reached : level) {
                add(reached);
            }
        }
    }
    return affected;
}

bool FetchedResultsControllerBase::update(const ObjectChanges& changes, FetchedResultsChanges& result)
{
    if (changes.everything || !m_compiled.incremental) {
        return false;
    }
    // Objects held back from earlier batches come first, then those of this batch that are not
    // among them, so no object is handled twice.
    std::vector<ManagedObject*> affected = std::move(m_deferredOrder);
    m_deferredOrder.clear();
    for (ManagedObject* object : affectedObjects(changes)) {
        if (!m_deferred.contains(object)) {
            affected.push_back(object);
        }
    }
    m_deferred.clear();
    // A batch that changes much of a long list is cheaper fetched again.
    if (affected.size() > 256 && affected.size() * 8 > m_fetched.size()) {
        return false;
    }

    const std::size_t width = m_compiled.keys.size();
    // Taken before any row is erased, so these are rows of the previous list, as `removed`
    // requires.
    const std::vector<int> rows = listedRows(affected);
    std::vector<std::pair<ManagedObject*, SortKey>> stayed;
    std::vector<std::pair<ManagedObject*, SortKey>> entering;
    for (std::size_t i = 0; i < affected.size(); ++i) {
        ManagedObject* object = affected[i];
        const int row = rows[i];
        // The order of the tests matters: the predicate is evaluated only for objects that are
        // still registered and not deleted.
        const bool matches = object->isRegistered() && !object->isDeleted()
            && (!m_compiled.predicate || m_compiled.predicate->matches(*object));
        if (!matches) {
            if (row >= 0) {
                result.removed.push_back(row);
            }
            continue;
        }
        SortKey key = sortKey(*object);
        if (row >= 0) {
            const ObjectValue* placedBy = rowKey(static_cast<std::size_t>(row));
            // The stored key tells where the row belongs now, the new key where it should be. If
            // all values compare equal the row can stay, and its stored key remains valid for
            // later searches. Otherwise the object is removed here and enters again below.
            const bool samePlace = std::equal(key.begin(), key.end(), placedBy, placedBy + width,
                [](const ObjectValue& a, const ObjectValue& b) { return compareValues(a, b) == 0; });
            if (samePlace) {
                stayed.emplace_back(object, std::move(key));
                continue;
            }
            result.removed.push_back(row);
        }
        entering.emplace_back(object, std::move(key));
    }

    std::sort(result.removed.begin(), result.removed.end());
    // Going from the highest row down keeps the remaining numbers valid: for rows 1 and 4, erasing
    // 1 first would shift the other to 3. Each row's block of `width` values goes with it, to keep
    // both vectors parallel.
    for (auto row = result.removed.rbegin(); row != result.removed.rend(); ++row) {
        m_fetched.erase(m_fetched.begin() + *row);
        const auto keys = m_rowKeys.begin() + static_cast<std::ptrdiff_t>(std::size_t(*row) * width);
        m_rowKeys.erase(keys, keys + static_cast<std::ptrdiff_t>(width));
    }

    // All outdated rows must be gone by now, since insertionRow() needs a list in which every
    // stored key is in order. Each insertion restores that state for the next one.
    for (const auto& [object, key] : entering) {
        const int row = insertionRow(object, key);
        m_fetched.insert(m_fetched.begin() + row, object);
        m_rowKeys.insert(
            m_rowKeys.begin() + static_cast<std::ptrdiff_t>(std::size_t(row) * width), key.begin(), key.end());
    }
    // Final rows are known only after the last insertion: an object put at row 3 ends at row 4 if
    // a later one goes in at row 1. Rows that stayed may have shifted too, so they are looked up
    // the same way.
    for (const auto& [object, key] : entering) {
        result.inserted.push_back(rowOf(object, key));
    }
    for (const auto& [object, key] : stayed) {
        result.updated.push_back(rowOf(object, key));
    }
    std::sort(result.inserted.begin(), result.inserted.end());
    std::sort(result.updated.begin(), result.updated.end());
    return true;
}

void FetchedResultsControllerBase::contextDidChange(const ObjectChanges& changes)
{
    if (!m_hasFetched || m_compiled.entity == nullptr) {
        return;
    }
    if (!changes.touches(*m_compiled.entity)) {
        // Only objects the key paths reach changed: the results follow them with the next batch
        // that touches the entity (as a fetch then would), and not before.
        if (m_compiled.incremental && !changes.everything) {
            // The affected objects are noted now, while the links that lead back to them are at
            // hand. Without in-place updates nothing needs noting, because the next batch that
            // touches the entity fetches everything.
            for (ManagedObject* object : affectedObjects(changes)) {
                if (m_deferred.insert(object).second) {
                    m_deferredOrder.push_back(object);
                }
            }
        }
        return;
    }
    FetchedResultsChanges result;
    if (!update(changes, result)) {
        result = FetchedResultsChanges { .reset = true };
        // If this fetch fails, the previous rows stay and the delegate is not called.
        if (!performFetch()) {
            return;
        }
    }
    if (m_delegate != nullptr) {
        m_delegate->controllerDidChange(*this, result);
    }
}

} // namespace plimsworth
