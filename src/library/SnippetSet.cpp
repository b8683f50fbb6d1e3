/*
 * Keys a hash by each snippet's address and stores the strong reference as the value, so the
 * address stays valid while it is a key. Equality and hash both go by these addresses, not by
 * snippet contents, so equal sets hash alike.
 */
#include "library/SnippetSet.h"

#include "library/SnippetGroup.h"

namespace brindlet {

SnippetSet::SnippetSet(std::initializer_list<ObjectRef<Snippet>> snippets)
{
    for (const ObjectRef<Snippet>& snippet : snippets) {
        insert(snippet);
    }
}

SnippetSet::SnippetSet(const QList<ObjectRef<Snippet>>& snippets)
{
    for (const ObjectRef<Snippet>& snippet : snippets) {
        insert(snippet);
    }
}

void SnippetSet::insert(const ObjectRef<Snippet>& snippet)
{
    if (snippet) {
        m_members.insert(snippet.get(), snippet);
    }
}

void SnippetSet::remove(const Snippet* snippet)
{
    m_members.remove(const_cast<Snippet*>(snippet));
}

bool operator==(const SnippetSet& a, const SnippetSet& b)
{
    if (a.m_members.size() != b.m_members.size()) {
        return false;
    }
    // With equal sizes and no duplicate keys, finding each key of one set in the other is enough.
    for (auto it = a.m_members.keyBegin(); it != a.m_members.keyEnd(); ++it) {
        if (!b.m_members.contains(*it)) {
            return false;
        }
    }
    return true;
}

size_t qHash(const SnippetSet& set, size_t seed) noexcept
{
    // A sum of the members' hashes does not depend on their order.
    size_t sum = 0;
    for (const ObjectRef<Snippet>& snippet : set.values()) {
        sum += identityHash(snippet.get(), 0);
    }
    return ::qHash(sum, seed);
}

} // namespace brindlet
