/*
 * Describes the stored body text of a snippet and its link back to the owner, and tells body edits
 * from other changes by the set of entities they touched.
 */
#include "store/SnippetDetail.h"

#include "store/Snippet.h"

namespace brindlet {

using plimsworth::AttributeType;
using plimsworth::DeleteRule;
using plimsworth::EntityDescription;
using P = plimsworth::PropertyDescription;

EntityDescription SnippetDetail::entity()
{
    // Lists show titles only: a body is read from the store when it is first used.
    P text = P::attribute(QStringLiteral("text"), AttributeType::string);
    text.loadsOnDemand = true;
    return EntityDescription::of<SnippetDetail>(entityName,
        { P::attribute(QStringLiteral("id"), AttributeType::uuid), std::move(text),
            P::toOne(QStringLiteral("snippet"), QStringLiteral("Snippet"), QStringLiteral("detail")) });
}

bool SnippetDetail::onlyBodiesChanged(
    const plimsworth::ObjectChanges& changes, const plimsworth::ManagedObjectContext& context)
{
    // Each entity has one bit, at its index. With index 2 the mask must be exactly 4: 6 means
    // another entity changed too, 0 that none did, and both give false.
    const EntityDescription* detail = context.model().entity(entityName);
    return detail != nullptr && changes.entities == (quint64(1) << detail->index);
}

ObjectRef<Snippet> SnippetDetail::snippet() const
{
    return toOne<Snippet>(snippetKey);
}
void SnippetDetail::setSnippet(const ObjectRef<Snippet>& snippet)
{
    setObject(snippetKey, snippet.get());
}

} // namespace brindlet
