/*
 * Shows one page at a time for the content route of the view model and replaces it when that route
 * changes. A tag change leads to follow(), which compares the route with the one last shown, makes
 * the matching page and hands it to showPage() for the swap. Changes in the detail column do not
 * replace the page; they only make a tool group page mark its row anew.
 */
#include "app/RegularContentView.h"

#include "app/navigation/RegularViewModel.h"
#include "preferences/Store.h"
#include "library/SnippetGroupView.h"
#include "store/FolderLoader.h"
#include "tools/catalogue/ToolGroupView.h"
#include "tools/framework/ToolGroupViewModel.h"
#include "ui-kit/SearchField.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace brindlet {

RegularContentView::RegularContentView(RegularViewModel& vm, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_vm(vm)
    , m_store(store)
    , m_route(Route::snippetGroup(SnippetGroup::all()))
{
    setObjectName(QStringLiteral("RegularContentView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&vm, &RegularViewModel::tagChanged, this, &RegularContentView::follow);
    connect(&vm, &RegularViewModel::detailTagChanged, this, &RegularContentView::showShownTool);
    connect(&vm.detailRouter(), &Router::routesChanged, this, &RegularContentView::showShownTool);
    m_route = vm.contentRoute();
    follow();
}

plimsworth::Binding<SnippetSet> RegularContentView::selection(RegularViewModel& vm)
{
    // The binding keeps a bare pointer and no copy of the selection, so the model has to outlive
    // each page that holds the binding.
    RegularViewModel* target = &vm;
    return plimsworth::Binding<SnippetSet>(
        [target] { return target->snippets(); }, [target](const SnippetSet& set) { target->setSnippets(set); });
}

void RegularContentView::follow()
{
    const Route route = m_vm.contentRoute();
    // The constructor sets m_route before the first call, so the route alone would look already
    // shown; the null page is what lets the first page be made.
    if (m_page != nullptr && route == m_route) {
        return;
    }
    if (route.kind() == Route::Kind::toolGroup) {
        // One page for the tool groups: its search text stays while the group changes.
        QString searchText;
        // The cast gives null for a snippet list or for no page at all, and the search then starts
        // empty.
        if (auto* shown = qobject_cast<ToolGroupView*>(m_page.data())) {
            searchText = shown->viewModel()->searchText();
        }
        // The page marks the tool whose page shows beside it, and a choice on it shows that tool.
        RegularViewModel* vm = &m_vm;
        auto* page = new ToolGroupView(route.toolGroupValue(),
            plimsworth::Binding<std::optional<AnyTool>>(
                [vm] { return vm->shownTool(); }, [vm](const std::optional<AnyTool>& tool) { vm->setTool(tool); }),
            m_store);
        // Both are set by hand: the model holds the text that filters, the field the text the user
        // sees.
        if (!searchText.isEmpty()) {
            page->viewModel()->setSearchText(searchText);
            page->searchField()->setText(searchText);
        }
        m_route = route;
        showPage(page);
        return;
    }
    const SnippetGroup group = route.kind() == Route::Kind::snippetGroup ? route.group() : SnippetGroup::all();
    // Stores the route really shown: for a kind that has no page here, shownRoute() reports all
    // snippets.
    m_route = Route::snippetGroup(group);
    showPage(new SnippetGroupView(group, selection(m_vm), m_store, FolderLoader::shared()));
}

void RegularContentView::showShownTool()
{
    if (auto* tools = qobject_cast<ToolGroupView*>(m_page.data())) {
        tools->showSelection();
    }
}

void RegularContentView::showPage(QWidget* page)
{
    if (m_page != nullptr) {
        layout()->removeWidget(m_page);
        // Taking a widget out of a layout leaves it a visible child, so it is hidden at once.
        // Deletion waits for the event loop, as the call may have started in a signal of this very
        // page.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    layout()->addWidget(page);
    page->show();
}

} // namespace brindlet
