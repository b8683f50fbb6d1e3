#pragma once

#include "app/navigation/Route.h"
#include "app/navigation/Router.h"

#include <QObject>

#include <optional>

namespace brindlet {

// The navigation state of the main window's three columns, made once with the window's content
// and never saved. The flow is one-directional:
//   - the sidebar's selection `tag` decides the content column (contentRoute());
//   - the selections made there (`snippets` in a snippet list, `tool` on a tool group page)
//     decide the root of the detail column (`detailTag`): whichever of the two changed last;
//   - pages opened from a snippet are pushed on `detailRouter` above that root. When the root
//     changes, the pushed pages are dropped, so no page of an earlier selection stays on top.
// No other member resets another: choosing another sidebar row changes `tag` only.
//
//     RegularViewModel vm;
//     sidebar: vm.setTag(Route::snippetGroup(SnippetGroup::folder(f)));
//     list:    vm.setSnippets(SnippetSet { a, b });       // detailTag = snippet {a, b}
//     tools:   vm.setTool(tool);                          // detailTag = tool, even if chosen before
//     connect(&vm, &RegularViewModel::detailTagChanged, detail, &Detail::showRoot);
//
// Every setter stores the value and then emits its signal, only when the value differs (under
// the equalities of Route.h); setTool() shows the tool's page even when the tool is unchanged.
// Main thread only.
class RegularViewModel : public QObject {
    Q_OBJECT
public:
    explicit RegularViewModel(QObject* parent = nullptr);

    // The sidebar's selection; starts at the "All" snippets row.
    const std::optional<Route>& tag() const { return m_tag; }
    void setTag(const std::optional<Route>& tag);

    // What the root of the detail column shows; starts with no snippets. Set by setTool() and
    // setSnippets(); setting it directly also clears the detail router when it changes.
    const DetailTag& detailTag() const { return m_detailTag; }
    void setDetailTag(const DetailTag& detailTag);

    // The tool chosen on the tool group page. Choosing a tool shows its page: the detail root
    // becomes that tool and the pages pushed above it go, also when the same tool was chosen
    // before (the root may show snippets chosen since). Clearing the choice leaves the detail
    // column as it is.
    const std::optional<AnyTool>& tool() const { return m_tool; }
    void setTool(const std::optional<AnyTool>& tool);

    // The tool whose page the detail column shows now: the top pushed page's when that is a tool
    // page, else the root's; nothing while any other page shows. A tool group page marks this
    // tool's row, so the marked row and the page beside it agree.
    std::optional<AnyTool> shownTool() const;

    // The snippets selected in the snippet list; every change (to the empty set too) makes the
    // detail root these snippets.
    const SnippetSet& snippets() const { return m_snippets; }
    void setSnippets(const SnippetSet& snippets);

    // The tag management sheet is shown while true.
    bool showsManageTags() const { return m_showsManageTags; }
    void setShowsManageTags(bool shows);

    // The navigation stack of the detail column, made with the model.
    Router& detailRouter() { return m_detailRouter; }

    // What the content column shows for `tag`: the route itself for a snippet group or a tool
    // group; the "All" snippets route for any other route and for no selection.
    Route contentRoute() const;

    // After a folder or tag was deleted: when the sidebar's selection is the snippet list of a
    // folder or tag that is now deleted, selects "All" instead. Returns whether it did.
    bool selectAllIfSelectedGroupDeleted();

    // After a new store container or a restored backup: every stored object held here (the
    // sidebar's group, the selected snippets, the detail root and the routes) is looked up again
    // by id in the current view context. Values that stand for the same objects are replaced
    // without their change signals (the views look their own objects up) and objectsReplaced()
    // is emitted; objects that no longer exist are let go through the ordinary setters.
    void lookUpObjects();

signals:
    void tagChanged();
    void detailTagChanged();
    void toolChanged();
    void snippetsChanged();
    void showsManageTagsChanged();
    void objectsReplaced();

private:
    std::optional<Route> m_tag;
    DetailTag m_detailTag;
    std::optional<AnyTool> m_tool;
    SnippetSet m_snippets;
    bool m_showsManageTags = false;
    Router m_detailRouter;
};

} // namespace brindlet
