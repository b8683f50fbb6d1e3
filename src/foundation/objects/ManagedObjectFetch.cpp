#include "foundation/objects/ManagedObjectFetch.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace plimsworth {

namespace {

// What ManagedObjectFetch::searchedOnThisThread() reports.
thread_local quint64 searchedObjects = 0;

// Whether the key path, from `entity`, ends in a value the store loads on demand.
bool readsOnDemand(const QString& keyPath, const ObjectModel& model, const EntityDescription& entity)
{
    ResolvedKeyPath path;
    if (!path.resolve(keyPath, model, entity, nullptr)) {
        return false; // the fetch fails on it anyway
    }
    const EntityDescription* at = &entity;
    for (const int hop : path.hops) {
        at = &model.entities()[static_cast<std::size_t>(at->properties[static_cast<std::size_t>(hop)].destination)];
    }
    return path.property >= 0 && at->properties[static_cast<std::size_t>(path.property)].loadsOnDemand;
}

// Whether the predicate reads a value the store loads on demand, or names an object (which only
// a context's objects can be).
bool predicateReadsOnDemand(const Predicate& predicate, const ObjectModel& model, const EntityDescription& entity)
{
    if (predicate.kind() == Predicate::Kind::comparison) {
        return std::holds_alternative<ManagedObject*>(predicate.constantValue())
            || readsOnDemand(predicate.keyPath(), model, entity);
    }
    const QList<Predicate> parts = predicate.subpredicates();
    return std::any_of(
        parts.begin(), parts.end(), [&](const Predicate& part) { return predicateReadsOnDemand(part, model, entity); });
}

// Puts the run of `width` items at run `order[i]` in place of run i, for every i (a permutation
// of the runs), moving each item once and allocating only a mark per run.
template <class T>
void arrangeInPlace(std::vector<T>& items, std::size_t width, const std::vector<std::uint32_t>& order)
{
    std::vector<bool> placed(order.size());
    std::vector<T> held(width);
    const auto run = [&](std::size_t index) { return items.begin() + static_cast<std::ptrdiff_t>(index * width); };
    const auto w = static_cast<std::ptrdiff_t>(width);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == start) {
            continue;
        }
        std::move(run(start), run(start) + w, held.begin());
        std::size_t at = start;
        while (true) {
            placed[at] = true;
            const std::size_t from = order[at];
            if (from == start) {
                std::move(held.begin(), held.end(), run(at));
                break;
            }
            std::move(run(from), run(from) + w, run(at));
            at = from;
        }
    }
}

// The values as 64-bit integers that order as compareValues() orders them, when they can be: nils
// (first) with either dates (by their moment) or whole numbers and Booleans, not both.
bool orderAsIntegers(const std::vector<ObjectValue>& values, std::vector<qint64>& integers)
{
    constexpr qint64 nil = std::numeric_limits<qint64>::min();
    std::size_t kind = 0; // the index of the first value that is not nil
    integers.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ObjectValue& value = values[i];
        const std::size_t index = value.index();
        if (index == 0) {
            integers[i] = nil;
            continue;
        }
        const bool date = index == 5;
        if (!date && index != 1 && index != 2) {
            return false;
        }
        if (kind != 0 && (kind == 5) != date) {
            return false;
        }
        kind = index;
        if (date) {
            integers[i] = std::get<QDateTime>(value).toMSecsSinceEpoch();
        } else if (const bool* flag = std::get_if<bool>(&value)) {
            integers[i] = *flag ? 1 : 0;
        } else {
            integers[i] = std::get<qint64>(value);
        }
        if (integers[i] == nil) {
            return false; // would tie with a nil
        }
    }
    return true;
}

} // namespace

ManagedObjectFetch::ManagedObjectFetch(
    const ObjectModel& model, const FetchRequestBase& request, ManagedObjectContext::TransientFaults* transient)
    : m_model(model)
    , m_request(request)
    , m_transient(transient)
{
}

bool ManagedObjectFetch::canRunAhead(const ObjectModel& model, const FetchRequestBase& request)
{
    const EntityDescription* entity = model.entity(request.entityName);
    return entity != nullptr && !(request.predicate && predicateReadsOnDemand(*request.predicate, model, *entity))
        && std::none_of(request.sortDescriptors.begin(), request.sortDescriptors.end(),
            [&](const SortDescriptor& sort) { return readsOnDemand(sort.key, model, *entity); });
}

QString ManagedObjectFetch::requestKey(const FetchRequestBase& request)
{
    QString key = request.entityName + QLatin1Char('\n')
        + (request.predicate ? request.predicate->description() : QString()) + QLatin1Char('\n');
    for (const SortDescriptor& descriptor : request.sortDescriptors) {
        key += descriptor.key + (descriptor.ascending ? QLatin1String(" +,") : QLatin1String(" -,"));
    }
    return key + QStringLiteral("\n%1 %2").arg(request.fetchOffset).arg(request.fetchLimit);
}

quint64 ManagedObjectFetch::searchedOnThisThread()
{
    return searchedObjects;
}

bool ManagedObjectFetch::run(const std::vector<std::vector<ManagedObject*>>& live, std::vector<ManagedObject*>& result,
    QString* error, std::vector<ObjectValue>* sortValues)
{
    if (!resolve(error)) {
        return false;
    }
    const std::vector<ManagedObject*>& objects = live[static_cast<std::size_t>(m_entity->index)];
    searchedObjects += objects.size();
    collectMatching(objects, result);
    const std::size_t offset = std::min<std::size_t>(std::max(m_request.fetchOffset, 0), result.size());
    const std::size_t wanted = m_request.fetchLimit > 0
        ? std::min<std::size_t>(offset + static_cast<std::size_t>(m_request.fetchLimit), result.size())
        : result.size();
    if (!m_keys.empty() && result.size() > 1) {
        sortAndPage(result, offset, wanted, sortValues);
    } else {
        page(result, offset, wanted, sortValues);
    }
    return true;
}

