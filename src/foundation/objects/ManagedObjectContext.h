#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObject.h"
#include "foundation/objects/ObjectModel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {

class SqliteStore;

// One batch of changes: the entities it touched (bit i = entity index i) and the objects it
// inserted, changed or deleted, each once. After a reload or a refresh of every object the batch
// names no objects and says `everything`: any object may be new or different.
struct ObjectChanges {
    quint64 entities = 0;
    std::vector<ManagedObject*> objects;
    bool everything = false;
    bool touches(const EntityDescription& entity) const { return (entities >> entity.index) & 1U; }
};

// The main-thread object context: every stored object lives in one, and every read and write
// goes through it.
//
//     auto context = ManagedObjectContext::make(model);
//     context->attachStore(std::move(store));           // loads every object of the store
//     ObjectRef<Note> note = context->insert<Note>();    // nothing is written yet
//     note->setTitle(u"Hello"_s);
//     FetchRequest<Note> request;
//     request.predicate = Predicate::format(u"title CONTAINS[c] %@"_s, {u"hell"_s});
//     auto found = context->fetch(request);              // sees the unsaved note
//     context->save();                                    // one transaction with what changed
//
// Contract:
// - Creating, changing and deleting objects never writes; only save() does, in one transaction
//   holding exactly the changed rows. A failed save rolls back and keeps every change.
// - Fetches and counts see unsaved inserts, changes and deletions at once.
// - Objects compare by identity. Relationships keep their inverse in step immediately.
//   Deleting applies the delete rules at once: afterwards no object refers to the deleted one.
// - After each main-loop turn in which objects changed, objectsDidChange() is emitted once, on a
//   later turn, with the entities and objects touched (live queries update from it). What
//   performAfterChanges() was given during that report runs right after it, on the same turn.
// - The context is made with make() and held by std::shared_ptr; every ObjectRef of its objects
//   shares that ownership.
class ManagedObjectContext : public QObject, public std::enable_shared_from_this<ManagedObjectContext> {
    Q_OBJECT
public:
    static std::shared_ptr<ManagedObjectContext> make(std::shared_ptr<const ObjectModel> model);
    ~ManagedObjectContext() override;

    const ObjectModel& model() const { return *m_model; }

    // Takes the store and loads every object in it (replacing any registered objects, as
    // reset() does). Without a store, fetches, counts and saves fail.
    bool attachStore(std::unique_ptr<SqliteStore> store, QString* error = nullptr);
    // Takes the store with the objects already read from it (SqliteStore::loadAll, on any thread)
    // and registers them, as attachStore() does.
    void attachLoadedStore(
        std::unique_ptr<SqliteStore> store, std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded);
    // Objects read from a store (one list per entity, in identity order) readied, on the thread
    // that read them, for registering in one context: each object names that context, and the
    // context's lists of them are made, so that registering them on the main thread only takes
    // those lists over.
    struct PreparedObjects {
        std::vector<std::vector<std::unique_ptr<ManagedObject>>> owned;
        std::vector<std::vector<ManagedObject*>> live;
        std::vector<qint64> nextStoreId;
    };
    // Any thread; `into` (not used here, only named) is the context the objects are for.
    static PreparedObjects prepareLoaded(ManagedObjectContext* into, const ObjectModel& model,
        std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded);
    // As attachLoadedStore(), with objects prepared for this context.
    void attachPreparedStore(std::unique_ptr<SqliteStore> store, PreparedObjects prepared);
    SqliteStore* persistentStore() const { return m_store.get(); }
    // Closes the store; registered objects stay readable. Unsaved changes stay unsaved.
    void closeStore();

    // Inserts a new object of the entity class T (or of the named entity).
    template <class T> ObjectRef<T> insert() { return std::static_pointer_cast<T>(insertObject(T::entityName)); }
    ObjectRef<ManagedObject> insertObject(const QString& entityName);
    // Deletes an object of this context, applying the delete rules of its relationships.
    void deleteObject(ManagedObject* object);

    template <class T> ObjectRef<T> ref(T* object)
    {
        return object != nullptr ? ObjectRef<T>(shared_from_this(), object) : ObjectRef<T>();
    }

    bool hasChanges() const;
    // Writes every change in one transaction. Without changes nothing is written and the result
    // is true. On failure the transaction is rolled back, the changes stay, and `error` says why.
    bool save(QString* error = nullptr);

