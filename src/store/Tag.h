/*
 * Gives typed access to a managed object whose values are kept by position in the base class, so
 * the class has no data members. Getters and setters pass a Key to the base, which reads or writes
 * that property. An attribute may be absent, hence the optionals.
 */
#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObject.h"

namespace brindlet {

using plimsworth::ObjectRef;
// Declared only, as the signatures below need no more; Tag.cpp includes the full type.
class Snippet;

// A coloured label that snippets carry (many-to-many).
class Tag final : public plimsworth::ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Tag");
    static plimsworth::EntityDescription entity();
    // Carries no sort order; TagLoader adds one.
    static plimsworth::FetchRequest<Tag> fetchRequest() { return {}; }

    // Hex text without "#", as the colour swatches write it.
    std::optional<QString> color() const { return stringValue(colorKey); }
    void setColor(const std::optional<QString>& value) { setOptional(colorKey, value); }
    std::optional<QDateTime> createdAt() const { return dateValue(createdAtKey); }
    void setCreatedAt(const std::optional<QDateTime>& value) { setOptional(createdAtKey, value); }
    std::optional<QUuid> id() const { return uuidValue(idKey); }
    void setId(const std::optional<QUuid>& value) { setOptional(idKey, value); }
    std::optional<QString> name() const { return stringValue(nameKey); }
    void setName(const std::optional<QString>& value) { setOptional(nameKey, value); }

    QList<ObjectRef<Snippet>> snippets() const;
    // The number of snippets() without building the list.
    qsizetype snippetCount() const { return static_cast<qsizetype>(objects(snippetsKey).size()); }
    void addSnippetsObject(const ObjectRef<Snippet>& snippet);
    void removeSnippetsObject(const ObjectRef<Snippet>& snippet);

private:
    // Positions in the property list of entity(), so a property added there needs its key at the
    // same place here.
    enum Key : int { colorKey, createdAtKey, idKey, nameKey, snippetsKey };
};

} // namespace brindlet