// The entity, the predicate and the sort keys, resolved against the model.
bool ManagedObjectFetch::resolve(QString* error)
{
    m_entity = m_model.entity(m_request.entityName);
    if (m_entity == nullptr) {
        if (error != nullptr) {
            *error = QStringLiteral("no entity named %1").arg(m_request.entityName);
        }
        return false;
    }
    if (m_request.predicate && !m_predicate.compile(*m_request.predicate, m_model, *m_entity, error)) {
        return false;
    }
    m_keys.resize(m_request.sortDescriptors.size());
    for (qsizetype i = 0; i < m_request.sortDescriptors.size(); ++i) {
        if (!m_keys[i].resolve(m_request.sortDescriptors[i].key, m_model, *m_entity, error)) {
            return false;
        }
    }
    return true;
}

void ManagedObjectFetch::collectMatching(
    const std::vector<ManagedObject*>& objects, std::vector<ManagedObject*>& result)
{
    for (ManagedObject* object : objects) {
        if (!object->isDeleted() && (!m_request.predicate || m_predicate.matches(*object))) {
            result.push_back(object);
        }
        release();
    }
}

std::vector<ObjectValue> ManagedObjectFetch::readSortValues(const std::vector<ManagedObject*>& result)
{
    const std::size_t width = m_keys.size();
    std::vector<ObjectValue> values(result.size() * width);
    for (std::size_t i = 0; i < result.size(); ++i) {
        for (std::size_t k = 0; k < width; ++k) {
            values[i * width + k] = m_keys[k].valueOf(*result[i]);
        }
        release();
    }
    return values;
}

std::vector<std::uint32_t> ManagedObjectFetch::sortOrder(
    const std::vector<ManagedObject*>& result, const std::vector<ObjectValue>& values, std::size_t wanted) const
{
    const std::size_t width = m_keys.size();
    std::vector<std::uint32_t> order(result.size());
    std::iota(order.begin(), order.end(), 0U);
    const auto tie = [&](std::uint32_t a, std::uint32_t b) { return result[a]->storeId() < result[b]->storeId(); };
    const auto sortBy = [&](const auto& before) {
        if (wanted < result.size()) {
            std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted), order.end(), before);
        } else {
            std::sort(order.begin(), order.end(), before);
        }
    };
    std::vector<qint64> integers;
    if (width == 1 && orderAsIntegers(values, integers)) {
        // One key of dates or of whole numbers: compared as such, not value by value.
        const bool ascending = m_request.sortDescriptors.front().ascending;
        sortBy([&](std::uint32_t a, std::uint32_t b) {
            if (integers[a] != integers[b]) {
                return ascending ? integers[a] < integers[b] : integers[b] < integers[a];
            }
            return tie(a, b);
        });
    } else {
        sortBy([&](std::uint32_t a, std::uint32_t b) {
            for (std::size_t k = 0; k < width; ++k) {
                const int c = compareValues(values[a * width + k], values[b * width + k]);
                if (c != 0) {
                    return m_request.sortDescriptors[static_cast<qsizetype>(k)].ascending ? c < 0 : c > 0;
                }
            }
            return tie(a, b);
        });
    }
    return order;
}

// Reads each sort key once per object, then orders indexes; ties keep the context's order.
void ManagedObjectFetch::sortAndPage(
    std::vector<ManagedObject*>& result, std::size_t offset, std::size_t wanted, std::vector<ObjectValue>* sortValues)
{
    const std::size_t width = m_keys.size();
    std::vector<ObjectValue> values = readSortValues(result);
    const std::vector<std::uint32_t> order = sortOrder(result, values, wanted);
    if (offset > 0 || wanted < result.size()) {
        // A page of the results: copied out.
        std::vector<ManagedObject*> page;
        page.reserve(wanted - offset);
        for (std::size_t i = offset; i < wanted; ++i) {
            page.push_back(result[order[i]]);
            if (sortValues != nullptr) {
                for (std::size_t k = 0; k < width; ++k) {
                    sortValues->push_back(std::move(values[order[i] * width + k]));
                }
            }
        }
        result = std::move(page);
        return;
    }
    // All of them, put in order where they are: a large fetch makes no second copy of its
    // objects or of their values.
    arrangeInPlace(result, 1, order);
    if (sortValues != nullptr) {
        arrangeInPlace(values, width, order);
        *sortValues = std::move(values);
    }
}

// The page of results in the order found (unsorted, or one object), with its sort values.
void ManagedObjectFetch::page(
    std::vector<ManagedObject*>& result, std::size_t offset, std::size_t wanted, std::vector<ObjectValue>* sortValues)
{
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(wanted), result.end());
    result.erase(result.begin(), result.begin() + static_cast<std::ptrdiff_t>(offset));
    if (sortValues != nullptr && !m_keys.empty()) {
        for (ManagedObject* object : result) {
            for (const ResolvedKeyPath& key : m_keys) {
                sortValues->push_back(key.valueOf(*object));
            }
            release();
        }
    }
}

void ManagedObjectFetch::release()
{
    if (m_transient != nullptr) {
        m_transient->release();
    }
}

} // namespace plimsworth
