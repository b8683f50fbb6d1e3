/*
 * Keeps the selections of the window's columns in step with each other. The setters drop an equal
 * value, store a new one and then emit; setSnippets() and a setTool() that holds a tool go on to
 * the detail root, and a changed root empties the router. When the database reports replaced
 * objects, lookUpObjects() refreshes the stored references in place, bypassing the setters unless
 * something is gone, so that a refresh does not look like a new selection.
 */
#include "app/navigation/RegularViewModel.h"

#include "store/Database.h"

namespace brindlet {

RegularViewModel::RegularViewModel(QObject* parent)
    : QObject(parent)
    , m_tag(Route::snippetGroup(SnippetGroup::all()))
    , m_detailTag(DetailTag::snippet({}))
{
    Database::shared().observeObjectReplacements(this, [this] { lookUpObjects(); });
}

namespace {

// The set with every member looked up; `complete` tells whether all were found.
SnippetSet currentSet(const SnippetSet& set, bool& complete)
{
    SnippetSet found;
    for (const ObjectRef<Snippet>& snippet : set.values()) {
        if (auto current = Database::shared().current(snippet)) {
            found.insert(current);
        } else {
            // The flag is only ever lowered here, so lookUpObjects() can pass one flag through two
            // sets and learn whether either lost a member.
            complete = false;
        }
    }
    return found;
}

// The route with its object looked up, or nothing when that object is gone.
std::optional<Route> currentRoute(const Route& route)
{
    switch (route.kind()) {
    case Route::Kind::snippetGroup:
        if (auto group = route.group().current(Database::shared())) {
            return Route::snippetGroup(*group);
        }
        return std::nullopt;
    case Route::Kind::snippet:
    case Route::Kind::snippetInfo:
    case Route::Kind::snippetMarkdown: {
        auto snippet = Database::shared().current(route.snippetValue());
        if (!snippet) {
            return std::nullopt;
        }
        // The kind is carried over with the fresh snippet, so an information page does not turn
        // into the editor.
        return route.kind() == Route::Kind::snippet    ? Route::snippet(snippet)
            : route.kind() == Route::Kind::snippetInfo ? Route::snippetInfo(snippet)
                                                       : Route::snippetMarkdown(snippet);
    }
    // Tool routes hold no stored object, so there is nothing to look up and the route goes back
    // unchanged.
    case Route::Kind::toolGroup:
    case Route::Kind::tool:
        break;
    }
    return route;
}

} // namespace

void RegularViewModel::lookUpObjects()
{
    if (m_tag) {
        if (std::optional<Route> current = currentRoute(*m_tag)) {
            m_tag = *current;
        } else {
            // The group is gone, so the selection really changes and goes through the setter,
            // which tells the views.
            setTag(Route::snippetGroup(SnippetGroup::all()));
        }
    }
    QList<Route> routes;
    // Rebuilds the stack from the bottom up: of pages on snippets A, B and A, with B gone, only
    // the first is kept.
    for (const Route& route : m_detailRouter.routes()) {
        std::optional<Route> current = currentRoute(route);
        if (!current) {
            break; // the pages above a page that is gone go with it
        }
        routes.append(*current);
    }
    bool complete = true;
    const SnippetSet snippets = currentSet(m_snippets, complete);
    // Stays empty while the root is a tool, which needs no look-up.
    std::optional<DetailTag> root;
    if (m_detailTag.kind() == DetailTag::Kind::snippet) {
        root = DetailTag::snippet(currentSet(m_detailTag.snippets(), complete));
    }
    // Nothing was lost, so the fields are written directly. The setters compare stored objects by
    // identity: they would take the new objects for another selection and clear the pushed pages.
    // The router still announces the routes if the loop above cut them short.
    if (complete) {
        m_snippets = snippets;
        if (root) {
            m_detailTag = *root;
        }
        m_detailRouter.replaceRoutes(routes);
    } else {
        setSnippets(snippets); // a new detail root: the pushed pages go
    }
    emit objectsReplaced();
}

void RegularViewModel::setTag(const std::optional<Route>& tag)
{
    if (tag == m_tag) {
        return;
    }
    m_tag = tag;
    emit tagChanged();
}

void RegularViewModel::setDetailTag(const DetailTag& detailTag)
{
    if (detailTag == m_detailTag) {
        return;
    }
    // The new root is stored before the router is cleared, so a routesChanged handler already
    // reads it; detailTagChanged comes last, when the stack is empty.
    m_detailTag = detailTag;
    m_detailRouter.clear();
    emit detailTagChanged();
}

void RegularViewModel::setTool(const std::optional<AnyTool>& tool)
{
    // Two empty choices count as the same. The order of the tests matters: both optionals are
    // dereferenced only once they are known to hold a tool.
    const bool same = tool.has_value() == m_tool.has_value() && (!tool || sameTool(*tool, *m_tool));
    if (!same) {
        m_tool = tool;
        emit toolChanged();
    }
    if (!m_tool) {
        return;
    }
    // The user chose the tool (again): its page shows, whatever the detail column showed since.
    const DetailTag chosen = DetailTag::tool(*m_tool);
    // setDetailTag() returns early for an equal root and would leave the pushed pages covering the
    // tool, so they are cleared here.
    if (chosen == m_detailTag) {
        m_detailRouter.clear();
    } else {
        setDetailTag(chosen);
    }
}

std::optional<AnyTool> RegularViewModel::shownTool() const
{
    // A pushed page hides the root, so a snippet page on top gives nothing even when the root is a
    // tool.
    if (!m_detailRouter.routes().isEmpty()) {
        const Route& top = m_detailRouter.routes().last();
        return top.kind() == Route::Kind::tool ? std::optional<AnyTool>(top.toolValue()) : std::nullopt;
    }
    if (m_detailTag.kind() == DetailTag::Kind::tool) {
        return m_detailTag.toolValue();
    }
    return std::nullopt;
}

void RegularViewModel::setSnippets(const SnippetSet& snippets)
{
    if (snippets == m_snippets) {
        return;
    }
    m_snippets = snippets;
    emit snippetsChanged();
    // Reads the member, not the argument: if a snippetsChanged handler selected other snippets,
    // the root follows that newer selection. During that signal the detail root is still the
    // earlier one.
    setDetailTag(DetailTag::snippet(m_snippets));
}

void RegularViewModel::setShowsManageTags(bool shows)
{
    if (shows == m_showsManageTags) {
        return;
    }
    m_showsManageTags = shows;
    emit showsManageTagsChanged();
}

Route RegularViewModel::contentRoute() const
{
    if (m_tag && (m_tag->kind() == Route::Kind::snippetGroup || m_tag->kind() == Route::Kind::toolGroup)) {
        return *m_tag;
    }
    return Route::snippetGroup(SnippetGroup::all());
}

bool RegularViewModel::selectAllIfSelectedGroupDeleted()
{
    if (!m_tag || m_tag->kind() != Route::Kind::snippetGroup) {
        return false;
    }
    // Refers into m_tag, so it no longer describes the deleted group once setTag() below has run.
    const SnippetGroup& group = m_tag->group();
    // The "All" group, or a folder or tag group without an object, never counts as deleted.
    const bool deleted
        = (group.kind == SnippetGroup::Kind::folder && group.folderValue && group.folderValue->isDeleted())
        || (group.kind == SnippetGroup::Kind::tag && group.tagValue && group.tagValue->isDeleted());
    if (!deleted) {
        return false;
    }
    setTag(Route::snippetGroup(SnippetGroup::all()));
    return true;
}

} // namespace brindlet
