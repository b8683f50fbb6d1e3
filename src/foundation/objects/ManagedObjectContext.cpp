/*
 * Keeps the object graph of one store in memory, follows its changes and writes them back when
 * asked. Loaded or inserted objects are owned here and listed per entity in m_live, which fetches
 * search. Edits run through a few small steps that keep both sides of a relationship in agreement,
 * list the object in m_changed for the next save, and list it in m_pendingObjects for the next
 * report. The first change schedules one main-queue block, which reports everything gathered until
 * it runs. Replacing the contents needs unregisterAll() before registerPrepared(); old objects are
 * unregistered but not freed, so references to them stay readable.
 */
#include "foundation/objects/ManagedObjectContext.h"

#include "foundation/Scheduler.h"
#include "foundation/objects/ManagedObjectFetch.h"
#include "foundation/objects/SqliteStore.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace plimsworth {

namespace {

// Nil fits an attribute of any type, which is how a value is cleared. Otherwise the variant must
// hold exactly the attribute's own type: a qint64 is refused for a decimal attribute, not
// converted.
bool fits(const PropertyDescription& property, const ObjectValue& value)
{
    if (isNil(value)) {
        return true;
    }
    switch (property.attributeType) {
    case AttributeType::string:
        return std::holds_alternative<QString>(value);
    case AttributeType::date:
        return std::holds_alternative<QDateTime>(value);
    case AttributeType::uuid:
        return std::holds_alternative<QUuid>(value);
    case AttributeType::integer:
        return std::holds_alternative<qint64>(value);
    case AttributeType::decimal:
        return std::holds_alternative<double>(value);
    case AttributeType::boolean:
        return std::holds_alternative<bool>(value);
    }
    return false;
}

void fail(QString* error, const QString& message)
{
    if (error != nullptr) {
        *error = message;
    }
}

} // namespace

// The context has to live in a shared_ptr, because an ObjectRef does not own its single object: it
// shares the ownership handed out by contextOwner().
std::shared_ptr<ManagedObjectContext> ManagedObjectContext::make(std::shared_ptr<const ObjectModel> model)
{
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(std::move(model)));
}

// The vectors have one slot per entity, addressed by EntityDescription::index. Store identities
// start at 1 for each entity until loaded objects raise the counter. Registering the metatype lets
// ObjectChanges travel through queued signal connections.
ManagedObjectContext::ManagedObjectContext(std::shared_ptr<const ObjectModel> model)
    : m_model(std::move(model))
    , m_live(m_model->entities().size())
    , m_deletedInLive(m_model->entities().size(), 0)
    , m_nextStoreId(m_model->entities().size(), 1)
{
    qRegisterMetaType<plimsworth::ObjectChanges>();
}

ManagedObjectContext::~ManagedObjectContext() = default;

// ---- Store ----

bool ManagedObjectContext::attachStore(std::unique_ptr<SqliteStore> store, QString* error)
{
    // Everything is loaded before the context is touched, so a store that cannot be read leaves
    // the current store and objects in place. A null store is accepted and gives an empty context
    // without persistence.
    std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded;
    if (store && !store->loadAll(loaded, error)) {
        return false;
    }
    attachLoadedStore(std::move(store), std::move(loaded));
    return true;
}

void ManagedObjectContext::attachLoadedStore(
    std::unique_ptr<SqliteStore> store, std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded)
{
    attachPreparedStore(std::move(store), prepareLoaded(this, *m_model, std::move(loaded)));
}

// Takes over objects that prepareLoaded() has already indexed, so only moving and registering is
// left to do. The old objects must be unregistered first, since registering fills the live lists
// that unregisterAll() empties.
void ManagedObjectContext::attachPreparedStore(std::unique_ptr<SqliteStore> store, PreparedObjects prepared)
{
    m_store = std::move(store);
    unregisterAll();
    registerPrepared(std::move(prepared));
}

// The objects stay registered and can still be changed, but until another store is attached,
// save() with changes and every fetch fail, and on-demand values not read yet stay unread.
void ManagedObjectContext::closeStore()
{
    m_store.reset();
}

