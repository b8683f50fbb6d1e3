#include "foundation/objects/FetchedResultsController.h"

#include <algorithm>
#include <iterator>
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
    m_compiled = std::move(compiled);
    m_fetched = std::move(found);
    m_deferred.clear();
    m_deferredOrder.clear();
    m_keys.clear();
    if (m_compiled.incremental) {
        const std::size_t width = m_compiled.keys.size();
        const bool read = sortValues.size() == m_fetched.size() * width;
        m_keys.reserve(m_fetched.size());
        for (std::size_t i = 0; i < m_fetched.size(); ++i) {
            if (!read) {
                m_keys.emplace(m_fetched[i], sortKey(*m_fetched[i]));
                continue;
            }
            const auto first = sortValues.begin() + static_cast<std::ptrdiff_t>(i * width);
            m_keys.emplace(m_fetched[i],
                SortKey(std::make_move_iterator(first),
                    std::make_move_iterator(first + static_cast<std::ptrdiff_t>(width))));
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
        back.insert(back.begin(), relationship.inverse);
        current = &entities[relationship.destination];
        Dependency dependency { current->index, back };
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

bool FetchedResultsControllerBase::before(
    const SortKey& a, const ManagedObject* objectA, const SortKey& b, const ManagedObject* objectB) const
{
    for (std::size_t k = 0; k < a.size(); ++k) {
        const int c = compareValues(a[k], b[k]);
        if (c != 0) {
            return m_compiled.ascending[k] ? c < 0 : c > 0;
        }
    }
    return objectA->storeId() < objectB->storeId();
}

int FetchedResultsControllerBase::insertionRow(const ManagedObject* object, const SortKey& key) const
{
    const auto found = std::partition_point(m_fetched.begin(), m_fetched.end(),
        [&](const ManagedObject* listed) { return before(m_keys.at(listed), listed, key, object); });
    return static_cast<int>(found - m_fetched.begin());
}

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

    std::vector<const ManagedObject*> stayed;
    std::vector<std::pair<ManagedObject*, SortKey>> entering;
    std::vector<const ManagedObject*> leaving;
    for (ManagedObject* object : affected) {
        const bool matches = object->isRegistered() && !object->isDeleted()
            && (!m_compiled.predicate || m_compiled.predicate->matches(*object));
        const auto listed = m_keys.find(object);
        if (!matches) {
            if (listed != m_keys.end()) {
                leaving.push_back(object);
            }
            continue;
        }
        SortKey key = sortKey(*object);
        if (listed != m_keys.end()) {
            const bool samePlace = std::equal(key.begin(), key.end(), listed->second.begin(), listed->second.end(),
                [](const ObjectValue& a, const ObjectValue& b) { return compareValues(a, b) == 0; });
            if (samePlace) {
                stayed.push_back(object);
                continue;
            }
            leaving.push_back(object);
        }
        entering.emplace_back(object, std::move(key));
    }

    // Rows of the previous list, found with the keys the objects were placed by.
    for (const ManagedObject* object : leaving) {
        const int row = rowOf(object, m_keys.at(object));
        if (row < 0) {
            return false;
        }
        result.removed.push_back(row);
    }
    std::sort(result.removed.begin(), result.removed.end());
    for (auto row = result.removed.rbegin(); row != result.removed.rend(); ++row) {
        m_fetched.erase(m_fetched.begin() + *row);
    }
    for (const ManagedObject* object : leaving) {
        m_keys.erase(object);
    }

    for (auto& [object, key] : entering) {
        const int row = insertionRow(object, key);
        m_fetched.insert(m_fetched.begin() + row, object);
        m_keys.emplace(object, std::move(key));
    }
    for (const auto& [object, key] : entering) {
        result.inserted.push_back(rowOf(object, m_keys.at(object)));
    }
    for (const ManagedObject* object : stayed) {
        result.updated.push_back(rowOf(object, m_keys.at(object)));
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
        if (!performFetch()) {
            return;
        }
    }
    if (m_delegate != nullptr) {
        m_delegate->controllerDidChange(*this, result);
    }
}

} // namespace plimsworth
