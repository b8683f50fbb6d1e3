#pragma once

#include "foundation/objects/ObjectModel.h"
#include "foundation/objects/ObjectValue.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {

class ManagedObjectContext;

// A stored object held safely: as long as a reference exists, the object and every object of
// its context stay readable, also after the context was reset or its container replaced.
// References compare (and hash) by object identity. Raw pointers from these references are for
// use within one call only.
template <class T> using ObjectRef = std::shared_ptr<T>;

// The base of every stored entity class. An object belongs to one context for life; it is
// created by ManagedObjectContext::insert() or by loading the store, never with `new`.
//
// An object, its values and its to-many sets share one heap block (see make()): a library holds
// hundreds of thousands of objects, and one block each keeps loading and linking them cheap.
//
// Entity classes wrap the generic accessors below in typed ones (title(), setFolder(), ...).
// Changing an object never writes: it marks the object changed in its context, and only the
// context's save() writes. Relationships keep their inverse in step at once.
class ManagedObject {
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    // A new object of `entity`'s class with every value nil and every set empty, in one block.
    static std::unique_ptr<ManagedObject> make(const EntityDescription& entity);
    // Objects come from make() only; deleting one frees its whole block.
    static void* operator new(std::size_t) = delete;
    static void operator delete(void* block) { ::operator delete(block); }

    const EntityDescription& entity() const { return *m_entity; }
    // The owning context. Objects of a context that was reset are no longer registered in it
    // (isRegistered() is false); they stay readable but ignore every change.
    ManagedObjectContext* managedObjectContext() const { return m_context; }
    bool isRegistered() const { return m_registered; }

    // Inserted since the last save (and not deleted since).
    bool isInserted() const { return m_inserted && !m_deleted; }
    // Changed since the last save, and already in the store.
    bool isUpdated() const { return m_updated && !m_inserted && !m_deleted; }
    // Deleted since the last save, or deleted and saved.
    bool isDeleted() const { return m_deleted; }
    bool hasChanges() const { return isInserted() || isUpdated() || (m_deleted && m_stored); }

    // The hidden store identity: unique per entity within one store, never reused.
    qint64 storeId() const { return m_storeId; }

    // Generic access by property index (see EntityDescription::properties). A value the store
    // loads on demand is read from it here the first time.
    const ObjectValue& value(int property) const
    {
        if ((m_unloaded >> property) & 1U) {
            faultIn();
        }
        const int slot = m_entity->properties[property].valueSlot;
        return slot >= 0 ? m_values[slot] : nil;
    }
    // Whether the property's value is in memory (false for an on-demand value not read yet).
    bool isLoaded(int property) const { return ((m_unloaded >> property) & 1U) == 0; }
    ManagedObject* object(int property) const;
    const std::vector<ManagedObject*>& objects(int property) const;

    // Sets an attribute. A value of another type than the attribute's is ignored.
    void setValue(int property, ObjectValue value);
    // Sets a to-one relationship (nullptr clears it).
    void setObject(int property, ManagedObject* target);
    // Adds to or removes from a to-many relationship; adding twice keeps one.
    void addObject(int property, ManagedObject* target);
    void removeObject(int property, ManagedObject* target);

protected:
    ManagedObject() = default;

    std::optional<QString> stringValue(int property) const;
    std::optional<QDateTime> dateValue(int property) const;
    std::optional<QUuid> uuidValue(int property) const;
    void setOptional(int property, const std::optional<QString>& value);
    void setOptional(int property, const std::optional<QDateTime>& value);
    void setOptional(int property, const std::optional<QUuid>& value);

    // Typed references to related objects.
    template <class T> ObjectRef<T> toOne(int property) const { return refTo(static_cast<T*>(object(property))); }
    template <class T> QList<ObjectRef<T>> toMany(int property) const
    {
        QList<ObjectRef<T>> list;
        const std::vector<ManagedObject*>& members = objects(property);
        list.reserve(static_cast<qsizetype>(members.size()));
        for (ManagedObject* member : members) {
            list.append(refTo(static_cast<T*>(member)));
        }
        return list;
    }
    template <class T> ObjectRef<T> refTo(T* object) const
    {
        return object != nullptr ? ObjectRef<T>(contextOwner(), object) : ObjectRef<T>();
    }

private:
    friend class ManagedObjectContext;
    friend class SqliteStore;

    std::shared_ptr<void> contextOwner() const;
    // The value of an attribute or a to-one relationship as it is in memory.
    ObjectValue& stored(int property) const { return m_values[m_entity->properties[property].valueSlot]; }
    static const ObjectValue nil;
    // Reads the values not loaded yet from the store (through the context).
    void faultIn() const;

    const EntityDescription* m_entity = nullptr;
    ManagedObjectContext* m_context = nullptr;
    qint64 m_storeId = 0;
    // One per attribute and to-one relationship (see PropertyDescription::valueSlot), in this
    // object's block; to-one links hold the object. Written by const reads that fault values in.
    ObjectValue* m_values = nullptr;
    // The properties whose stored value has not been read yet, one bit per property: they are
    // left out of every write, so a value never read is never overwritten.
    mutable std::uint64_t m_unloaded = 0;
    std::vector<ManagedObject*>* m_sets = nullptr; // one per to-many relationship, in the block
    std::uint64_t m_changedProperties = 0; // since the last save, one bit per property
    bool m_registered = true;
    bool m_stored = false; // a row exists in the store
    bool m_inserted = false;
    bool m_updated = false;
    bool m_deleted = false;
    bool m_listedAsChanged = false; // in the context's list of changed objects
    bool m_listedAsPending = false; // in the batch the context reports next
    std::uint32_t m_pendingMembers = 0; // while the store loads: members counted for one set
};

} // namespace plimsworth