// Drops all unsaved changes and starts again from what the store holds. Unlike reload(), it goes
// through with the replacement even when the store cannot be read or there is none; the context is
// then empty.
void ManagedObjectContext::reset()
{
    std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded;
    QString error;
    if (m_store && !m_store->loadAll(loaded, &error)) {
        std::fprintf(stdout, "%s\n", qPrintable(QStringLiteral("Store reload failed: ") + error));
        std::fflush(stdout);
        loaded.clear();
    }
    unregisterAll();
    registerPrepared(prepareLoaded(this, *m_model, std::move(loaded)));
}

bool ManagedObjectContext::reload(QString* error)
{
    std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded;
    if (!m_store) {
        fail(error, QStringLiteral("the context has no persistent store"));
        return false;
    }
    // Loading comes before unregisterAll(), so a failed reload keeps the present objects and their
    // unsaved changes.
    if (!m_store->loadAll(loaded, error)) {
        return false;
    }
    unregisterAll();
    registerPrepared(prepareLoaded(this, *m_model, std::move(loaded)));
    return true;
}

// Cuts the present objects off from the context without freeing them: m_owned and m_ownedLoaded
// keep their blocks, so existing references stay readable while canChange() now refuses every
// edit. The listing flags are cleared together with the lists they mirror. Unsaved changes are
// forgotten with m_changed.
void ManagedObjectContext::unregisterAll()
{
    const auto unregister = [](ManagedObject& object) {
        object.m_registered = false;
        object.m_listedAsChanged = false;
        object.m_listedAsPending = false;
    };
    for (const std::unique_ptr<ManagedObject>& object : m_owned) {
        unregister(*object);
    }
    for (const std::vector<std::unique_ptr<ManagedObject>>& loaded : m_ownedLoaded) {
        for (const std::unique_ptr<ManagedObject>& object : loaded) {
            unregister(*object);
        }
    }
    for (std::vector<ManagedObject*>& live : m_live) {
        live.clear();
    }
    std::fill(m_deletedInLive.begin(), m_deletedInLive.end(), 0);
    m_fetchedAhead.clear();
    m_changed.clear();
    m_pendingObjects.clear();
}

// Builds the live lists and identity counters from its arguments alone and leaves the lists of
// `into` untouched, so the result can be made ahead and handed to attachPreparedStore().
ManagedObjectContext::PreparedObjects ManagedObjectContext::prepareLoaded(ManagedObjectContext* into,
    const ObjectModel& model, std::vector<std::vector<std::unique_ptr<ManagedObject>>> loaded)
{
    PreparedObjects prepared;
    const std::size_t entities = model.entities().size();
    prepared.live.resize(entities);
    prepared.nextStoreId.assign(entities, 1);
    // The store hands each entity's objects over in identity order and inserts take the next
    // identity, so every live list stays in that order: unsorted fetches and the ties of sorted
    // ones (here and in live queries) follow it.
    for (std::size_t entity = 0; entity < loaded.size() && entity < entities; ++entity) {
        prepared.live[entity].reserve(loaded[entity].size());
        for (const std::unique_ptr<ManagedObject>& object : loaded[entity]) {
            object->m_context = into;
            // The counter ends one above the highest identity loaded: identities 3 and 7 give 8,
            // and an entity without objects keeps 1.
            prepared.nextStoreId[entity] = std::max(prepared.nextStoreId[entity], object->m_storeId + 1);
            prepared.live[entity].push_back(object.get());
        }
    }
    // Moving the owning vectors does not move the objects, so the raw pointers collected in `live`
    // stay valid.
    prepared.owned = std::move(loaded);
    return prepared;
}

void ManagedObjectContext::registerPrepared(PreparedObjects prepared)
{
    m_fetchedAhead.clear();
    m_nextStoreId = std::move(prepared.nextStoreId);
    for (std::size_t entity = 0; entity < m_live.size() && entity < prepared.live.size(); ++entity) {
        m_live[entity] = std::move(prepared.live[entity]);
    }
    // The new objects are added beside those of earlier loads rather than replacing them, because
    // references may still point into the older ones.
    for (std::vector<std::unique_ptr<ManagedObject>>& objects : prepared.owned) {
        if (!objects.empty()) {
            m_ownedLoaded.push_back(std::move(objects));
        }
    }
    // Whatever was shown before is gone: every live query fetches again.
    m_pendingEverything = true;
    for (const EntityDescription& entity : m_model->entities()) {
        noteChange(entity);
    }
}

