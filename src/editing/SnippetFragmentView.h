#pragma once

#include "editors/web/Option.h"
#include "store/Snippet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace brindlet {

class EditorView;
class SnippetFragmentBottomView;
class SnippetFragmentViewModel;
class SnippetTopBarModifier;
class Store;

// The editor of one snippet or fragment: the code editor (with the Markdown preview beside it
// while it is on), the status bar under it, and its toolbar, which the page places above the
// tabs (topBar()). The same view is handed another snippet when the user switches tabs: it
// keeps its model and its code editor, shows the new text and closes the preview.
class SnippetFragmentView : public QWidget {
    Q_OBJECT
public:
    struct Option {
        brindlet::Option editorOption;
    };

    // The Markdown preview takes its options from `store`.
    SnippetFragmentView(
        const ObjectRef<Snippet>& snippet, const Option& option, Store& store, QWidget* parent = nullptr);
    ~SnippetFragmentView() override;

    const ObjectRef<Snippet>& snippet() const { return m_snippet; }
    // Shows another snippet in the same editor.
    void setSnippet(const ObjectRef<Snippet>& snippet);
    void setEditorOption(const brindlet::Option& option);

    SnippetFragmentViewModel& vm() const { return *m_vm; }
    SnippetTopBarModifier* topBar() const { return m_topBar; }
    EditorView* editor() const { return m_editor; }
    SnippetFragmentBottomView* bottomView() const { return m_bottom; }
    QWidget* preview() const { return m_preview; }

signals:
    // The title or language of the shown snippet changed here.
    void snippetEdited();

private:
    void showPreview(bool shows);
    void showManageTags(bool shows);

    ObjectRef<Snippet> m_snippet;
    Option m_option;
    Store& m_store;
    SnippetFragmentViewModel* m_vm = nullptr;
    SnippetTopBarModifier* m_topBar = nullptr;
    EditorView* m_editor = nullptr;
    QWidget* m_editorRow = nullptr;
    QWidget* m_preview = nullptr;
    QPointer<QWidget> m_manageTags;
    SnippetFragmentBottomView* m_bottom = nullptr;
};

} // namespace brindlet
