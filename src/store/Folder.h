#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObject.h"

namespace brindlet {

using plimsworth::ObjectRef;
class Snippet;

// A folder of snippets; folders nest through `parent` / `subFolders` into a forest.
class Folder final : public plimsworth::ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Folder");
    static plimsworth::EntityDescription entity();
    static plimsworth::FetchRequest<Folder> fetchRequest() { return {}; }

    std::optional<QDateTime> createdAt() const { return dateValue(createdAtKey); }
    void setCreatedAt(const std::optional<QDateTime>& value) { setOptional(createdAtKey, value); }
    std::optional<QUuid> id() const { return uuidValue(idKey); }
    void setId(const std::optional<QUuid>& value) { setOptional(idKey, value); }
    // The raw value of the editor language given to snippets created in this folder.
    std::optional<QString> language() const { return stringValue(languageKey); }
    void setLanguage(const std::optional<QString>& value) { setOptional(languageKey, value); }
    std::optional<QString> name() const { return stringValue(nameKey); }
    void setName(const std::optional<QString>& value) { setOptional(nameKey, value); }

    ObjectRef<Folder> parent() const;
    void setParent(const ObjectRef<Folder>& parent);
    QList<ObjectRef<Snippet>> snippets() const;
    void addSnippetsObject(const ObjectRef<Snippet>& snippet);
    void removeSnippetsObject(const ObjectRef<Snippet>& snippet);
    QList<ObjectRef<Folder>> subFolders() const;
    void addSubFoldersObject(const ObjectRef<Folder>& folder);
    void removeSubFoldersObject(const ObjectRef<Folder>& folder);

    // The direct children in the order the relationship yields them; absent (not an empty list)
    // when there are none.
    std::optional<QList<ObjectRef<Folder>>> subFoldersArray() const;
    // True when `other` is this folder or one of its ancestors. Folders are the same when both
    // have the same `id`, or are the same object (two folders without `id` are different). A
    // cycle of parents (possible in merged data) ends the walk.
    bool isDescendant(const Folder& other) const;

private:
    enum Key : int { createdAtKey, idKey, languageKey, nameKey, parentKey, snippetsKey, subFoldersKey };
};

} // namespace brindlet