// ---- Inserting and deleting ----

ObjectRef<ManagedObject> ManagedObjectContext::insertObject(const QString& entityName)
{
    const EntityDescription* entity = m_model->entity(entityName);
    if (entity == nullptr) {
        return {};
    }
    std::unique_ptr<ManagedObject> object = ManagedObject::make(*entity);
    object->m_context = this;
    // The identity is used up at once, not at the first save. An object deleted before it was ever
    // saved leaves a gap, and its number is not handed out again.
    object->m_storeId = m_nextStoreId[entity->index]++;
    object->m_inserted = true;
    ManagedObject* raw = object.get();
    m_owned.push_back(std::move(object));
    m_live[entity->index].push_back(raw);
    listAsChanged(*raw);
    noteChange(*raw);
    return ref(raw);
}

// Marks the object deleted, takes it out of every relationship on both sides, then deletes the
// targets of cascading relationships. It stays in its live list until compactLiveLists() removes
// it, and its row goes with the next save.
void ManagedObjectContext::deleteObject(ManagedObject* object)
{
    if (object == nullptr || !canChange(*object)) {
        return;
    }
    // Set before anything else: canChange() now refuses this object, so a cascade that leads back
    // to it ends there instead of recursing forever. It also keeps markChanged() from flagging the
    // object as updated while its links are cut.
    object->m_deleted = true;
    ++m_deletedInLive[object->entity().index];
    listAsChanged(*object);
    noteChange(*object);

    std::vector<ManagedObject*> cascade;
    const EntityDescription& entity = object->entity();
    for (std::size_t p = 0; p < entity.properties.size(); ++p) {
        const PropertyDescription& property = entity.properties[p];
        if (!property.isRelationship()) {
            continue;
        }
        const int index = static_cast<int>(p);
        const PropertyDescription& inverse = m_model->entities()[property.destination].properties[property.inverse];
        std::vector<ManagedObject*> targets;
        if (property.isToMany()) {
            // A copy, because removeFromSet() below shrinks the very set being walked.
            targets = object->objects(index);
        } else if (ManagedObject* target = object->object(index)) {
            targets.push_back(target);
        }
        for (ManagedObject* target : targets) {
            if (property.isToMany()) {
                removeFromSet(*object, index, *target);
            } else {
                setToOneSlot(*object, index, nullptr);
            }
            if (inverse.isToMany()) {
                removeFromSet(*target, property.inverse, *object);
            } else {
                setToOneSlot(*target, property.inverse, nullptr);
            }
            if (property.deleteRule == DeleteRule::cascade) {
                cascade.push_back(target);
            }
        }
    }
    // Cascading waits until all links of this object are cut, so the recursive calls no longer
    // find it among their own targets. A target collected twice is harmless to repeat, as the
    // second call returns at the canChange() test.
    for (ManagedObject* target : cascade) {
        deleteObject(target);
    }
}

// ---- Changing ----

bool ManagedObjectContext::canChange(const ManagedObject& object) const
{
    // Objects of another context, objects left over from before a reset and deleted objects are
    // all refused. The editing methods return silently in that case.
    return object.m_context == this && object.m_registered && !object.m_deleted;
}

void ManagedObjectContext::setAttribute(ManagedObject& object, int property, ObjectValue value)
{
    const PropertyDescription& described = object.entity().properties[property];
    if (!canChange(object) || described.isRelationship() || !fits(described, value)) {
        return;
    }
    // A value not read yet is read first, so that writing what is stored changes nothing; when
    // it cannot be read, the new value is taken as it is.
    if (object.value(property) == value && object.isLoaded(property)) {
        return;
    }
    object.stored(property) = std::move(value);
    // Clearing the bit marks the slot as the valid value. Left set, the property would be skipped
    // by the save and a later read could replace the new value. For property 3 the mask is binary
    // 1000.
    object.m_unloaded &= ~(quint64(1) << property);
    markChanged(object, property);
}

