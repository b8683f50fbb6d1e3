#pragma once

#include "store/Snippet.h"

#include <QHash>
#include <QList>

#include <cstddef>
#include <initializer_list>

namespace brindlet {

// A set of snippets compared by object identity, holding each by strong reference.
//
//     SnippetSet set { a, b };
//     set.contains(a.get());        // true
//     set == SnippetSet { b, a };   // true: order does not matter
class SnippetSet {
public:
    SnippetSet() = default;
    SnippetSet(std::initializer_list<ObjectRef<Snippet>> snippets);
    explicit SnippetSet(const QList<ObjectRef<Snippet>>& snippets);

    // Adds a snippet (a null reference is ignored; adding twice keeps one).
    void insert(const ObjectRef<Snippet>& snippet);
    void remove(const Snippet* snippet);
    void clear() { m_members.clear(); }
    bool contains(const Snippet* snippet) const { return m_members.contains(const_cast<Snippet*>(snippet)); }
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    // The members in no particular order.
    QList<ObjectRef<Snippet>> values() const { return m_members.values(); }

    friend bool operator==(const SnippetSet& a, const SnippetSet& b);

private:
    QHash<Snippet*, ObjectRef<Snippet>> m_members;
};

// Does not depend on the order of the members.
size_t qHash(const SnippetSet& set, size_t seed = 0) noexcept;

} // namespace brindlet
