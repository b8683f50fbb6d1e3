#pragma once

#include "app/navigation/Route.h"
#include "editors/web/Option.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brindlet {

class RegularViewModel;
class Store;

// The detail column: a stack whose root shows what was chosen in the content column last (the
// selected snippets or a tool) and whose pages above it are the routes of the model's router,
// the last one on top. While a page is pushed, a bar with a back button and the page's title
// runs above it; going back removes the last route. A tool on the root has the bar with its
// name and no back button.
class RegularDetailView : public QWidget {
    Q_OBJECT
public:
    RegularDetailView(RegularViewModel& vm, Store& store, QWidget* parent = nullptr);

    QWidget* rootPage() const { return m_root; }
    // The pages above the root, in the router's order.
    QList<QWidget*> pushedPages() const;
    // The page on screen.
    QWidget* currentPage() const;
    QToolButton* backButton() const { return m_back; }
    QLabel* titleLabel() const { return m_title; }

private:
    void showRoot();
    void syncRoutes();
    void updateBar();

    RegularViewModel& m_vm;
    Store& m_store;
    QWidget* m_bar;
    QToolButton* m_back;
    QLabel* m_title;
    QStackedWidget* m_stack;
    QPointer<QWidget> m_root;
    QList<Route> m_shownRoutes;
    // The editor settings the snippet page on the root was made with.
    Option m_editorOption;
};

// The root page for a snippet selection: nothing for none, the snippet's editor for one, and
// "N snippets selected" for more.
class SnippetsView : public QWidget {
    Q_OBJECT
public:
    SnippetsView(const SnippetSet& snippets, Store& store, RegularViewModel* navigation, QWidget* parent = nullptr);
    // "3 snippets selected".
    static QString countText(qsizetype count);
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content = nullptr;
};

// The page of each route of the detail column.
class RouteView {
public:
    // A new page for `route` (the caller owns it); its window title names it for the back bar.
    static QWidget* make(const Route& route, Store& store, RegularViewModel* navigation);
    // A snippet's editor as the main window shows it: the editor settings of the preference, not
    // standalone, pinning does nothing.
    // Its information button pushes the info page on the navigation's router, and a deleted
    // snippet leaves the navigation's selection.
    static QWidget* snippetPage(const ObjectRef<Snippet>& snippet, Store& store, RegularViewModel* navigation);
};

} // namespace brindlet
