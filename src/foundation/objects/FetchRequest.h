#pragma once

#include "foundation/objects/Predicate.h"

#include <QList>
#include <QString>

#include <optional>

namespace plimsworth {

// Orders fetched objects by one key path; texts sort by Unicode scalar values, nil first.
struct SortDescriptor {
    QString key;
    bool ascending = true;
};

// What to fetch: the objects of one entity that match the predicate (all without one), sorted
// by the descriptors (ties in the order the objects were made, their store identity), then
// `fetchOffset` skipped and at most `fetchLimit` kept (0: no limit). `fetchBatchSize` is kept for callers; every object is in memory.
struct FetchRequestBase {
    explicit FetchRequestBase(QString entity)
        : entityName(std::move(entity))
    {
    }

    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
    int fetchOffset = 0;
    int fetchBatchSize = 0;
};

// A request for the entity class T (T::entityName).
template <class T> struct FetchRequest : FetchRequestBase {
    FetchRequest()
        : FetchRequestBase(T::entityName)
    {
    }
};

} // namespace plimsworth
