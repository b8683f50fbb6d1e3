#pragma once

#include "app/navigation/Route.h"
#include "library/SnippetSet.h"
#include "ui-kit/Binding.h"

#include <QPointer>
#include <QWidget>

namespace brindlet {

class RegularViewModel;
class Store;
class ToolGroupView;

// The content column: the page of the sidebar's choice. A snippet group gets a new snippet list
// each time it is chosen; a tool group shows the tool group page, which keeps its search text
// while the user moves from one tool group to another and marks the row of the tool whose page
// the detail column shows (none while it shows anything else). Any other choice shows all
// snippets.
class RegularContentView : public QWidget {
    Q_OBJECT
public:
    RegularContentView(RegularViewModel& vm, Store& store, QWidget* parent = nullptr);

    // The snippet selection of the model, as a snippet list reads and writes it.
    static plimsworth::Binding<SnippetSet> selection(RegularViewModel& vm);

    // The page shown now.
    QWidget* page() const { return m_page; }
    // The route the page was made for.
    const Route& shownRoute() const { return m_route; }

private:
    void follow();
    // Marks the tool the detail column shows on a tool group page.
    void showShownTool();
    void showPage(QWidget* page);

    RegularViewModel& m_vm;
    Store& m_store;
    Route m_route;
    QPointer<QWidget> m_page;
};

} // namespace brindlet
