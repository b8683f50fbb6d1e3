/*
 * Declares the stored shape of a snippet and reads and writes its links to other objects. Each
 * relationship accessor passes a Key from the header to the typed helpers of the base class, so
 * this code holds no state of its own. Titles are turned into display text here too, and the
 * ordering of fragments is built on that text.
 */
#include "store/Snippet.h"

#include "store/Folder.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"

#include "foundation/objects/ObjectValue.h"

namespace brindlet {

using plimsworth::AttributeType;
using plimsworth::DeleteRule;
using plimsworth::EntityDescription;
using P = plimsworth::PropertyDescription;

// The properties stand in the same order as the Key enum in the header, and no key is passed here,
// so a property added or moved in one list must be in the other as well. Fragments are snippets
// themselves, so the cascade repeats at every level of nesting.
EntityDescription Snippet::entity()
{
    // Deleting a snippet deletes its body and its fragments; its folder and tags stay.
    return EntityDescription::of<Snippet>(entityName,
        { P::attribute(QStringLiteral("createdAt"), AttributeType::date),
            P::attribute(QStringLiteral("id"), AttributeType::uuid),
            P::attribute(QStringLiteral("language"), AttributeType::string),
            P::attribute(QStringLiteral("note"), AttributeType::string),
            P::attribute(QStringLiteral("title"), AttributeType::string),
            P::attribute(QStringLiteral("updatedAt"), AttributeType::date),
            P::toOne(QStringLiteral("detail"), QStringLiteral("SnippetDetail"), QStringLiteral("snippet"),
                DeleteRule::cascade),
            P::toOne(QStringLiteral("folder"), QStringLiteral("Folder"), QStringLiteral("snippets")),
            P::toMany(
                QStringLiteral("fragments"), QStringLiteral("Snippet"), QStringLiteral("parent"), DeleteRule::cascade),
            P::toOne(QStringLiteral("parent"), QStringLiteral("Snippet"), QStringLiteral("fragments")),
            P::toMany(QStringLiteral("tags"), QStringLiteral("Tag"), QStringLiteral("snippets")) });
}

ObjectRef<SnippetDetail> Snippet::detail() const
{
    return toOne<SnippetDetail>(detailKey);
}
void Snippet::setDetail(const ObjectRef<SnippetDetail>& detail)
{
    setObject(detailKey, detail.get());
}
ObjectRef<Folder> Snippet::folder() const
{
    return toOne<Folder>(folderKey);
}
void Snippet::setFolder(const ObjectRef<Folder>& folder)
{
    setObject(folderKey, folder.get());
}
ObjectRef<Snippet> Snippet::parent() const
{
    return toOne<Snippet>(parentKey);
}
void Snippet::setParent(const ObjectRef<Snippet>& parent)
{
    setObject(parentKey, parent.get());
}
QList<ObjectRef<Snippet>> Snippet::fragments() const
{
    return toMany<Snippet>(fragmentsKey);
}
void Snippet::addFragmentsObject(const ObjectRef<Snippet>& fragment)
{
    addObject(fragmentsKey, fragment.get());
}
void Snippet::removeFragmentsObject(const ObjectRef<Snippet>& fragment)
{
    removeObject(fragmentsKey, fragment.get());
}
QList<ObjectRef<Tag>> Snippet::tags() const
{
    return toMany<Tag>(tagsKey);
}
void Snippet::addTagsObject(const ObjectRef<Tag>& tag)
{
    addObject(tagsKey, tag.get());
}
void Snippet::removeTagsObject(const ObjectRef<Tag>& tag)
{
    removeObject(tagsKey, tag.get());
}

// A title of spaces only is not empty and is returned as it is. The fallback is not stored:
// title() stays absent or empty.
QString Snippet::displayTitle() const
{
    const std::optional<QString> text = title();
    return text && !text->isEmpty() ? *text : QStringLiteral("Untitled");
}

bool Snippet::titleDescending(const Snippet& a, const Snippet& b)
{
    const QString left = a.displayTitle();
    const QString right = b.displayTitle();
    // Identical titles need no normalization; false both ways is what a sort expects of equals.
    if (left == right) {
        return false;
    }
    // Composing first makes an accented letter equal to its base letter plus combining mark. "b"
    // comes before "a", and "a" (U+0061) before "Z" (U+005A).
    return plimsworth::compareByScalars(
               left.normalized(QString::NormalizationForm_C), right.normalized(QString::NormalizationForm_C))
        > 0;
}

} // namespace brindlet
