/*
 * Hashes a group from its kind and, for a folder or tag, the object's address, so equal groups
 * hash alike.
 */
#include "library/SnippetGroup.h"

namespace brindlet {

size_t qHash(const SnippetGroup& group, size_t seed) noexcept
{
    switch (group.kind) {
    case SnippetGroup::Kind::all:
        return ::qHash(0, seed);
    case SnippetGroup::Kind::folder:
        return identityHash(group.folderValue.get(), ::qHash(1, seed));
    case SnippetGroup::Kind::tag:
        return identityHash(group.tagValue.get(), ::qHash(2, seed));
    }
    return seed;
}

} // namespace brindlet
