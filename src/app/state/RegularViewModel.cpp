/*
 * Holds the window's selections and passes changes on in one direction. Each setter ignores an
 * equal value, stores a new one and then emits. New snippets or a newly chosen tool also replace
 * the detail root, and a new root drops the pages pushed above it.
 */
#include "app/state/RegularViewModel.h"

namespace brindlet {

RegularViewModel::RegularViewModel(QObject* parent)
    : QObject(parent)
    , m_tag(Route::snippetGroup(SnippetGroup::all()))
    , m_detailTag(DetailTag::snippet({}))
{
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
    m_detailTag = detailTag;
    // Cleared after the root is stored and before the signal, so detailTagChanged handlers find
    // the new root with no pages above it.
    m_detailRouter.clear();
    emit detailTagChanged();
}

void RegularViewModel::setTool(const std::optional<AnyTool>& tool)
{
    // The dereferences are reached only when both sides hold a tool; two empty choices count as
    // the same.
    const bool same = tool.has_value() == m_tool.has_value() && (!tool || sameTool(*tool, *m_tool));
    if (same) {
        return;
    }
    m_tool = tool;
    emit toolChanged();
    // Clearing the choice leaves the detail root alone.
    if (m_tool) {
        setDetailTag(DetailTag::tool(*m_tool));
    }
}

void RegularViewModel::setSnippets(const SnippetSet& snippets)
{
    if (snippets == m_snippets) {
        return;
    }
    m_snippets = snippets;
    emit snippetsChanged();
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
    // A selection of any other kind, or none, falls through to the "All" list.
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
    // Refers into m_tag, so it must be read before setTag() replaces the selection.
    const SnippetGroup& group = m_tag->group();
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
