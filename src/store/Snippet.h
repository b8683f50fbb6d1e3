#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObject.h"

namespace brindlet {

using plimsworth::ObjectRef;
class Folder;
class SnippetDetail;
class Tag;

// A snippet or, when `parent` is set, a fragment of one. Top-level snippets (no parent) are what
// the lists show; a snippet's fragments are its children, each with its own detail (body).
// Every attribute may be absent. Nothing here saves: Database::save() writes.
class Snippet final : public plimsworth::ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Snippet");
    static plimsworth::EntityDescription entity();
    // All snippets, without predicate or order.
    static plimsworth::FetchRequest<Snippet> fetchRequest() { return {}; }

    std::optional<QDateTime> createdAt() const { return dateValue(createdAtKey); }
    void setCreatedAt(const std::optional<QDateTime>& value) { setOptional(createdAtKey, value); }
    std::optional<QUuid> id() const { return uuidValue(idKey); }
    void setId(const std::optional<QUuid>& value) { setOptional(idKey, value); }
    // The raw value of an editor language.
    std::optional<QString> language() const { return stringValue(languageKey); }
    void setLanguage(const std::optional<QString>& value) { setOptional(languageKey, value); }
    std::optional<QString> note() const { return stringValue(noteKey); }
    void setNote(const std::optional<QString>& value) { setOptional(noteKey, value); }
    std::optional<QString> title() const { return stringValue(titleKey); }
    void setTitle(const std::optional<QString>& value) { setOptional(titleKey, value); }
    // Stored, but nothing sets or reads it.
    std::optional<QDateTime> updatedAt() const { return dateValue(updatedAtKey); }
    void setUpdatedAt(const std::optional<QDateTime>& value) { setOptional(updatedAtKey, value); }

    ObjectRef<SnippetDetail> detail() const;
    void setDetail(const ObjectRef<SnippetDetail>& detail);
    ObjectRef<Folder> folder() const;
    void setFolder(const ObjectRef<Folder>& folder);
    ObjectRef<Snippet> parent() const;
    void setParent(const ObjectRef<Snippet>& parent);
    QList<ObjectRef<Snippet>> fragments() const;
    void addFragmentsObject(const ObjectRef<Snippet>& fragment);
    void removeFragmentsObject(const ObjectRef<Snippet>& fragment);
    QList<ObjectRef<Tag>> tags() const;
    void addTagsObject(const ObjectRef<Tag>& tag);
    void removeTagsObject(const ObjectRef<Tag>& tag);

    // `title` when present and not empty, else "Untitled".
    QString displayTitle() const;
    // True when a's display title sorts after b's (by Unicode scalars after canonical
    // composition, case-sensitive, no locale): the order of a snippet's fragments.
    static bool titleDescending(const Snippet& a, const Snippet& b);

private:
    enum Key : int {
        createdAtKey,
        idKey,
        languageKey,
        noteKey,
        titleKey,
        updatedAtKey,
        detailKey,
        folderKey,
        fragmentsKey,
        parentKey,
        tagsKey,
    };
};

} // namespace brindlet