// Sets a to-one relationship and brings the inverse into line, whether that is a set or another
// to-one. The old target is released first, then the new target is taken over, and the object's
// own slot is written last. addLink() and removeLink() come here when their inverse is to-one.
void ManagedObjectContext::link(ManagedObject& object, int property, ManagedObject* target)
{
    const PropertyDescription& described = object.entity().properties[property];
    if (!canChange(object) || described.kind != PropertyDescription::Kind::toOne
        || (target != nullptr && (!canChange(*target) || target->entity().index != described.destination))) {
        return;
    }
    ManagedObject* old = object.object(property);
    if (old == target) {
        return;
    }
    const int inverse = described.inverse;
    const bool inverseIsToMany = m_model->entities()[described.destination].properties[inverse].isToMany();
    if (old != nullptr) {
        if (inverseIsToMany) {
            removeFromSet(*old, inverse, object);
        } else {
            setToOneSlot(*old, inverse, nullptr);
        }
    }
    if (target != nullptr) {
        if (inverseIsToMany) {
            addToSet(*target, inverse, object);
        } else {
            // In a one-to-one relationship the new target may already belong to another object.
            // With a linked to b, linking c to b first clears a's slot, then points b at c;
            // otherwise a would go on claiming b.
            if (ManagedObject* previous = target->object(inverse); previous != nullptr && previous != &object) {
                setToOneSlot(*previous, property, nullptr);
            }
            setToOneSlot(*target, inverse, &object);
        }
    }
    setToOneSlot(object, property, target);
}

void ManagedObjectContext::addLink(ManagedObject& object, int property, ManagedObject& target)
{
    const PropertyDescription& described = object.entity().properties[property];
    if (!canChange(object) || !canChange(target) || !described.isToMany()
        || target.entity().index != described.destination) {
        return;
    }
    const std::vector<ManagedObject*>& members = object.objects(property);
    // Sets are plain vectors, so uniqueness rests on this search; addToSet() itself appends
    // without looking.
    if (std::find(members.begin(), members.end(), &target) != members.end()) {
        return;
    }
    const PropertyDescription& inverse = m_model->entities()[described.destination].properties[described.inverse];
    if (!inverse.isToMany()) {
        // With a to-one inverse the link is made from the target's side. That way link() also
        // takes the target out of the set it was in before: adding an item of folder A to folder B
        // removes it from A.
        link(target, described.inverse, &object);
        return;
    }
    addToSet(object, property, target);
    addToSet(target, described.inverse, object);
}

void ManagedObjectContext::removeLink(ManagedObject& object, int property, ManagedObject& target)
{
    const PropertyDescription& described = object.entity().properties[property];
    if (!canChange(object) || !canChange(target) || !described.isToMany()) {
        return;
    }
    const std::vector<ManagedObject*>& members = object.objects(property);
    // Without this test, removing a target that belongs to another object would clear the target's
    // to-one link to that other object.
    if (std::find(members.begin(), members.end(), &target) == members.end()) {
        return;
    }
    const PropertyDescription& inverse = m_model->entities()[described.destination].properties[described.inverse];
    if (!inverse.isToMany()) {
        link(target, described.inverse, nullptr);
        return;
    }
    removeFromSet(object, property, target);
    removeFromSet(target, described.inverse, object);
}

void ManagedObjectContext::setToOneSlot(ManagedObject& object, int property, ManagedObject* target)
{
    object.stored(property) = target != nullptr ? ObjectValue(target) : ObjectValue();
    markChanged(object, property);
}

void ManagedObjectContext::addToSet(ManagedObject& object, int property, ManagedObject& target)
{
    object.m_sets[object.entity().properties[property].setSlot].push_back(&target);
    markChanged(object, property);
}

void ManagedObjectContext::removeFromSet(ManagedObject& object, int property, ManagedObject& target)
{
    std::vector<ManagedObject*>& members = object.m_sets[object.entity().properties[property].setSlot];
    members.erase(std::remove(members.begin(), members.end(), &target), members.end());
    markChanged(object, property);
}

// Every relationship step and attribute change ends here. The property bit tells turnIntoFault()
// to keep an unsaved value. An inserted object does not become updated as well, since its whole
// row is still to be written.
void ManagedObjectContext::markChanged(ManagedObject& object, int property)
{
    object.m_changedProperties |= quint64(1) << property;
    if (!object.m_inserted && !object.m_deleted) {
        object.m_updated = true;
    }
    listAsChanged(object);
    noteChange(object);
}

void ManagedObjectContext::listAsChanged(ManagedObject& object)
{
    // The flag replaces a search of m_changed, so an object edited many times is listed once and
    // at little cost.
    if (!object.m_listedAsChanged) {
        object.m_listedAsChanged = true;
        m_changed.push_back(&object);
    }
}

