/*
 * Describes the Tag entity to the object model and forwards its snippet relationship to the
 * generic to-many calls of ManagedObject.
 */
#include "store/Tag.h"

#include "store/Snippet.h"

namespace brindlet {

using plimsworth::AttributeType;
using plimsworth::DeleteRule;
using plimsworth::EntityDescription;
using P = plimsworth::PropertyDescription;

EntityDescription Tag::entity()
{
    // The order must match the Key enum in Tag.h, whose values are positions in this list: "color"
    // is 0, "snippets" is 4. The last argument of toMany names the opposite relationship on
    // Snippet.
    return EntityDescription::of<Tag>(entityName,
        { P::attribute(QStringLiteral("color"), AttributeType::string),
            P::attribute(QStringLiteral("createdAt"), AttributeType::date),
            P::attribute(QStringLiteral("id"), AttributeType::uuid),
            P::attribute(QStringLiteral("name"), AttributeType::string),
            P::toMany(QStringLiteral("snippets"), QStringLiteral("Snippet"), QStringLiteral("tags")) });
}

QList<ObjectRef<Snippet>> Tag::snippets() const
{
    return toMany<Snippet>(snippetsKey);
}
void Tag::addSnippetsObject(const ObjectRef<Snippet>& snippet)
{
    addObject(snippetsKey, snippet.get());
}
void Tag::removeSnippetsObject(const ObjectRef<Snippet>& snippet)
{
    removeObject(snippetsKey, snippet.get());
}

} // namespace brindlet
