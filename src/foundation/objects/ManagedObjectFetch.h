#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/Predicate.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace plimsworth {

// One fetch request run over the objects of a context (or over objects prepared for one, on the
// thread that read them): the objects of its entity that match its predicate, in the order of its
// sort descriptors (ties keep the context's order), the page its offset and limit ask for, and
// when asked the values of its sort keys as the ordering read them.
//
//     std::vector<ManagedObject*> found;
//     ManagedObjectFetch(model, request, &transient).run(live, found, &error, nullptr);
//
// It reads each sort key once per object and orders indexes; one key of dates or of whole numbers
// is compared as 64-bit integers, and a fetch of every object is put in order where it is (no
// second copy of its objects or of their values).
class ManagedObjectFetch {
public:
    // With `transient`, the on-demand values read are let go after each object.
    ManagedObjectFetch(const ObjectModel& model, const FetchRequestBase& request,
        ManagedObjectContext::TransientFaults* transient = nullptr);

    // The fetch among `live` (per entity, in identity order). Fails for an unknown entity, an
    // invalid predicate or an unknown key path. With `sortValues`, also the values of the sort
    // keys of every object found, object after object (as many per object as there are keys).
    bool run(const std::vector<std::vector<ManagedObject*>>& live, std::vector<ManagedObject*>& result, QString* error,
        std::vector<ObjectValue>* sortValues);
    // The objects the fetches run on the calling thread have gone through, one by one (every live
    // object of the entity each one asked for): what fetching has cost that thread, counted.
    static quint64 searchedOnThisThread();

    // Whether the request can run among objects no context holds yet, whose on-demand values are
    // not loaded: it names a known entity, reads no value the store loads on demand and names no
    // object.
    static bool canRunAhead(const ObjectModel& model, const FetchRequestBase& request);
    // What identifies a request that names no object.
    static QString requestKey(const FetchRequestBase& request);

private:
    bool resolve(QString* error);
    void collectMatching(const std::vector<ManagedObject*>& objects, std::vector<ManagedObject*>& result);
    // The values of every sort key of every object, object after object.
    std::vector<ObjectValue> readSortValues(const std::vector<ManagedObject*>& result);
    // The indexes of `result` in the request's order (the first `wanted` of them at least).
    std::vector<std::uint32_t> sortOrder(
        const std::vector<ManagedObject*>& result, const std::vector<ObjectValue>& values, std::size_t wanted) const;
    void sortAndPage(std::vector<ManagedObject*>& result, std::size_t offset, std::size_t wanted,
        std::vector<ObjectValue>* sortValues);
    void page(std::vector<ManagedObject*>& result, std::size_t offset, std::size_t wanted,
        std::vector<ObjectValue>* sortValues);
    void release();

    const ObjectModel& m_model;
    const FetchRequestBase& m_request;
    ManagedObjectContext::TransientFaults* m_transient;
    const EntityDescription* m_entity = nullptr;
    CompiledPredicate m_predicate;
    std::vector<ResolvedKeyPath> m_keys;
};

} // namespace plimsworth
