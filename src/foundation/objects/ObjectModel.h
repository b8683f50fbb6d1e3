#pragma once

#include <QString>

#include <cstddef>
#include <new>
#include <vector>

namespace plimsworth {

class ManagedObject;

enum class AttributeType { string, date, uuid, integer, decimal, boolean };

// What deleting an object does to the objects at the other end of one of its relationships.
enum class DeleteRule {
    nullify, // the other objects stay and forget the deleted one
    cascade, // the other objects are deleted too
};

// One attribute or relationship of an entity.
struct PropertyDescription {
    enum class Kind { attribute, toOne, toMany };

    QString name;
    Kind kind = Kind::attribute;
    AttributeType attributeType = AttributeType::string; // attributes only
    QString destinationEntity; // relationships only
    QString inverseName; // relationships only: every relationship has an inverse
    DeleteRule deleteRule = DeleteRule::nullify;

    // Filled in by ObjectModel.
    int destination = -1; // entity index
    int inverse = -1; // property index in the destination entity
    int setSlot = -1; // to-many only: index among the entity's to-many relationships
    int valueSlot = -1; // attributes and to-one relationships: index among the entity's values
    // How the store keeps a relationship: a column on this entity's table, nothing on this side
    // (the inverse holds the column), or a join table (many-to-many; one side owns it).
    enum class Storage { none, column, inverseColumn, joinTable } storage = Storage::none;
    QString joinTable; // many-to-many only
    bool ownsJoinTable = false; // many-to-many only: this side's objects fill the "source" column
    // Attributes only: the store leaves the value out when it loads its objects and reads it at
    // its first use (large texts that lists never show).
    bool loadsOnDemand = false;

    bool isRelationship() const { return kind != Kind::attribute; }
    bool isToMany() const { return kind == Kind::toMany; }

    static PropertyDescription attribute(QString name, AttributeType type);
    static PropertyDescription toOne(
        QString name, QString destination, QString inverse, DeleteRule rule = DeleteRule::nullify);
    static PropertyDescription toMany(
        QString name, QString destination, QString inverse, DeleteRule rule = DeleteRule::nullify);
};

// One entity: its name, its properties in a fixed order (objects address them by index) and how
// to make an object of its class.
struct EntityDescription {
    QString name;
    std::vector<PropertyDescription> properties;
    // Constructs an object of the entity's class at `place`, which holds `objectSize` bytes.
    ManagedObject* (*construct)(void* place) = nullptr;
    std::size_t objectSize = 0;

    int index = -1; // filled in by ObjectModel
    int toManyCount = 0; // filled in by ObjectModel
    int valueCount = 0; // filled in by ObjectModel: attributes and to-one relationships

    // The index of the property called `name`, or -1.
    int propertyIndex(QStringView name) const;

    template <class T> static EntityDescription of(QString name, std::vector<PropertyDescription> properties)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return { std::move(name), std::move(properties), [](void* place) -> ManagedObject* { return ::new (place) T; },
            sizeof(T) };
    }
};

// The entities of one store, resolved and checked: every destination exists and every inverse
// names a relationship that points back. A model is immutable once made.
class ObjectModel {
public:
    // Throws std::logic_error when the entities do not fit together (a programming error).
    ObjectModel(QString name, int version, std::vector<EntityDescription> entities);

    const QString& name() const { return m_name; }
    // Schema version of the store files written with this model.
    int version() const { return m_version; }
    const std::vector<EntityDescription>& entities() const { return m_entities; }
    // The entity called `name`, or nullptr.
    const EntityDescription* entity(QStringView name) const;

private:
    QString m_name;
    int m_version;
    std::vector<EntityDescription> m_entities;
};

} // namespace plimsworth