void ManagedObjectContext::noteChange(const EntityDescription& entity)
{
    m_fetchedAhead.clear(); // may no longer be what a fetch finds
    // One bit per entity, so an entity's index must stay below 64.
    m_pendingEntities |= quint64(1) << entity.index;
    if (m_processScheduled) {
        return;
    }
    m_processScheduled = true;
    // The context may be destroyed before the queued block runs; the guarded pointer turns the
    // block into a no-op then.
    QPointer<ManagedObjectContext> self(this);
    runOnMainQueue([self] {
        if (self) {
            self->reportChangesOfTurn();
        }
    });
}

void ManagedObjectContext::reportChangesOfTurn()
{
    // A receiver's modal loop may run another turn inside this one: its blocks join this one's.
    QPointer<ManagedObjectContext> self(this);
    // `outer` holds the previous value, so it is true when this call runs inside another report.
    // Such a nested call leaves m_afterChanges alone, and the outermost call runs the blocks once
    // its receivers have returned.
    const bool outer = std::exchange(m_reportingOwnTurn, true);
    processPendingChanges();
    if (!self) {
        return; // a receiver let the context go
    }
    m_reportingOwnTurn = outer;
    if (outer) {
        return;
    }
    // The list is taken out before running because a block may call performAfterChanges() again.
    // Reporting is over by now, so that new block goes to the main queue. Each block may also
    // destroy the context, hence the test before every one.
    std::vector<std::function<void()>> after = std::exchange(m_afterChanges, {});
    for (std::function<void()>& block : after) {
        if (!self) {
            return;
        }
        block();
    }
}

void ManagedObjectContext::noteChange(ManagedObject& object)
{
    if (!object.m_listedAsPending) {
        object.m_listedAsPending = true;
        m_pendingObjects.push_back(&object);
    }
    noteChange(object.entity());
}

void ManagedObjectContext::processPendingChanges()
{
    // Reset before receivers are told, so that a change they make schedules a new report.
    m_processScheduled = false;
    compactLiveLists();
    if (m_pendingEntities == 0) {
        return;
    }
    ObjectChanges changes;
    changes.entities = m_pendingEntities;
    changes.everything = m_pendingEverything;
    // When everything changed, the object list is left empty and receivers must go by `everything`
    // and the entity bits.
    if (!m_pendingEverything) {
        changes.objects = std::move(m_pendingObjects);
    }
    for (ManagedObject* object : changes.objects) {
        object->m_listedAsPending = false;
    }
    // Covers the case where the list was not moved into `changes`. An object whose flag stayed set
    // would never be listed for a report again.
    for (ManagedObject* object : m_pendingObjects) {
        object->m_listedAsPending = false;
    }
    m_pendingObjects.clear();
    m_pendingEntities = 0;
    m_pendingEverything = false;
    // Changes made by the receivers form the next batch.
    emit objectsDidChange(changes);
}

void ManagedObjectContext::compactLiveLists()
{
    // Deleted objects leave the lists once they are an eighth of them, so that a turn costs
    // what changed in it rather than the size of the library.
    for (std::size_t entity = 0; entity < m_live.size(); ++entity) {
        std::vector<ManagedObject*>& live = m_live[entity];
        // With 100 entries, 12 deleted ones stay (96 is below 100) and the 13th triggers the
        // removal (104). erase_if keeps the order of the rest, so the list remains in identity
        // order.
        if (m_deletedInLive[entity] == 0 || m_deletedInLive[entity] * 8 < live.size()) {
            continue;
        }
        std::erase_if(live, [](const ManagedObject* object) { return object->m_deleted; });
        m_deletedInLive[entity] = 0;
    }
}

// ---- Saving ----

bool ManagedObjectContext::hasChanges() const
{
    // m_changed alone does not answer this: an object inserted and deleted again before a save is
    // listed, but has nothing to write.
    return std::any_of(m_changed.begin(), m_changed.end(), [](const ManagedObject* o) { return o->hasChanges(); });
}

bool ManagedObjectContext::save(QString* error)
{
    if (!hasChanges()) {
        return true;
    }
    if (!m_store) {
        fail(error, QStringLiteral("the context has no persistent store"));
        return false;
    }
    // On failure no flag is touched, so the same changes are still pending and can be saved again.
    if (!m_store->save(m_changed, error)) {
        return false;
    }
    didWrite(m_changed);
    return true;
}

