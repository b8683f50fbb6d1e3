#pragma once

#include "editors/web/Option.h"
#include "store/Snippet.h"

#include <QWidget>

#include <functional>

namespace brindlet {

class SnippetFragmentChipsView;
class Store;
class SnippetFragmentView;
class SnippetViewModel;

// The detail page of one snippet: its toolbar (title and actions), the tab strip of the snippet
// and its fragments, and the editor of the selected tab with its status bar.
//
//     auto* page = new SnippetView(snippet, SnippetView::Option::fromPreferences(store), store, parent);
//     connect(page, &SnippetView::infoRequested, this, &Owner::openInfo);   // the owner's navigation
//     page->setSnippet(other);      // the same page, re-targeted: the snippet's own tab is selected
class SnippetView : public QWidget {
    Q_OBJECT
public:
    struct Option {
        brindlet::Option editorOption;
        // Read by nothing: no snippet opens in a window of its own.
        bool isStandalone = false;
        std::function<void(bool)> onPin = [](bool) {};

        // The editor settings of the user's preference, nothing else set.
        static Option fromPreferences(const Store& store);
    };

    // The editor follows the editor settings of `store` from here on; the Markdown preview
    // takes its options from it.
    SnippetView(const ObjectRef<Snippet>& snippet, const Option& option, Store& store, QWidget* parent = nullptr);
    ~SnippetView() override;

    const ObjectRef<Snippet>& snippet() const { return m_snippet; }
    // Shows another snippet: its own tab selected, its fragments listed afresh.
    void setSnippet(const ObjectRef<Snippet>& snippet);
    // After a new store container or a restored backup (called on either notification): the
    // page's snippet and tab are looked up again by id, keeping the editor; a snippet that no
    // longer exists is let go as if deleted.
    void lookUpObjects();

    SnippetViewModel& vm() const { return *m_vm; }
    SnippetFragmentChipsView* chipsView() const { return m_chips; }
    SnippetFragmentView* fragmentView() const { return m_fragment; }

signals:
    // The information button of the shown tab was pressed: the enclosing navigation opens the
    // info page of `snippet`.
    void infoRequested(const ObjectRef<Snippet>& snippet);
    // The page's own snippet was removed; the page shows nothing from now on. A navigation takes
    // the page out when this arrives over a queued connection, so it may delete the page.
    void snippetDeleted(const ObjectRef<Snippet>& deleted);

private:
    void showSelected();
    void snippetRemoved(const ObjectRef<Snippet>& removed);

    ObjectRef<Snippet> m_snippet;
    Option m_option;
    SnippetViewModel* m_vm = nullptr;
    SnippetFragmentChipsView* m_chips = nullptr;
    SnippetFragmentView* m_fragment = nullptr;
};

} // namespace brindlet
