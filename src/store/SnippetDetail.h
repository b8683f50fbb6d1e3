#pragma once

#include "foundation/objects/FetchRequest.h"
#include "foundation/objects/ManagedObject.h"
#include "foundation/objects/ManagedObjectContext.h"

namespace brindlet {

using plimsworth::ObjectRef;
class Snippet;

// The body text of one snippet or fragment.
class SnippetDetail final : public plimsworth::ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("SnippetDetail");
    static plimsworth::EntityDescription entity();
    static plimsworth::FetchRequest<SnippetDetail> fetchRequest() { return {}; }

    std::optional<QUuid> id() const { return uuidValue(idKey); }
    void setId(const std::optional<QUuid>& value) { setOptional(idKey, value); }
    std::optional<QString> text() const { return stringValue(textKey); }
    void setText(const std::optional<QString>& value) { setOptional(textKey, value); }

    // Whether `changes` of `context` touched bodies and nothing else: what typing into an
    // editor does. Views that show no body text skip such changes.
    static bool onlyBodiesChanged(
        const plimsworth::ObjectChanges& changes, const plimsworth::ManagedObjectContext& context);

    ObjectRef<Snippet> snippet() const;
    void setSnippet(const ObjectRef<Snippet>& snippet);

private:
    enum Key : int { idKey, textKey, snippetKey };
};

} // namespace brindlet