// Looks only at links this object would itself store: a column, or a join table it owns. A target
// that already has a row does not count, even when its own update was set aside, since the
// reference to it still holds.
bool ManagedObjectContext::refersToAny(const ManagedObject& object, const std::vector<ManagedObject*>& aside)
{
    const auto isNewAndAside = [&](const ManagedObject* target) {
        return target != nullptr && !target->m_stored && std::find(aside.begin(), aside.end(), target) != aside.end();
    };
    const EntityDescription& entity = object.entity();
    for (std::size_t i = 0; i < entity.properties.size(); ++i) {
        const PropertyDescription& property = entity.properties[i];
        if (property.storage == PropertyDescription::Storage::column) {
            if (isNewAndAside(object.object(static_cast<int>(i)))) {
                return true;
            }
        } else if (property.storage == PropertyDescription::Storage::joinTable && property.ownsJoinTable) {
            for (const ManagedObject* member : object.objects(static_cast<int>(i))) {
                if (isNewAndAside(member)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Saves as much as the store accepts. Each refused object leaves the batch with its reason, along
// with the objects depending on it, and the rest is tried again. Refused objects stay in m_changed
// for a later save. False means a failure that could not be tied to one object; nothing is marked
// as saved then.
bool ManagedObjectContext::saveAccepted(std::vector<Refusal>& refused, QString* error)
{
    refused.clear();
    if (!hasChanges()) {
        return true;
    }
    if (!m_store) {
        fail(error, QStringLiteral("the context has no persistent store"));
        return false;
    }
    std::vector<ManagedObject*> batch = m_changed;
    std::vector<ManagedObject*> aside;
    // Each round sets aside at least one object, so this ends.
    while (true) {
        QString why;
        ManagedObject* blamed = nullptr;
        if (m_store->save(batch, &why, &blamed)) {
            break;
        }
        if (blamed == nullptr) {
            fail(error, why);
            return false;
        }
        refused.push_back({ blamed, why });
        aside.push_back(blamed);
        std::erase(batch, blamed);
        // Objects that would point at a row that is not written wait with it.
        for (bool more = true; more;) {
            more = false;
            for (ManagedObject* object : batch) {
                if (!object->m_deleted && refersToAny(*object, aside)) {
                    refused.push_back({ object,
                        QStringLiteral("it refers to a %1 that could not be saved").arg(blamed->entity().name),
                        blamed });
                    aside.push_back(object);
                    more = true;
                }
            }
            // Removal waits until the pass is over, since erasing inside the loop would invalidate
            // its iterators.
            std::erase_if(batch,
                [&](ManagedObject* object) { return std::find(aside.begin(), aside.end(), object) != aside.end(); });
        }
    }
    didWrite(batch);
    return true;
}

void ManagedObjectContext::didWrite(const std::vector<ManagedObject*>& written)
{
    std::vector<ManagedObject*> saved;
    saved.reserve(written.size());
    for (ManagedObject* object : written) {
        // Must be asked before the flags below are reset, as they are what hasChanges() reads.
        // Objects inserted and deleted between two saves are left out of the signal.
        if (object->hasChanges()) {
            saved.push_back(object);
        }
        object->m_stored = !object->m_deleted;
        object->m_inserted = false;
        object->m_updated = false;
        object->m_changedProperties = 0;
        object->m_listedAsChanged = false;
    }
    // `written` is either m_changed itself or a part of it, so equal sizes mean that all was
    // written. Otherwise the objects still flagged as listed are the refused ones, and they stay.
    if (written.size() == m_changed.size()) {
        m_changed.clear();
    } else {
        std::erase_if(m_changed, [](const ManagedObject* object) { return !object->m_listedAsChanged; });
    }
    compactLiveLists();
    emit didSave(saved);
}

// ---- Fetching ----

bool ManagedObjectContext::fetchObjects(const FetchRequestBase& request, std::vector<ManagedObject*>& result,
    QString* error, std::vector<ObjectValue>* sortValues)
{
    result.clear();
    if (sortValues != nullptr) {
        sortValues->clear();
    }
    if (!m_store) {
        fail(error, QStringLiteral("the context has no persistent store"));
        return false;
    }
    if (takeFetchedAhead(request, result, sortValues)) {
        return true;
    }
    // A search over on-demand values reads them one object at a time and keeps none.
    TransientFaults transient(*this);
    return ManagedObjectFetch(*m_model, request, &transient).run(m_live, result, error, sortValues);
}

// Runs a request on prepared objects before any context has them. No TransientFaults is passed
// along, so canRunAhead() decides which requests qualify. On false both outputs are empty.
bool ManagedObjectContext::fetchAhead(const PreparedObjects& objects, const ObjectModel& model,
    const FetchRequestBase& request, std::vector<ManagedObject*>& result, std::vector<ObjectValue>& sortValues)
{
    result.clear();
    sortValues.clear();
    if (!ManagedObjectFetch::canRunAhead(model, request)) {
        return false;
    }
    if (!ManagedObjectFetch(model, request).run(objects.live, result, nullptr, &sortValues)) {
        result.clear();
        sortValues.clear();
        return false;
    }
    return true;
}

// Has to follow the registration of the objects the result came from: registerPrepared() and every
// noteted change empty m_fetchedAhead.
void ManagedObjectContext::offerFetchedAhead(
    const FetchRequestBase& request, std::vector<ManagedObject*> result, std::vector<ObjectValue> sortValues)
{
    m_fetchedAhead.push_back({ ManagedObjectFetch::requestKey(request), std::move(result), std::move(sortValues) });
}

bool ManagedObjectContext::takeFetchedAhead(
    const FetchRequestBase& request, std::vector<ManagedObject*>& result, std::vector<ObjectValue>* sortValues)
{
    if (m_fetchedAhead.empty()) {
        return false;
    }
    const QString key = ManagedObjectFetch::requestKey(request);
    const auto found = std::find_if(m_fetchedAhead.begin(), m_fetchedAhead.end(),
        [&key](const FetchedAhead& ahead) { return ahead.request == key; });
    if (found == m_fetchedAhead.end()) {
        return false;
    }
    // The result is moved out and its entry erased, so it serves one fetch; the same request made
    // again is run normally.
    result = std::move(found->result);
    if (sortValues != nullptr) {
        *sortValues = std::move(found->sortValues);
    }
    m_fetchedAhead.erase(found);
    return true;
}

std::optional<int> ManagedObjectContext::count(const FetchRequestBase& request, QString* error)
{
    // Only the entity name and the predicate are carried over, so no time is spent on sorting.
    FetchRequestBase unsorted(request.entityName);
    unsorted.predicate = request.predicate;
    std::vector<ManagedObject*> found;
    if (!fetchObjects(unsorted, found, error)) {
        return std::nullopt;
    }
    return static_cast<int>(found.size());
}

// ---- Values read on demand ----

void ManagedObjectContext::faultIn(ManagedObject& object)
{
    // Only a registered object with a row in the open store can be read. In all other cases the
    // bits stay set and value() returns what the slot holds.
    if (object.m_unloaded == 0 || !m_store || object.m_context != this || !object.m_registered || !object.m_stored) {
        return;
    }
    QString error;
    if (!m_store->readUnloadedValues(object, &error)) {
        if (!error.isEmpty()) {
            std::fprintf(stdout, "%s\n", qPrintable(QStringLiteral("Store read failed: ") + error));
            std::fflush(stdout);
        }
        return;
    }
    // While a TransientFaults scope is open, the object is noted so that its values can be dropped
    // again.
    if (m_transientFaults != nullptr) {
        m_transientFaults->push_back(&object);
    }
}

// Puts on-demand values back to unread, which frees their memory. Values changed since the last
// save are kept, as the store does not have them yet, and inserted or deleted objects are left
// alone altogether.
void ManagedObjectContext::turnIntoFault(ManagedObject& object)
{
    if (!object.m_stored || object.m_inserted || object.m_deleted) {
        return;
    }
    const std::vector<PropertyDescription>& properties = object.entity().properties;
    for (std::size_t p = 0; p < properties.size(); ++p) {
        const quint64 bit = quint64(1) << p;
        if (properties[p].loadsOnDemand && (object.m_unloaded & bit) == 0 && (object.m_changedProperties & bit) == 0) {
            object.stored(static_cast<int>(p)) = ObjectValue();
            object.m_unloaded |= bit;
        }
    }
}

// The context points at the innermost scope's list, so scopes must end in the reverse order of
// their start. Only the outermost one begins reading on the store; nested ones share it.
ManagedObjectContext::TransientFaults::TransientFaults(ManagedObjectContext& context)
    : m_context(context)
    , m_outer(std::exchange(context.m_transientFaults, &m_faulted))
{
    if (m_outer == nullptr && context.m_store) {
        m_reading = context.m_store.get();
        m_reading->beginReading();
    }
}

ManagedObjectContext::TransientFaults::~TransientFaults()
{
    release();
    m_context.m_transientFaults = m_outer;
    // The store may have been closed or replaced during the scope, and then m_reading no longer
    // points to the attached one. The comparison keeps endReading() from being called on it.
    if (m_reading != nullptr && m_context.m_store.get() == m_reading) {
        m_reading->endReading(); // (a store closed meanwhile ended its transaction with it)
    }
}

// Can be called while the scope goes on: the list is emptied but stays connected, so later reads
// are collected again.
void ManagedObjectContext::TransientFaults::release()
{
    for (ManagedObject* object : m_faulted) {
        m_context.turnIntoFault(*object);
    }
    m_faulted.clear();
}

// ---- Queue and refreshing ----

void ManagedObjectContext::perform(std::function<void()> block)
{
    QPointer<ManagedObjectContext> self(this);
    runOnMainQueue([self, block = std::move(block)] {
        if (self) {
            block();
        }
    });
}

// During a report the block is held back until all receivers have been told and then runs in the
// same turn, in the order of the calls. At other times it is simply queued through perform().
void ManagedObjectContext::performAfterChanges(std::function<void()> block)
{
    if (m_reportingOwnTurn) {
        m_afterChanges.push_back(std::move(block));
        return;
    }
    perform(std::move(block));
}

// Brings attributes in memory up to date with the store without replacing any object.
// Relationships are not refreshed, objects without a row are kept as they are, and an entity that
// cannot be read is skipped while the others go on.
void ManagedObjectContext::refreshAllObjects()
{
    if (!m_store) {
        return;
    }
    for (const EntityDescription& entity : m_model->entities()) {
        QHash<qint64, std::vector<ObjectValue>> rows;
        if (!m_store->loadAttributes(entity, rows, nullptr)) {
            continue;
        }
        bool refreshed = false;
        for (ManagedObject* object : m_live[entity.index]) {
            // Objects with unsaved changes are passed over, so a refresh does not overwrite an
            // edit.
            if (object->hasChanges() || !object->m_stored) {
                continue;
            }
            const auto row = rows.constFind(object->m_storeId);
            if (row == rows.constEnd()) {
                continue;
            }
            for (std::size_t p = 0; p < entity.properties.size(); ++p) {
                const PropertyDescription& property = entity.properties[p];
                if (!property.isRelationship() && !property.loadsOnDemand
                    && object->stored(static_cast<int>(p)) != (*row)[p]) {
                    object->stored(static_cast<int>(p)) = (*row)[p];
                    refreshed = true;
                }
            }
            // On-demand values that were read are read again; the others are read when used.
            const quint64 unloaded = object->m_unloaded;
            const ObjectValue* const values = object->m_values;
            // A copy is needed because `values` points at the slots themselves, which
            // turnIntoFault() and faultIn() overwrite in place.
            const std::vector<ObjectValue> before(values, values + entity.valueCount);
            turnIntoFault(*object);
            // A difference means at least one on-demand value was in memory and has just been
            // dropped. It is read again now, and compared with the copy to see whether the store
            // had something new.
            if (object->m_unloaded != unloaded) {
                faultIn(*object);
                refreshed = refreshed || !std::equal(before.begin(), before.end(), values);
            }
        }
        if (refreshed) {
            // The changed objects are not collected one by one, so the report says that everything
            // may have changed.
            m_pendingEverything = true;
            noteChange(entity);
        }
    }
}

// The staleness interval is 0 while the refresh runs and -1.0 afterwards, also when another value
// was set before.
void ManagedObjectContext::forceRefreshAllObjects()
{
    setStalenessInterval(0);
    refreshAllObjects();
    setStalenessInterval(-1.0);
}

} // namespace plimsworth
