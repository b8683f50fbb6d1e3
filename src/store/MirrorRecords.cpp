/*
 * Turns objects into JSON record content, hashes and keys, and finds objects by id. The
 * constructor sorts each entity's properties once into index lists, and the later methods walk
 * those lists instead of asking the model again. A hash made from an object and one made from a
 * record's JSON cover the same two members, so they can be compared. The id index borrows these
 * lists and fetches an entity's objects on first use; after that it learns of new and deleted
 * objects just through insert() and remove().
 */
#include "store/MirrorRecords.h"

#include "foundation/json/Json.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorScan.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace brindlet {

using mirror::idText;
using plimsworth::AttributeType;
using plimsworth::ManagedObject;
using plimsworth::ObjectValue;
using plimsworth::PropertyDescription;

namespace {

// The type tests are exact, so a bool stays a JSON bool and a qint64 an integer. A date becomes
// milliseconds since 1970 (one second past it gives 1000), an id its upper-case text. An invalid
// date gives null, the same as a nil value.
QJsonValue jsonOf(const ObjectValue& value)
{
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QString>) {
                return QJsonValue(v);
            } else if constexpr (std::is_same_v<T, qint64>) {
                return QJsonValue(v);
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                return v.isValid() ? QJsonValue(v.toMSecsSinceEpoch()) : QJsonValue();
            } else if constexpr (std::is_same_v<T, QUuid>) {
                return QJsonValue(idText(v));
            } else {
                return QJsonValue(); // nil (links are references, not fields)
            }
        },
        value);
}

} // namespace

// Keeps pointers into the model's entity list, so the model must outlive this object and its list
// must not be rebuilt.
MirrorRecords::MirrorRecords(plimsworth::ManagedObjectContext& context)
    : m_context(context)
{
    for (const plimsworth::EntityDescription& description : m_context.model().entities()) {
        Entity entity;
        entity.description = &description;
        for (std::size_t p = 0; p < description.properties.size(); ++p) {
            const PropertyDescription& property = description.properties[p];
            if (!property.isRelationship()) {
                // Name and type must both match: an "id" of another type is an ordinary field, and
                // its entity has no id. The real id stays out of `fields` and so out of the
                // content hash.
                if (property.name == QLatin1String("id") && property.attributeType == AttributeType::uuid) {
                    entity.idProperty = int(p);
                } else {
                    entity.fields.push_back(int(p));
                }
                continue;
            }
            // A join table is listed from the side that owns it, so changing such a link alters
            // the content of records on one side, not of both.
            if (property.storage == PropertyDescription::Storage::column
                || (property.storage == PropertyDescription::Storage::joinTable && property.ownsJoinTable)) {
                entity.references.push_back(int(p));
            }
            // The cascade rule sits on the owner's side of the relationship, so the inverse is
            // looked up in the destination entity. Both indexes are checked first, as a
            // relationship may lack either.
            if (!property.isToMany() && property.destination >= 0 && property.inverse >= 0) {
                const PropertyDescription& inverse = m_context.model()
                                                         .entities()[std::size_t(property.destination)]
                                                         .properties[std::size_t(property.inverse)];
                if (inverse.deleteRule == plimsworth::DeleteRule::cascade) {
                    entity.owners.push_back(int(p));
                }
            }
        }
        m_entities.push_back(std::move(entity));
    }
}

int MirrorRecords::indexOf(QStringView name) const
{
    const auto entity = std::find_if(
        m_entities.begin(), m_entities.end(), [&](const Entity& e) { return e.description->name == name; });
    return entity == m_entities.end() ? -1 : int(entity - m_entities.begin());
}

QStringList MirrorRecords::entityNames() const
{
    QStringList names;
    for (const Entity& entity : m_entities) {
        names << entity.description->name;
    }
    return names;
}

// Hashes `fields` and `references` alone: the id, the time and the device don't count. The shape
// must stay the same as in contentHash(), or an unchanged object would look different from its own
// record. Either output pointer may be null.
QByteArray MirrorRecords::recordHash(
    const ManagedObject& object, QJsonObject* fieldsOut, QJsonObject* referencesOut) const
{
    const Entity& entity = m_entities[object.entity().index];
    QJsonObject fields;
    for (int p : entity.fields) {
        fields.insert(entity.description->properties[p].name, jsonOf(object.value(p)));
    }
    QJsonObject references;
    for (int p : entity.references) {
        const PropertyDescription& property = entity.description->properties[p];
        const int targetId = m_entities[property.destination].idProperty;
        auto idOf = [targetId](const ManagedObject* target) -> QJsonValue {
            // No target, a target entity without an id attribute and an unset id all give null. A
            // to-one reference writes that null; a to-many list leaves the target out.
            if (target == nullptr || targetId < 0) {
                return QJsonValue();
            }
            const ObjectValue& value = target->value(targetId);
            return std::holds_alternative<QUuid>(value) ? QJsonValue(idText(std::get<QUuid>(value))) : QJsonValue();
        };
        if (property.isToMany()) {
            QStringList ids;
            for (const ManagedObject* target : object.objects(p)) {
                if (const QJsonValue id = idOf(target); id.isString()) {
                    ids << id.toString();
                }
            }
            // The order of a to-many relationship carries no meaning here: targets B, A and A, B
            // must give the same list and so the same hash.
            ids.sort();
            references.insert(property.name, QJsonArray::fromStringList(ids));
        } else {
            references.insert(property.name, idOf(object.object(p)));
        }
    }
    QJsonObject content { { QStringLiteral("fields"), fields }, { QStringLiteral("references"), references } };
    const QByteArray hash = QCryptographicHash::hash(plimsworth::Json::encode(content), QCryptographicHash::Md5);
    if (fieldsOut != nullptr) {
        *fieldsOut = std::move(fields);
    }
    if (referencesOut != nullptr) {
        *referencesOut = std::move(references);
    }
    return hash;
}

