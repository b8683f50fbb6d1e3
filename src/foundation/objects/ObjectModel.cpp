/*
 * Describes a store's entities and turns the names that link them into indices. The static
 * builders make properties whose relationships still hold plain names. The ObjectModel constructor
 * then works in two passes: it first numbers entities and slots, then resolves relationships and
 * chooses how each is stored. It throws on a mismatch, so a finished model has passed these
 * checks. Lookups by name are linear scans.
 */
#include "foundation/objects/ObjectModel.h"

#include <stdexcept>

namespace plimsworth {

PropertyDescription PropertyDescription::attribute(QString name, AttributeType type)
{
    PropertyDescription property;
    property.name = std::move(name);
    property.kind = Kind::attribute;
    property.attributeType = type;
    return property;
}

// The destination and inverse stay names here and their indices stay -1 until an ObjectModel
// resolves them, so entities can refer to one another whatever their order.
PropertyDescription PropertyDescription::toOne(QString name, QString destination, QString inverse, DeleteRule rule)
{
    PropertyDescription property;
    property.name = std::move(name);
    property.kind = Kind::toOne;
    property.destinationEntity = std::move(destination);
    property.inverseName = std::move(inverse);
    property.deleteRule = rule;
    return property;
}

PropertyDescription PropertyDescription::toMany(QString name, QString destination, QString inverse, DeleteRule rule)
{
    PropertyDescription property = toOne(std::move(name), std::move(destination), std::move(inverse), rule);
    property.kind = Kind::toMany;
    return property;
}

// The result is a position in `properties`, not a `valueSlot` or `setSlot`; those count to-many
// relationships apart from the other properties.
int EntityDescription::propertyIndex(QStringView name) const
{
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

[[noreturn]] void fail(const QString& message)
{
    // Throwing from within the constructor means that a half-resolved model never reaches a
    // caller.
    throw std::logic_error(message.toStdString());
}

// Which side of a one-to-one pair keeps the column: the dependent side (the one whose inverse
// cascades onto it), else the entity whose name sorts last, else the relationship name that does.
bool keepsOneToOneColumn(const EntityDescription& entity, const PropertyDescription& property,
    const EntityDescription& destination, const PropertyDescription& inverse)
{
    // Only two delete rules exist, so when they differ exactly one side cascades. If Note.body
    // cascades and Text.note nullifies, Text.note sees a cascading inverse and keeps the column,
    // while Note.body sees a nullifying one and does not.
    if (inverse.deleteRule != property.deleteRule) {
        return inverse.deleteRule == DeleteRule::cascade;
    }
    // The call for the other side swaps the arguments, so a strict comparison of different names
    // gives the two sides opposite answers.
    if (entity.name != destination.name) {
        return entity.name > destination.name;
    }
    return property.name > inverse.name;
}

} // namespace

ObjectModel::ObjectModel(QString name, int version, std::vector<EntityDescription> entities)
    : m_name(std::move(name))
    , m_version(version)
    , m_entities(std::move(entities))
{
    if (m_entities.size() > 64) {
        fail(QStringLiteral("a model holds at most 64 entities"));
    }
    // This pass must finish first, because the next one reads the `index` of entities that may
    // come later in the list. Properties declared as attribute, to-many, to-one get valueSlot 0,
    // setSlot 0 and valueSlot 1.
    for (std::size_t e = 0; e < m_entities.size(); ++e) {
        EntityDescription& described = m_entities[e];
        described.index = static_cast<int>(e);
        described.toManyCount = 0;
        described.valueCount = 0;
        if (described.properties.size() > 64) {
            fail(QStringLiteral("entity %1 has more than 64 properties").arg(described.name));
        }
        for (PropertyDescription& property : described.properties) {
            if (property.isToMany()) {
                property.setSlot = described.toManyCount++;
            } else {
                property.valueSlot = described.valueCount++;
            }
        }
    }
    for (EntityDescription& described : m_entities) {
        for (PropertyDescription& property : described.properties) {
            if (!property.isRelationship()) {
                continue;
            }
            // The pointer leads into m_entities, which is not resized here, so it stays valid
            // while the properties are filled in.
            const EntityDescription* destination = entity(property.destinationEntity);
            if (destination == nullptr) {
                fail(QStringLiteral("%1.%2 points to an unknown entity").arg(described.name, property.name));
            }
            const int inverse = destination->propertyIndex(property.inverseName);
            // The inverse must be a relationship that names both this property and this entity.
            // The test for a negative index comes first because the others use it as a subscript.
            if (inverse < 0 || !destination->properties[inverse].isRelationship()
                || destination->properties[inverse].inverseName != property.name
                || destination->properties[inverse].destinationEntity != described.name) {
                fail(QStringLiteral("%1.%2 has no matching inverse").arg(described.name, property.name));
            }
            property.destination = destination->index;
            property.inverse = inverse;
            const PropertyDescription& other = destination->properties[inverse];
            if (property.isToMany() && other.isToMany()) {
                property.storage = PropertyDescription::Storage::joinTable;
                // Both sides must arrive at the same table name. For Note.tags and Tag.notes,
                // "Note" sorts before "Tag", so Note owns the table and both sides compute
                // "Note_tags".
                const bool owns = described.name != destination->name ? described.name < destination->name
                                                                      : property.name < other.name;
                property.ownsJoinTable = owns;
                property.joinTable = owns ? described.name + QLatin1Char('_') + property.name
                                          : destination->name + QLatin1Char('_') + other.name;
            } else if (property.isToMany()) {
                // In a one-to-many pair the column belongs to the to-one side, which has a single
                // target to record.
                property.storage = PropertyDescription::Storage::inverseColumn;
            } else if (other.isToMany()) {
                property.storage = PropertyDescription::Storage::column;
            } else {
                property.storage = keepsOneToOneColumn(described, property, *destination, other)
                    ? PropertyDescription::Storage::column
                    : PropertyDescription::Storage::inverseColumn;
            }
        }
    }
}

const EntityDescription* ObjectModel::entity(QStringView name) const
{
    for (const EntityDescription& described : m_entities) {
        if (described.name == name) {
            return &described;
        }
    }
    return nullptr;
}

} // namespace plimsworth
