#pragma once

#include "store/Database.h"
#include "store/Folder.h"
#include "store/Tag.h"

#include <QHashFunctions>

#include <cstddef>
#include <optional>

namespace brindlet {

// Which snippets a list shows: all top-level snippets, those of one folder, or those carrying one
// tag. Stored objects compare by identity.
struct SnippetGroup {
    enum class Kind { all, folder, tag };

    Kind kind = Kind::all;
    ObjectRef<Folder> folderValue;
    ObjectRef<Tag> tagValue;

    static SnippetGroup all() { return {}; }
    static SnippetGroup folder(ObjectRef<Folder> folder) { return { Kind::folder, std::move(folder), {} }; }
    static SnippetGroup tag(ObjectRef<Tag> tag) { return { Kind::tag, {}, std::move(tag) }; }

    // The same group in the database's current view context (after a rebuild or a restore);
    // nothing when its folder or tag no longer exists.
    std::optional<SnippetGroup> current(const Database& database) const
    {
        switch (kind) {
        case Kind::folder:
            if (auto found = database.current(folderValue)) {
                return folder(std::move(found));
            }
            return std::nullopt;
        case Kind::tag:
            if (auto found = database.current(tagValue)) {
                return tag(std::move(found));
            }
            return std::nullopt;
        case Kind::all:
            break;
        }
        return all();
    }

    friend bool operator==(const SnippetGroup& a, const SnippetGroup& b)
    {
        return a.kind == b.kind && a.folderValue.get() == b.folderValue.get() && a.tagValue.get() == b.tagValue.get();
    }
};

// The hash of a stored object's identity (its address), for values that compare objects by
// identity.
inline size_t identityHash(const void* object, size_t seed = 0) noexcept
{
    return ::qHash(reinterpret_cast<quintptr>(object), seed);
}

// Hash consistent with SnippetGroup's equality: the case's position (all 0, folder 1, tag 2),
// then the stored object's identity.
size_t qHash(const SnippetGroup& group, size_t seed = 0) noexcept;

} // namespace brindlet
