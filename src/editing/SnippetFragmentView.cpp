/*
 * Stacks the code editor over the status bar and couples them, the toolbar and the preview through
 * one view model. The editor's bindings look up the model's shown snippet on every read and write,
 * so switching tabs swaps the snippet without building a new editor. The preview and the tag sheet
 * are opened by flags on the model, whose change signals lead to showPreview() and
 * showManageTags().
 */
#include "editing/SnippetFragmentView.h"

#include "editors/web/EditorView.h"
#include "preferences/Store.h"
#include "editing/MarkdownView.h"
#include "editing/SnippetFragmentBottomView.h"
#include "editing/SnippetFragmentViewModel.h"
#include "editing/SnippetTopBarModifier.h"
#include "library/ManageTagsView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brindlet {

SnippetFragmentView::SnippetFragmentView(
    const ObjectRef<Snippet>& snippet, const Option& option, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_option(option)
    , m_store(store)
    , m_vm(new SnippetFragmentViewModel(this))
{
    // Comes before the child views are built, since the editor's bindings read vm->shown().
    m_vm->show(snippet);
    m_topBar = new SnippetTopBarModifier(snippet, *m_vm, this);
    m_topBar->hide(); // until the page places it

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_editorRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_editorRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The editor always edits the snippet shown now: its bindings read the model's tab.
    SnippetFragmentViewModel* vm = m_vm;
    const plimsworth::Binding<QString> body([vm] { return SnippetFragmentViewModel::bodyBinding(vm->shown()).get(); },
        [vm](const QString& text) { SnippetFragmentViewModel::bodyBinding(vm->shown()).set(text); });
    const plimsworth::Binding<std::optional<QString>> language(
        [vm] { return SnippetFragmentViewModel::languageBinding(vm->shown()).get(); },
        [vm](const std::optional<QString>& value) {
            SnippetFragmentViewModel::languageBinding(vm->shown()).set(value);
        });
    m_editor = new EditorView(body, language, m_option.editorOption, m_vm->editorEvents(), m_editorRow);
    row->addWidget(m_editor, 1);
    layout->addWidget(m_editorRow, 1);

    m_bottom = new SnippetFragmentBottomView(snippet, *m_vm, m_option.editorOption, this);
    layout->addWidget(m_bottom);

    connect(m_bottom, &SnippetFragmentBottomView::languageChanged, this, [this] {
        m_editor->setOption(m_option.editorOption);
        m_topBar->reload();
        emit snippetEdited();
    });
    connect(m_topBar, &SnippetTopBarModifier::titleEdited, this, &SnippetFragmentView::snippetEdited);
    connect(m_vm, &SnippetFragmentViewModel::previewsMarkdownChanged, this,
        [this] { showPreview(m_vm->previewsMarkdown()); });
    connect(m_vm, &SnippetFragmentViewModel::showsManageTagsChanged, this,
        [this] { showManageTags(m_vm->showsManageTags()); });
    setFocusProxy(m_editor);
}

SnippetFragmentView::~SnippetFragmentView() = default;

void SnippetFragmentView::setSnippet(const ObjectRef<Snippet>& snippet)
{
    if (snippet.get() == m_snippet.get()) {
        return;
    }
    // Text typed into the tab shown so far belongs to that tab.
    m_editor->deliverPendingEdits();
    m_snippet = snippet;
    // From here on the bindings write to the new snippet, which is why pending edits are delivered
    // above. The editor's reload() comes last, so that it reads the new text.
    m_vm->show(snippet);
    m_topBar->setSnippet(snippet);
    m_bottom->setSnippet(snippet);
    m_editor->reload();
}

void SnippetFragmentView::setEditorOption(const brindlet::Option& option)
{
    // Kept as well as passed on: the languageChanged handler sends m_option.editorOption to the
    // editor, and a stale copy would undo this change.
    m_option.editorOption = option;
    m_editor->setOption(option);
    m_bottom->setEditorOption(option);
}

void SnippetFragmentView::showPreview(bool shows)
{
    if (!shows) {
        delete m_preview;
        m_preview = nullptr;
        return;
    }
    if (m_preview != nullptr || !m_snippet) {
        return;
    }
    // Built from the detail of the snippet shown now and not moved to another one; the model
    // switches the preview off when the shown id changes.
    m_preview = new MarkdownView(m_snippet->detail(), m_store, m_editorRow);
    static_cast<QHBoxLayout*>(m_editorRow->layout())->addWidget(m_preview, 1);
}

void SnippetFragmentView::showManageTags(bool shows)
{
    if (!shows) {
        if (m_manageTags) {
            m_manageTags->close();
            // Deferred, because this can run inside the dismiss callback given to the sheet, which
            // must not be destroyed under its own call.
            m_manageTags->deleteLater();
        }
        return;
    }
    if (m_manageTags) {
        return;
    }
    QPointer<SnippetFragmentView> self(this);
    auto dismiss = [self] {
        if (self) {
            // Goes through the model instead of closing the sheet here, so the tag footer hears of
            // it too and showManageTags(false) does the closing.
            self->m_vm->setShowsManageTags(false);
        }
    };
    m_manageTags = ManageTagsView::present(window(), dismiss);
}

} // namespace brindlet