    // An object whose changes a save left unsaved, and why: the store refused its values, or
    // it waits for the object it refers to (`waitsFor`).
    struct Refusal {
        ManagedObject* object;
        QString error;
        ManagedObject* waitsFor = nullptr;
    };
    // Like save(), but one object the store refuses (a value too large, a constraint) does not
    // hold back the others: it is set aside with its changes, together with every new object
    // that refers to one set aside (its row could not point anywhere yet), and the rest is
    // written in one transaction. `refused` lists what was set aside. False, with `error`, when
    // nothing could be written at all (no store, a full disk, a locked file).
    bool saveAccepted(std::vector<Refusal>& refused, QString* error = nullptr);

    template <class T>
    std::optional<QList<ObjectRef<T>>> fetch(const FetchRequest<T>& request, QString* error = nullptr)
    {
        std::vector<ManagedObject*> found;
        if (!fetchObjects(request, found, error)) {
            return std::nullopt;
        }
        QList<ObjectRef<T>> list;
        list.reserve(static_cast<qsizetype>(found.size()));
        for (ManagedObject* object : found) {
            list.append(ref(static_cast<T*>(object)));
        }
        return list;
    }
    // The untyped fetch behind fetch(): fails for an unknown entity, an invalid predicate, an
    // unknown key path, or a context without store. With `sortValues`, also the values of the
    // request's sort keys of every object found, object after object in the order found (as many
    // per object as the request has sort descriptors), as the ordering read them.
    bool fetchObjects(const FetchRequestBase& request, std::vector<ManagedObject*>& result, QString* error = nullptr,
        std::vector<ObjectValue>* sortValues = nullptr);
    // A fetch made ahead, among objects prepared for this context (prepareLoaded()) on the thread
    // that read them, before any context holds them: false (and nothing found) when the request
    // cannot be answered there, as it reads values the store loads on demand. Any thread.
    static bool fetchAhead(const PreparedObjects& objects, const ObjectModel& model, const FetchRequestBase& request,
        std::vector<ManagedObject*>& result, std::vector<ObjectValue>& sortValues);
    // Keeps what fetchAhead() found for `request` (one that names no object) among the objects
    // registered now: the next fetchObjects() of that request takes it instead of fetching,
    // unless anything in the context changes first. So a library's first list costs the main
    // thread a copy of it.
    void offerFetchedAhead(
        const FetchRequestBase& request, std::vector<ManagedObject*> result, std::vector<ObjectValue> sortValues);
    // The number of objects the request would fetch (limit and offset ignored).
    std::optional<int> count(const FetchRequestBase& request, QString* error = nullptr);

    // Runs `block` on a later turn of the main queue (the context's queue), unless the context is
    // gone by then.
    void perform(std::function<void()> block);
    // Runs `block` once the report of changes under way on the context's own later turn has
    // reached every receiver of objectsDidChange(), still on that turn; outside such a report, on
    // a later turn as perform() does. Either way never inside the change, inside the caller, or
    // inside a processPendingChanges() called by someone, and in the order given. A receiver
    // that draws from the batch (a list) can so show it in the turn that reports it, after every
    // live query has taken it.
    void performAfterChanges(std::function<void()> block);

    // Emits objectsDidChange() now for the changes gathered since the last time, if any.
    void processPendingChanges();

    // Forgets every object and change and loads the store's objects afresh. Objects from before
    // stay readable for whoever holds them, but are no longer registered.
    void reset();
    // reset() that changes nothing when the store cannot be read: every object and unsaved
    // change stays as it was, and `error` says why.
    bool reload(QString* error = nullptr);
    // Re-reads the stored attribute values of every registered object without unsaved changes.
    void refreshAllObjects();
    // refreshAllObjects() with the staleness interval at 0, then back to -1 (no limit).
    void forceRefreshAllObjects();
    double stalenessInterval() const { return m_stalenessInterval; }
    void setStalenessInterval(double seconds) { m_stalenessInterval = seconds; }

    // While one lives, values read on demand (see PropertyDescription::loadsOnDemand) are not
    // kept: release(), and the end of the scope, turn every object faulted in since back into a
    // fault, unless its on-demand values changed meanwhile. For passes over many objects
    // (searches, exports) that should not leave every body in memory; the values they read come
    // from the store in one read transaction (SqliteStore::beginReading).
    class TransientFaults {
    public:
        explicit TransientFaults(ManagedObjectContext& context);
        ~TransientFaults();
        TransientFaults(const TransientFaults&) = delete;
        TransientFaults& operator=(const TransientFaults&) = delete;
        void release();