// Takes just the two content members, so two records that differ in time or device alone hash the
// same.
QByteArray MirrorRecords::contentHash(const QJsonObject& record)
{
    const QJsonObject content { { QStringLiteral("fields"), record.value(QStringLiteral("fields")) },
        { QStringLiteral("references"), record.value(QStringLiteral("references")) } };
    return QCryptographicHash::hash(plimsworth::Json::encode(content), QCryptographicHash::Md5);
}

// The scan builds the same "<Entity>/<ID>" text from folder and file names, which lets a file be
// matched with its object. Pruning splits it again at the first slash.
QString MirrorRecords::keyOf(const ManagedObject& object) const
{
    const Entity& entity = m_entities[std::size_t(object.entity().index)];
    const auto* id = entity.idProperty >= 0 ? std::get_if<QUuid>(&object.value(entity.idProperty)) : nullptr;
    return id != nullptr ? entity.description->name + QLatin1Char('/') + idText(*id) : QString();
}

QUuid MirrorRecords::idOf(const ManagedObject* object) const
{
    if (object == nullptr) {
        return {};
    }
    const int idProperty = m_entities[std::size_t(object->entity().index)].idProperty;
    const auto* id = idProperty >= 0 ? std::get_if<QUuid>(&object->value(idProperty)) : nullptr;
    return id != nullptr ? *id : QUuid();
}

// Owners are tried in the order of the entity's properties, and the first one set is returned.
ManagedObject* MirrorRecords::ownerOf(const ManagedObject& object) const
{
    for (int p : m_entities[std::size_t(object.entity().index)].owners) {
        if (ManagedObject* owner = object.object(p)) {
            return owner;
        }
    }
    return nullptr;
}

// ---- Objects by id ----

MirrorObjectIndex::MirrorObjectIndex(const MirrorRecords& records)
    : m_records(records)
    , m_tables(records.entities().size())
{
}

ManagedObject* MirrorObjectIndex::find(int entity, const QUuid& id)
{
    Table& table = tableOf(entity);
    // The first 32 look-ups scan the list; the 33rd builds the hash, and from then on the counter
    // stands still.
    if (!table.hashed && ++table.lookups > linearLookups) {
        hash(entity, table);
    }
    if (table.hashed) {
        return table.byId.value(id);
    }
    const int idProperty = m_records.entity(std::size_t(entity)).idProperty;
    for (ManagedObject* object : table.objects) {
        const auto* objectId = std::get_if<QUuid>(&object->value(idProperty));
        if (objectId != nullptr && *objectId == id) {
            return object;
        }
    }
    return nullptr;
}

// The list is always extended, since a later hash() is built from it; `byId` is filled here just
// when it is already in use.
void MirrorObjectIndex::insert(int entity, const QUuid& id, ManagedObject* object)
{
    Table& table = tableOf(entity);
    table.objects.push_back(object);
    if (table.hashed) {
        table.byId.insert(id, object);
    }
}

// find() counts as a look-up and may build the hash on the way, so the id is taken out of `byId`
// after it. Erasing drops every entry of the pointer, even if the list held it twice.
void MirrorObjectIndex::remove(int entity, const QUuid& id)
{
    Table& table = tableOf(entity);
    if (ManagedObject* object = find(entity, id)) {
        table.objects.erase(std::remove(table.objects.begin(), table.objects.end(), object), table.objects.end());
    }
    table.byId.remove(id);
}

// Fetches once per entity; objects created later must come in through insert(). An entity without
// an id attribute is never fetched. The reference stays good because `m_tables` gets its full size
// in the constructor.
MirrorObjectIndex::Table& MirrorObjectIndex::tableOf(int entity)
{
    Table& table = m_tables[std::size_t(entity)];
    const MirrorRecords::Entity& description = m_records.entity(std::size_t(entity));
    if (!table.fetched && description.idProperty >= 0) {
        table.fetched = true;
        m_records.context().fetchObjects(plimsworth::FetchRequestBase(description.description->name), table.objects);
    }
    return table;
}

// Objects without an id are left out of `byId`, though they stay in the list.
void MirrorObjectIndex::hash(int entity, Table& table)
{
    const int idProperty = m_records.entity(std::size_t(entity)).idProperty;
    table.byId.reserve(qsizetype(table.objects.size()));
    for (ManagedObject* object : table.objects) {
        if (const auto* id = std::get_if<QUuid>(&object->value(idProperty))) {
            table.byId.insert(*id, object);
        }
    }
    table.hashed = true;
}

} // namespace brindlet
