/*
 * Describes a folder's attributes and relationships to the object store and gives typed access to
 * them. The relationship accessors keep no data here: they pass a key to the ManagedObject base.
 * On top of them, subFoldersArray() serves walks down the tree and isDescendant() climbs it
 * through the parents.
 */
#include "store/Folder.h"

#include "store/Snippet.h"

#include <QSet>

namespace brindlet {

using plimsworth::AttributeType;
using plimsworth::DeleteRule;
using plimsworth::EntityDescription;
using P = plimsworth::PropertyDescription;

// The properties stand in the same order as the Key enum in the header; keep the two in step. The
// last name of a relationship is its inverse: parent pairs with subFolders.
EntityDescription Folder::entity()
{
    // Deleting a folder leaves its sub-folders as roots and its snippets without a folder.
    return EntityDescription::of<Folder>(entityName,
        { P::attribute(QStringLiteral("createdAt"), AttributeType::date),
            P::attribute(QStringLiteral("id"), AttributeType::uuid),
            P::attribute(QStringLiteral("language"), AttributeType::string),
            P::attribute(QStringLiteral("name"), AttributeType::string),
            P::toOne(QStringLiteral("parent"), QStringLiteral("Folder"), QStringLiteral("subFolders")),
            P::toMany(QStringLiteral("snippets"), QStringLiteral("Snippet"), QStringLiteral("folder")),
            P::toMany(QStringLiteral("subFolders"), QStringLiteral("Folder"), QStringLiteral("parent")) });
}

ObjectRef<Folder> Folder::parent() const
{
    return toOne<Folder>(parentKey);
}
// Nothing here looks for cycles: when parent->isDescendant(*this) is true, the move would close a
// loop.
void Folder::setParent(const ObjectRef<Folder>& parent)
{
    setObject(parentKey, parent.get());
}
QList<ObjectRef<Snippet>> Folder::snippets() const
{
    return toMany<Snippet>(snippetsKey);
}
void Folder::addSnippetsObject(const ObjectRef<Snippet>& snippet)
{
    addObject(snippetsKey, snippet.get());
}
void Folder::removeSnippetsObject(const ObjectRef<Snippet>& snippet)
{
    removeObject(snippetsKey, snippet.get());
}
QList<ObjectRef<Folder>> Folder::subFolders() const
{
    return toMany<Folder>(subFoldersKey);
}
void Folder::addSubFoldersObject(const ObjectRef<Folder>& folder)
{
    addObject(subFoldersKey, folder.get());
}
void Folder::removeSubFoldersObject(const ObjectRef<Folder>& folder)
{
    removeObject(subFoldersKey, folder.get());
}

std::optional<QList<ObjectRef<Folder>>> Folder::subFoldersArray() const
{
    QList<ObjectRef<Folder>> children = subFolders();
    if (children.isEmpty()) {
        return std::nullopt;
    }
    return children;
}

bool Folder::isDescendant(const Folder& other) const
{
    // The pointer is compared first, so a folder without an id still matches itself.
    auto same = [&other](const Folder* folder) {
        if (folder == &other) {
            return true;
        }
        const std::optional<QUuid> mine = folder->id();
        const std::optional<QUuid> theirs = other.id();
        return mine && theirs && *mine == *theirs;
    };
    QSet<const Folder*> visited;
    // The climb starts at this folder itself. With A above B above C, C.isDescendant(A) tries C,
    // B, A and finds it; A.isDescendant(C) tries only A.
    for (const Folder* folder = this; folder != nullptr && !visited.contains(folder);
         folder = static_cast<const Folder*>(folder->object(parentKey))) {
        if (same(folder)) {
            return true;
        }
        visited.insert(folder);
    }
    return false;
}

} // namespace brindlet