    private:
        ManagedObjectContext& m_context;
        std::vector<ManagedObject*>* m_outer;
        std::vector<ManagedObject*> m_faulted;
        SqliteStore* m_reading = nullptr; // the store the outermost pass reads in one transaction
    };

    bool automaticallyMergesChangesFromParent() const { return m_automaticallyMerges; }
    void setAutomaticallyMergesChangesFromParent(bool merges) { m_automaticallyMerges = merges; }

signals:
    void objectsDidChange(const plimsworth::ObjectChanges& changes);
    // Emitted by every save() that wrote something, right after it, with the objects it wrote
    // (inserted, changed and deleted ones; deleted objects keep their attributes).
    void didSave(const std::vector<plimsworth::ManagedObject*>& saved);

private:
    friend class ManagedObject;

    explicit ManagedObjectContext(std::shared_ptr<const ObjectModel> model);

    // The change primitives behind ManagedObject's setters.
    bool canChange(const ManagedObject& object) const;
    void setAttribute(ManagedObject& object, int property, ObjectValue value);
    void link(ManagedObject& object, int property, ManagedObject* target);
    void addLink(ManagedObject& object, int property, ManagedObject& target);
    void removeLink(ManagedObject& object, int property, ManagedObject& target);
    void setToOneSlot(ManagedObject& object, int property, ManagedObject* target);
    void addToSet(ManagedObject& object, int property, ManagedObject& target);
    void removeFromSet(ManagedObject& object, int property, ManagedObject& target);
    void markChanged(ManagedObject& object, int property);
    void listAsChanged(ManagedObject& object);
    void noteChange(const EntityDescription& entity);
    void noteChange(ManagedObject& object);
    // Reads the object's values that are not loaded yet from the store. Without a store, for an
    // object no longer registered or without a stored row they stay unloaded (nil to readers,
    // never written).
    void faultIn(ManagedObject& object);
    // Drops the object's on-demand values that hold no unsaved change, to be read again when used.
    void turnIntoFault(ManagedObject& object);
    void unregisterAll();
    void registerPrepared(PreparedObjects prepared);
    // Hands over what was fetched ahead for `request`, if anything.
    bool takeFetchedAhead(
        const FetchRequestBase& request, std::vector<ManagedObject*>& result, std::vector<ObjectValue>* sortValues);
    void compactLiveLists();
    // The report on the context's own turn, then what was to run after it.
    void reportChangesOfTurn();
    // Marks `written` as saved and no longer changed, and tells didSave().
    void didWrite(const std::vector<ManagedObject*>& written);
    // Whether `object`'s row or its memberships would point at one of the new objects in `aside`.
    static bool refersToAny(const ManagedObject& object, const std::vector<ManagedObject*>& aside);

    std::shared_ptr<const ObjectModel> m_model;
    std::unique_ptr<SqliteStore> m_store;
    std::vector<std::unique_ptr<ManagedObject>> m_owned; // every object ever inserted here
    std::vector<std::vector<std::unique_ptr<ManagedObject>>> m_ownedLoaded; // and every one loaded
    std::vector<std::vector<ManagedObject*>> m_live; // per entity, in store identity order
    std::vector<std::size_t> m_deletedInLive; // per entity: deleted objects still in m_live
    std::vector<qint64> m_nextStoreId; // per entity
    std::vector<ManagedObject*> m_changed; // objects with changes since the last save
    quint64 m_pendingEntities = 0;
    std::vector<ManagedObject*> m_pendingObjects; // changed since objectsDidChange() was last emitted
    bool m_pendingEverything = false;
    bool m_processScheduled = false;
    bool m_reportingOwnTurn = false; // inside reportChangesOfTurn()'s report
    std::vector<std::function<void()>> m_afterChanges; // performAfterChanges() during that report
    double m_stalenessInterval = -1.0;
    bool m_automaticallyMerges = false;
    std::vector<ManagedObject*>* m_transientFaults = nullptr; // the innermost TransientFaults' list
    struct FetchedAhead {
        QString request; // ManagedObjectFetch::requestKey()
        std::vector<ManagedObject*> result;
        std::vector<ObjectValue> sortValues;
    };
    std::vector<FetchedAhead> m_fetchedAhead; // dropped at the first change
};

} // namespace plimsworth

Q_DECLARE_METATYPE(plimsworth::ObjectChanges)
