/*
 * Assembles the detail page and keeps three parts on the same snippet: the model that holds the
 * selected tab, the chips strip and the fragment editor. A selection made in the model reaches the
 * editor through showSelected(), the one place that decides what is shown or hidden. Re-targeting,
 * replacement of the stored objects and removal each update m_snippet and the model first and then
 * call showSelected().
 */
#include "editing/SnippetView.h"

#include "preferences/Store.h"
#include "editing/SnippetFragmentChipsView.h"
#include "editing/SnippetFragmentView.h"
#include "editing/SnippetFragmentViewModel.h"
#include "editing/SnippetTopBarModifier.h"
#include "library/SnippetViewModel.h"
#include "store/Database.h"
#include "ui-kit/Color.h"

#include <QFrame>
#include <QVBoxLayout>

namespace brindlet {

SnippetView::Option SnippetView::Option::fromPreferences(const Store& store)
{
    Option option;
    option.editorOption = store.preference().editor;
    return option;
}

SnippetView::SnippetView(const ObjectRef<Snippet>& snippet, const Option& option, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_option(option)
    , m_vm(new SnippetViewModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_fragment = new SnippetFragmentView(snippet, SnippetFragmentView::Option { option.editorOption }, store, this);
    // The bar belongs to the fragment view but is placed in this page's layout, above the chips.
    // Hiding the fragment therefore does not hide it, and showSelected() switches both.
    layout->addWidget(m_fragment->topBar());
    m_fragment->topBar()->show();
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setFixedHeight(1);
    rule->setStyleSheet(
        QStringLiteral("color: %1;").arg(plimsworth::Color::separator().toQColor().name(QColor::HexArgb)));
    layout->addWidget(rule);
    m_chips = new SnippetFragmentChipsView(*m_vm, this);
    layout->addWidget(m_chips);
    layout->addWidget(m_fragment, 1);

    // The model's navigation hook becomes a signal, so the page needs no knowledge of the
    // navigation around it.
    m_fragment->vm().pushInfo = [this](const ObjectRef<Snippet>& shown) { emit infoRequested(shown); };
    connect(m_vm, &SnippetViewModel::selectedChanged, this, &SnippetView::showSelected);
    connect(m_chips, &SnippetFragmentChipsView::removed, this, &SnippetView::snippetRemoved);
    connect(m_fragment, &SnippetFragmentView::snippetEdited, m_chips, &SnippetFragmentChipsView::reload);
    connect(&store, &Store::preferenceChanged, this,
        [this](const Preference& preference) { m_fragment->setEditorOption(preference.editor); });
    Database::shared().observeObjectReplacements(this, [this] { lookUpObjects(); });
    // Comes last because it uses the model and the fragment view created above.
    setSnippet(snippet);
}

void SnippetView::lookUpObjects()
{
    if (!m_snippet) {
        return;
    }
    const ObjectRef<Snippet> current = Database::shared().current(m_snippet);
    if (!current) {
        snippetRemoved(m_snippet); // gone from the new store: the page lets go of it
        return;
    }
    if (current == m_snippet) {
        return;
    }
    // The same page on the new objects: the editor stays and writes into them from now on.
    const ObjectRef<Snippet> selected = Database::shared().current(m_vm->selected());
    // The old selection is looked up before the model is touched, as reload() works on the new
    // snippet. If a fragment's tab was selected and that fragment is missing from the new store,
    // the snippet's own tab is selected.
    m_snippet = current;
    m_vm->snippet = current;
    m_vm->reload();
    m_vm->setSelected(selected ? selected : current);
    showSelected();
}

SnippetView::~SnippetView() = default;

void SnippetView::setSnippet(const ObjectRef<Snippet>& snippet)
{
    m_snippet = snippet;
    m_vm->snippet = snippet;
    m_vm->setSelected(snippet);
    m_vm->reload();
    showSelected();
}

// An empty or deleted selection hands the fragment view an empty reference, so the editor lets go
// of the object as well as being hidden.
void SnippetView::showSelected()
{
    const ObjectRef<Snippet>& selected = m_vm->selected();
    const bool shows = selected && !selected->isDeleted();
    m_fragment->setSnippet(shows ? selected : ObjectRef<Snippet>());
    m_fragment->setVisible(shows);
    m_fragment->topBar()->setVisible(shows);
}

void SnippetView::snippetRemoved(const ObjectRef<Snippet>& removed)
{
    if (removed.get() != m_snippet.get()) {
        return; // a fragment: the model has selected the snippet's own tab if it was shown
    }
    // The page's own snippet is gone: nothing here may read it again.
    m_snippet.reset();
    // The model is emptied before the chips reload and the editor is updated, so both find no
    // snippet. The signal follows once the page is already blank.
    m_vm->snippet.reset();
    m_vm->setSelected({});
    m_chips->reload();
    showSelected();
    emit snippetDeleted(removed);
}

} // namespace brindlet
