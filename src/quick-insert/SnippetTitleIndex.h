#pragma once

#include "foundation/objects/ManagedObject.h"
#include "store/Snippet.h"

#include <QMetaObject>

#include <memory>
#include <unordered_set>
#include <vector>

namespace plimsworth {
class ManagedObjectContext;
struct ObjectChanges;
} // namespace plimsworth

namespace brindlet {

// Every snippet's title kept together, newest first, for the quick-insert search: a search reads
// the titles, case folded once when they are filed, in order from one block of memory instead of
// visiting each snippet object. The index is built while the store loads (prepare(), off the
// main thread, then adopt()) or else at the first search of a context; afterwards the
// context's change batches name the snippets to move or re-read, and they are brought in at the
// next search.
//
//     SnippetTitleIndex index;
//     auto found = index.search(context, u"curl"_s, 50); // as a fetch of "title CONTAINS[c] %@",
//                                                         // newest first, limited to 50
class SnippetTitleIndex {
public:
    struct Contents;

    SnippetTitleIndex();
    SnippetTitleIndex(const SnippetTitleIndex&) = delete;
    SnippetTitleIndex& operator=(const SnippetTitleIndex&) = delete;
    ~SnippetTitleIndex();

    // Files the titles of the snippets of a store as it is read (PersistentContainer::LoadedObjects),
    // off the main thread, before any context holds the objects.
    static std::shared_ptr<Contents> prepare(
        const std::vector<std::vector<std::unique_ptr<plimsworth::ManagedObject>>>& loaded);
    // Takes over what prepare() filed from the objects `context` has just registered, and follows
    // the context's changes from then on: the first search finds the index built.
    void adopt(plimsworth::ManagedObjectContext& context, std::shared_ptr<Contents> contents);
    // Whether the index is built for `context` (no search needs to build it first).
    bool isBuilt(const plimsworth::ManagedObjectContext& context) const;

    // The snippets (fragments included) whose title contains `text` ignoring case (every snippet
    // for an empty text), newest first, ties in store order, at most `limit`: the same list, in
    // the same order, as the context's fetch with that predicate and sort. Nullopt when the
    // context cannot fetch (no store).
    std::optional<QList<plimsworth::ObjectRef<Snippet>>> search(
        const std::shared_ptr<plimsworth::ManagedObjectContext>& context, const QString& text, int limit);

private:
    // The order of a fetch sorted by createdAt descending: dated before undated, newer first,
    // then by store identity.
    struct Key {
        bool dated = false;
        qint64 msecs = 0;
        qint64 storeId = 0;
        bool operator<(const Key& other) const
        {
            if (dated != other.dated) {
                return dated;
            }
            if (dated && msecs != other.msecs) {
                return msecs > other.msecs;
            }
            return storeId < other.storeId;
        }
    };
    struct Entry {
        Key key;
        Snippet* snippet = nullptr;
        qsizetype offset = 0; // into the titles, which lie in the order of the entries
        qsizetype length = -1; // -1: no title
    };

    bool rebuild(plimsworth::ManagedObjectContext& context);
    void follow(plimsworth::ManagedObjectContext& context);
    void applyChanges(plimsworth::ManagedObjectContext& context);
    void note(const plimsworth::ObjectChanges& changes);
    // Whether `text` has no half of a surrogate pair; `surrogates` tells whether it has any.
    static bool isWellFormed(QStringView text, bool* surrogates);
    // Where `needle` (not empty) first starts in `titles` at or after `from`; -1 if nowhere.
    static qsizetype find(QStringView titles, QStringView needle, qsizetype from);

    std::weak_ptr<plimsworth::ManagedObjectContext> m_indexed;
    const void* m_store = nullptr;
    QMetaObject::Connection m_connection;
    bool m_stale = true;
    std::unique_ptr<Contents> m_contents;
    std::unordered_set<Snippet*> m_changed; // snippets changed since the last search
};

} // namespace brindlet
