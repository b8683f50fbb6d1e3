#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <vector>

namespace plimsworth {
struct EntityDescription;
class ManagedObject;
class ManagedObjectContext;
} // namespace plimsworth

namespace brindlet {

// How the mirror writes the objects of a library as records: per entity, its id attribute, its
// fields and the references this side of each relationship keeps (the other side's are implied by
// them). Made once from the context's model; read by every part of the mirror.
class MirrorRecords {
public:
    struct Entity {
        const plimsworth::EntityDescription* description = nullptr;
        int idProperty = -1;
        std::vector<int> fields;
        std::vector<int> references;
        // To-one relationships to an owner whose deletion takes this object along (a snippet's
        // body, a fragment): the object is a part of that owner.
        std::vector<int> owners;
    };

    explicit MirrorRecords(plimsworth::ManagedObjectContext& context);

    plimsworth::ManagedObjectContext& context() const { return m_context; }
    // In the order of the context's model (an entity's index there is its index here).
    const std::vector<Entity>& entities() const { return m_entities; }
    const Entity& entity(std::size_t index) const { return m_entities[index]; }
    // The index of the entity called `name`, or -1.
    int indexOf(QStringView name) const;
    QStringList entityNames() const;

    // The hash of the object's record content (its fields and references), and that content.
    QByteArray recordHash(const plimsworth::ManagedObject& object, QJsonObject* fields, QJsonObject* references) const;
    // The hash of a record's content as recordHash() makes it of an object.
    static QByteArray contentHash(const QJsonObject& record);

    // "<Entity>/<ID>" of the object; empty without an id.
    QString keyOf(const plimsworth::ManagedObject& object) const;
    // The object's id; null for none (or no object).
    QUuid idOf(const plimsworth::ManagedObject* object) const;
    // The owner this object is a part of, or nullptr.
    plimsworth::ManagedObject* ownerOf(const plimsworth::ManagedObject& object) const;

private:
    plimsworth::ManagedObjectContext& m_context;
    std::vector<Entity> m_entities;
};

// Objects by id per entity. A table is fetched when first needed; a few look-ups scan it, more
// build a hash of it (an incoming change or two never pays for hashing the whole library).
class MirrorObjectIndex {
public:
    explicit MirrorObjectIndex(const MirrorRecords& records);

    plimsworth::ManagedObject* find(int entity, const QUuid& id);
    void insert(int entity, const QUuid& id, plimsworth::ManagedObject* object);
    void remove(int entity, const QUuid& id);

private:
    static constexpr int linearLookups = 32;
    struct Table {
        bool fetched = false;
        bool hashed = false;
        int lookups = 0;
        std::vector<plimsworth::ManagedObject*> objects;
        QHash<QUuid, plimsworth::ManagedObject*> byId;
    };
    Table& tableOf(int entity);
    void hash(int entity, Table& table);

    const MirrorRecords& m_records;
    std::vector<Table> m_tables;
};

} // namespace brindlet
