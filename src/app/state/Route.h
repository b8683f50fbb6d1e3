#pragma once

// The navigation values of the main window: where the user is (`Route`), what the root of the
// detail column shows (`DetailTag`) and the set of snippets selected in a snippet list
// (`SnippetSet`). `RegularViewModel` and `Router` hold them.
//
// Stored objects (folders, tags, snippets) compare and hash by object identity and are held by
// strong reference. Tool groups compare by name and symbol, tools like `AnyTool`.
//
// The payload types of the library (`SnippetGroup`) and of the tool contract (`ToolGroup`,
// `AnyTool`) are used here only through their inline members, so this module links nothing of
// the modules that define them.

#include "snippets/library/SnippetGroup.h"
#include "snippets/store/Snippet.h"
#include "tools/framework/AnyTool.h"
#include "tools/framework/ToolGroup.h"

#include <QHash>
#include <QList>

#include <cstddef>
#include <optional>

namespace brindlet {

// Hash consistent with SnippetGroup's equality: the case's position (all 0, folder 1, tag 2),
// then the stored object's identity.
size_t qHash(const SnippetGroup& group, size_t seed = 0) noexcept;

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
    // The members as plain pointers, valid while this set lives (for SnippetGroupViewModel).
    QSet<Snippet*> pointers() const;

    friend bool operator==(const SnippetSet& a, const SnippetSet& b);

private:
    QHash<Snippet*, ObjectRef<Snippet>> m_members;
};

// Does not depend on the order of the members.
size_t qHash(const SnippetSet& set, size_t seed = 0) noexcept;

// A place the user can go: a snippet list, a snippet's editor, its information page, its
// Markdown preview, a tool group page or a tool page.
//
//     Route::snippetGroup(SnippetGroup::folder(folder));
//     Route::snippetInfo(snippet) == Route::snippet(snippet);   // false: another page
//     switch (route.kind()) { case Route::Kind::tool: show(route.tool()); ... }
class Route {
public:
    // In declaration order; the position is part of the hash.
    enum class Kind { snippetGroup, snippet, snippetInfo, snippetMarkdown, toolGroup, tool };

    static Route snippetGroup(SnippetGroup group);
    static Route snippet(ObjectRef<Snippet> snippet);
    static Route snippetInfo(ObjectRef<Snippet> snippet);
    static Route snippetMarkdown(ObjectRef<Snippet> snippet);
    static Route toolGroup(ToolGroup group);
    static Route tool(AnyTool tool);

    Kind kind() const { return m_kind; }
    // The payload of the route's case; the others are empty.
    const SnippetGroup& group() const { return m_group; }
    const ObjectRef<Snippet>& snippetValue() const { return m_snippet; }
    const ToolGroup& toolGroupValue() const { return m_toolGroup; }
    const AnyTool& toolValue() const { return m_tool; }

    friend bool operator==(const Route& a, const Route& b);

private:
    explicit Route(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    SnippetGroup m_group;
    ObjectRef<Snippet> m_snippet;
    ToolGroup m_toolGroup;
    AnyTool m_tool;
};

// The case's position, then the payload: a group's hash, a snippet's identity, a tool group's
// name and symbol, a tool's name, description and groups.
size_t qHash(const Route& route, size_t seed = 0) noexcept;

// What the root of the detail column shows: the selected snippets (nothing, one snippet's
// editor, or their count) or one tool's page.
class DetailTag {
public:
    enum class Kind { snippet, tool };

    static DetailTag snippet(SnippetSet snippets);
    static DetailTag tool(AnyTool tool);

    Kind kind() const { return m_kind; }
    const SnippetSet& snippets() const { return m_snippets; }
    const AnyTool& toolValue() const { return m_tool; }

    friend bool operator==(const DetailTag& a, const DetailTag& b);

private:
    explicit DetailTag(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    SnippetSet m_snippets;
    AnyTool m_tool;
};

size_t qHash(const DetailTag& tag, size_t seed = 0) noexcept;

// Tool groups compare by name and symbol name; tools by name, description and groups. Written
// with the inline members of the tool contract only (see the file comment).
bool sameToolGroup(const ToolGroup& a, const ToolGroup& b);
bool sameTool(const AnyTool& a, const AnyTool& b);

} // namespace brindlet
