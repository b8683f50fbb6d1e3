#pragma once

// The navigation values of the main window: where the user is (`Route`) and what the root of the
// detail column shows (`DetailTag`). `RegularViewModel` and `Router` hold them.
//
// Stored objects (folders, tags, snippets) compare and hash by object identity and are held by
// strong reference. Tool groups compare by name and symbol, tools like `AnyTool`.

#include "library/SnippetGroup.h"
#include "library/SnippetSet.h"
#include "store/Snippet.h"
#include "tools/framework/AnyTool.h"
#include "tools/framework/ToolGroup.h"

#include <QList>

#include <cstddef>
#include <optional>

namespace brindlet {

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

// Tool groups compare by name and symbol name; tools by name, description and groups.
bool sameToolGroup(const ToolGroup& a, const ToolGroup& b);
bool sameTool(const AnyTool& a, const AnyTool& b);

} // namespace brindlet
