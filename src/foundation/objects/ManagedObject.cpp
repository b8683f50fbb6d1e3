#include "foundation/objects/ManagedObject.h"

#include "foundation/objects/ManagedObjectContext.h"

namespace plimsworth {

namespace {
const std::vector<ManagedObject*> noObjects;
}

ManagedObject* ManagedObject::object(int property) const
{
    if (ManagedObject* const* target = std::get_if<ManagedObject*>(&m_values[property])) {
        return *target;
    }
    return nullptr;
}

const std::vector<ManagedObject*>& ManagedObject::objects(int property) const
{
    const int slot = m_entity->properties[property].setSlot;
    return slot >= 0 ? m_sets[slot] : noObjects;
}

void ManagedObject::setValue(int property, ObjectValue value)
{
    m_context->setAttribute(*this, property, std::move(value));
}

void ManagedObject::setObject(int property, ManagedObject* target)
{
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
    if (m_context != nullptr) {
        m_context->faultIn(const_cast<ManagedObject&>(*this));
    }
}

std::shared_ptr<void> ManagedObject::contextOwner() const
{
    return m_context->shared_from_this();
}

} // namespace plimsworth
