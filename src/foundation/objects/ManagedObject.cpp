/*
 * Stores each object together with its property values and to-many sets in one memory block, and
 * gives typed access to them. make() lays out and fills the block, and the destructor ends the
 * lifetime of the values and sets in it. Reads look at the values directly, while every setter
 * goes through the context, which therefore has to be set before a property is changed.
 */
#include "foundation/objects/ManagedObject.h"

#include "foundation/objects/ManagedObjectContext.h"

#include <cstddef>
#include <memory>
#include <new>

namespace plimsworth {

const ObjectValue ManagedObject::nil;

namespace {

// objects() returns a reference, so it needs an empty list that outlives the call.
const std::vector<ManagedObject*> noObjects;

using Members = std::vector<ManagedObject*>;

// Rounds up to the next multiple of the alignment: 20 with alignment 8 gives 27 / 8 * 8 = 24, and
// 24 stays 24.
constexpr std::size_t roundedUp(std::size_t size, std::size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

// Where the values and the sets lie in an object's block, and the block's size.
struct BlockLayout {
    std::size_t values;
    std::size_t sets;
    std::size_t size;

    explicit BlockLayout(const EntityDescription& entity)
        : values(roundedUp(entity.objectSize, alignof(ObjectValue)))
        , sets(roundedUp(values + static_cast<std::size_t>(entity.valueCount) * sizeof(ObjectValue), alignof(Members)))
        , size(sets + static_cast<std::size_t>(entity.toManyCount) * sizeof(Members))
    {
    }
};

} // namespace

std::unique_ptr<ManagedObject> ManagedObject::make(const EntityDescription& entity)
{
    const BlockLayout layout(entity);
    std::byte* block = static_cast<std::byte*>(::operator new(layout.size));
    auto* values = reinterpret_cast<ObjectValue*>(block + layout.values);
    auto* sets = reinterpret_cast<Members*>(block + layout.sets);
    // The values and sets are alive before the constructor runs, but the object's pointers to them
    // are set only afterwards, so a constructor must not use its properties.
    std::uninitialized_value_construct_n(values, entity.valueCount);
    std::uninitialized_value_construct_n(sets, entity.toManyCount);
    ManagedObject* object = nullptr;
    try {
        object = entity.construct(block);
    } catch (...) {
        // No finished object exists here whose destructor could clean up, so the sets, the values
        // and the block are released by hand.
        std::destroy_n(sets, entity.toManyCount);
        std::destroy_n(values, entity.valueCount);
        ::operator delete(block);
        throw;
    }
    object->m_entity = &entity;
    object->m_values = values;
    object->m_sets = sets;
    return std::unique_ptr<ManagedObject>(object);
}

ManagedObject::~ManagedObject()
{
    // Without an entity the pointers were never set and there is nothing to destroy. As the base
    // destructor runs last, destructors of derived classes still find the values intact.
    if (m_entity != nullptr) {
        std::destroy_n(m_sets, m_entity->toManyCount);
        std::destroy_n(m_values, m_entity->valueCount);
    }
}

ManagedObject* ManagedObject::object(int property) const
{
    if (ManagedObject* const* target = std::get_if<ManagedObject*>(&value(property))) {
        return *target;
    }
    return nullptr;
}

const std::vector<ManagedObject*>& ManagedObject::objects(int property) const
{
    const int slot = m_entity->properties[property].setSlot;
    // A property without a set slot reads as an empty list. Otherwise the caller gets the object's
    // own set and not a copy, so it can change under a loop that edits links.
    return slot >= 0 ? m_sets[slot] : noObjects;
}

void ManagedObject::setValue(int property, ObjectValue value)
{
    m_context->setAttribute(*this, property, std::move(value));
}

void ManagedObject::setObject(int property, ManagedObject* target)
{
    // A null target is passed on to the context here, whereas addObject() and removeObject()
    // ignore one.
    m_context->link(*this, property, target);
}

void ManagedObject::addObject(int property, ManagedObject* target)
{
    if (target != nullptr) {
        m_context->addLink(*this, property, *target);
    }
}

void ManagedObject::removeObject(int property, ManagedObject* target)
{
    if (target != nullptr) {
        m_context->removeLink(*this, property, *target);
    }
}

std::optional<QString> ManagedObject::stringValue(int property) const
{
    // A value of another type reads as absent and is not converted; an empty text is still a
    // present value. The date and UUID readers work alike.
    if (const QString* text = std::get_if<QString>(&value(property))) {
        return *text;
    }
    return std::nullopt;
}

std::optional<QDateTime> ManagedObject::dateValue(int property) const
{
    if (const QDateTime* date = std::get_if<QDateTime>(&value(property))) {
        return *date;
    }
    return std::nullopt;
}

std::optional<QUuid> ManagedObject::uuidValue(int property) const
{
    if (const QUuid* uuid = std::get_if<QUuid>(&value(property))) {
        return *uuid;
    }
    return std::nullopt;
}

void ManagedObject::setOptional(int property, const std::optional<QString>& value)
{
    // Only an absent optional becomes the default value; an empty string is stored as a string.
    setValue(property, value ? ObjectValue(*value) : ObjectValue());
}

void ManagedObject::setOptional(int property, const std::optional<QDateTime>& value)
{
    setValue(property, value ? ObjectValue(*value) : ObjectValue());
}

void ManagedObject::setOptional(int property, const std::optional<QUuid>& value)
{
    setValue(property, value ? ObjectValue(*value) : ObjectValue());
}

void ManagedObject::faultIn() const
{
    // Const so that reading code can call it, although the context fills in the object; one
    // without a context is left as it is.
    if (m_context != nullptr) {
        m_context->faultIn(const_cast<ManagedObject&>(*this));
    }
}

std::shared_ptr<void> ManagedObject::contextOwner() const
{
    // Shares ownership of the context without exposing its type. The context must itself be held
    // by a shared_ptr, or shared_from_this() throws.
    return m_context->shared_from_this();
}

} // namespace plimsworth
