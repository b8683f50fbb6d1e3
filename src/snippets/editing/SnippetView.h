#pragma once

#include "editors/web/Option.h"
#include "snippets/store/Snippet.h"

#include <QWidget>

#include <functional>

namespace brindlet {

class RegularViewModel;
class SnippetFragmentChipsView;
class Store;
class SnippetFragmentView;
class SnippetViewModel;

// The detail page of one snippet: its toolbar (title and actions), the tab strip of the snippet
// and its fragments, and the editor of the selected tab with its status bar.
//
//     auto* page = new SnippetView(snippet, SnippetView::Option::inNavigation(navigation, store), parent);
//     page->setSnippet(other);      // the same page, re-targeted: the snippet's own tab is selected
class SnippetView : public QWidget {
    Q_OBJECT
public:
    struct Option {
        brindlet::Option editorOption;
        // Read by nothing: no snippet opens in a window of its own.
        bool isStandalone = false;
        std::function<void(bool)> onPin = [](bool) {};
        // Opens the info page of a snippet in the enclosing navigation.
        std::function<void(const ObjectRef<Snippet>& snippet)> showInfo;
        // Takes the page out of the navigation: its snippet was deleted (called on a later turn
        // of the main queue, so the navigation may delete the page).
        std::function<void(const ObjectRef<Snippet>& deleted)> leave;

        // The editor settings of the user's preference, nothing else set.
        static Option fromPreferences();
        // The page as the main window's detail column shows it: the editor settings of `store`,
        // info pushed on the navigation's detail router, a deleted snippet dropped from the
        // navigation's selection.
        static Option inNavigation(RegularViewModel& navigation, const Store& store);
    };

    SnippetView(const ObjectRef<Snippet>& snippet, const Option& option, QWidget* parent = nullptr);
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
    // The page's own snippet was removed; the page shows nothing from now on.
    void snippetDeleted();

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
