#pragma once

#include "editing/Popover.h"
#include "store/Snippet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QMenu;
class QToolButton;

namespace brindlet {

class InsertPlaceholderView;
class ShareButton;

class SnippetFragmentViewModel;

// The toolbar of the fragment editor: the title field ("Untitled" when empty), then the Markdown
// preview switch (Markdown snippets only), "Insert placeholders", share, info, "Copy" and the
// actions menu ("Format", "Save As"). The placeholder button opens the insert sheet in a popover.
class SnippetTopBarModifier : public QWidget {
    Q_OBJECT
public:
    SnippetTopBarModifier(const ObjectRef<Snippet>& snippet, SnippetFragmentViewModel& vm, QWidget* parent = nullptr);

    const ObjectRef<Snippet>& snippet() const { return m_snippet; }
    void setSnippet(const ObjectRef<Snippet>& snippet);
    // Shows the snippet's current title and language (Markdown switch).
    void reload();

    QLineEdit* titleField() const { return m_title; }
    QToolButton* markdownButton() const { return m_markdown; }
    QToolButton* placeholderButton() const { return m_placeholder; }
    QToolButton* infoButton() const { return m_info; }
    QToolButton* copyButton() const { return m_copy; }
    QToolButton* actionsButton() const { return m_actions; }
    ShareButton* shareButton() const { return m_share; }
    QMenu* actionsMenu() const { return m_menu; }
    Popover* placeholderPopover() const { return m_popover; }
    InsertPlaceholderView* insertPlaceholderView() const;

signals:
    // The user edited the title.
    void titleEdited();

private:
    void showPlaceholderSheet(bool shows);
    void paintIcons();

    ObjectRef<Snippet> m_snippet;
    SnippetFragmentViewModel& m_vm;
    QLineEdit* m_title = nullptr;
    QToolButton* m_markdown = nullptr;
    QToolButton* m_placeholder = nullptr;
    ShareButton* m_share = nullptr;
    QToolButton* m_info = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_actions = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<Popover> m_popover;
};

} // namespace brindlet
