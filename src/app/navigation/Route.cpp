/*
 * Builds the navigation values and defines when two of them are the same place. Each factory sets
 * the kind and fills only the payload that belongs to it; comparison and hashing then switch on
 * the kind and read that payload alone. Each hash must use nothing that the matching equality
 * ignores, or equal values would land in different buckets of a hash container, so a change to one
 * side needs the same change on the other.
 */
#include "app/navigation/Route.h"

#include <QHashFunctions>

namespace brindlet {

namespace {

// Uses the same two fields as sameToolGroup().
size_t toolGroupHash(const ToolGroup& group, size_t seed)
{
    return qHashMulti(seed, group.name(), group.symbol());
}

size_t toolHash(const AnyTool& tool, size_t seed)
{
    // Null tools are equal to each other in sameTool(), so they all hash alike, to the bare seed.
    if (tool.isNull()) {
        return seed;
    }
    const QList<ToolGroup> groups = tool.tool().groups();
    size_t hash = qHashMulti(seed, tool.tool().name(), tool.tool().description(), groups.size());
    for (const ToolGroup& group : groups) {
        // Each result seeds the next, which makes the order of the groups count, as it does in
        // sameTool().
        hash = toolGroupHash(group, hash);
    }
    return hash;
}

} // namespace

bool sameToolGroup(const ToolGroup& a, const ToolGroup& b)
{
    return a.name() == b.name() && a.symbol() == b.symbol();
}

bool sameTool(const AnyTool& a, const AnyTool& b)
{
    // Settles the null cases before any field is read: two null tools are the same, a null and a
    // set one are not.
    if (a.isNull() || b.isNull()) {
        return a.isNull() && b.isNull();
    }
    if (a.tool().name() != b.tool().name() || a.tool().description() != b.tool().description()) {
        return false;
    }
    const QList<ToolGroup> groupsA = a.tool().groups();
    const QList<ToolGroup> groupsB = b.tool().groups();
    if (groupsA.size() != groupsB.size()) {
        return false;
    }
    for (qsizetype i = 0; i < groupsA.size(); ++i) {
        if (!sameToolGroup(groupsA[i], groupsB[i])) {
            return false;
        }
    }
    return true;
}

Route Route::snippetGroup(SnippetGroup group)
{
    Route route(Kind::snippetGroup);
    route.m_group = std::move(group);
    return route;
}

Route Route::snippet(ObjectRef<Snippet> snippet)
{
    Route route(Kind::snippet);
    route.m_snippet = std::move(snippet);
    return route;
}

Route Route::snippetInfo(ObjectRef<Snippet> snippet)
{
    Route route(Kind::snippetInfo);
    route.m_snippet = std::move(snippet);
    return route;
}

Route Route::snippetMarkdown(ObjectRef<Snippet> snippet)
{
    Route route(Kind::snippetMarkdown);
    route.m_snippet = std::move(snippet);
    return route;
}

Route Route::toolGroup(ToolGroup group)
{
    Route route(Kind::toolGroup);
    route.m_toolGroup = std::move(group);
    return route;
}

Route Route::tool(AnyTool tool)
{
    Route route(Kind::tool);
    route.m_tool = std::move(tool);
    return route;
}

bool operator==(const Route& a, const Route& b)
{
    if (a.m_kind != b.m_kind) {
        return false;
    }
    switch (a.m_kind) {
    case Route::Kind::snippetGroup:
        return a.m_group == b.m_group;
    case Route::Kind::snippet:
    case Route::Kind::snippetInfo:
    case Route::Kind::snippetMarkdown:
        // Compares the object pointers, not the contents: the same stored snippet loaded as
        // another object makes a different route.
        return a.m_snippet.get() == b.m_snippet.get();
    case Route::Kind::toolGroup:
        return sameToolGroup(a.m_toolGroup, b.m_toolGroup);
    case Route::Kind::tool:
        return sameTool(a.m_tool, b.m_tool);
    }
    // The switch has no default label, so compilers can warn when a new kind lacks a case; this
    // return covers a value outside the enum.
    return false;
}

size_t qHash(const Route& route, size_t seed) noexcept
{
    // The kind's hash seeds the payload's, which sets apart the editor and the information page of
    // one snippet. The leading :: is needed because the qHash overloads in brindlet hide the
    // global ones, and an int brings no namespace to search.
    const size_t hash = ::qHash(static_cast<int>(route.kind()), seed);
    switch (route.kind()) {
    case Route::Kind::snippetGroup:
        return qHash(route.group(), hash);
    case Route::Kind::snippet:
    case Route::Kind::snippetInfo:
    case Route::Kind::snippetMarkdown:
        return identityHash(route.snippetValue().get(), hash);
    case Route::Kind::toolGroup:
        return toolGroupHash(route.toolGroupValue(), hash);
    case Route::Kind::tool:
        return toolHash(route.toolValue(), hash);
    }
    return hash;
}

DetailTag DetailTag::snippet(SnippetSet snippets)
{
    DetailTag tag(Kind::snippet);
    tag.m_snippets = std::move(snippets);
    return tag;
}

DetailTag DetailTag::tool(AnyTool tool)
{
    DetailTag tag(Kind::tool);
    tag.m_tool = std::move(tool);
    return tag;
}

bool operator==(const DetailTag& a, const DetailTag& b)
{
    if (a.m_kind != b.m_kind) {
        return false;
    }
    // The kinds are equal here, so testing one side is enough to pick the payload.
    return a.m_kind == DetailTag::Kind::snippet ? a.m_snippets == b.m_snippets : sameTool(a.m_tool, b.m_tool);
}

size_t qHash(const DetailTag& tag, size_t seed) noexcept
{
    const size_t hash = ::qHash(static_cast<int>(tag.kind()), seed);
    return tag.kind() == DetailTag::Kind::snippet ? qHash(tag.snippets(), hash) : toolHash(tag.toolValue(), hash);
}

} // namespace brindlet
