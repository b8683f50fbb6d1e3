#include "quick-insert/QuickNoteView.h"

#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "preferences/Store.h"
#include "quick-insert/MenuBarViewModel.h"
#include "ui-kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

QuickNoteView::QuickNoteView(MenuBarViewModel& model, QWidget* parent)
    : QuickNoteView(model, Store::shared(), parent)
{
}

QuickNoteView::QuickNoteView(MenuBarViewModel& model, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_store(store)
    , m_layout(new QVBoxLayout(this))
    , m_title(new QLineEdit(this))
    , m_add(new QToolButton(this))
    , m_placeholder(new QWidget(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 8, 12, 8);
    m_title->setPlaceholderText(QStringLiteral("Untitled"));
    m_title->setFrame(false);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_add->setIcon(plimsworth::SymbolIcons::icon(QStringLiteral("plus")));
    m_add->setText(QStringLiteral("Add"));
    m_add->setToolTip(QStringLiteral("Add to snippets"));
    m_add->setAutoRaise(true);
    top->addWidget(m_title, 1);
    top->addWidget(m_add);
    m_layout->addLayout(top);
    m_layout->addWidget(m_placeholder, 1);

    connect(&m_model, &MenuBarViewModel::titleChanged, this, &QuickNoteView::showModel);
    connect(&m_model, &MenuBarViewModel::textChanged, this, &QuickNoteView::showModel);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setTitle(text); });
    connect(m_add, &QToolButton::clicked, this, [this] {
        collectEdits();
        m_model.save();
    });
    connect(&m_store, &Store::preferenceChanged, this, [this](const Preference& preference) {
        if (m_editor != nullptr && m_editor->option() != preference.editor) {
            m_editor->setOption(preference.editor);
        }
    });
    showModel();
}

void QuickNoteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_editor == nullptr) {
        makeEditor();
    }
}

void QuickNoteView::hideEvent(QHideEvent* event)
{
    collectEdits();
    QWidget::hideEvent(event);
}

void QuickNoteView::makeEditor()
{
    MenuBarViewModel* model = &m_model;
    const plimsworth::Binding<QString> text(
        [model] { return model->text(); }, [model](const QString& value) { model->setText(value); });
    // The note has no language of its own: the editor settings' language colours it.
    const plimsworth::Binding<std::optional<QString>> noLanguage(
        [] { return std::optional<QString>(); }, [](const std::optional<QString>&) {});
    m_editor = new EditorView(text, noLanguage, m_store.preference().editor, {}, this);
    m_layout->replaceWidget(m_placeholder, m_editor);
    delete m_placeholder;
    m_placeholder = nullptr;
    // Made last, the editor would come after the bottom row in the Tab order: it follows "Add".
    QWidget* keys = m_editor;
    while (keys->focusProxy() != nullptr) {
        keys = keys->focusProxy(); // the widget that takes the keys (the view itself takes no focus)
    }
    QWidget::setTabOrder(m_add, keys);
    emit editorCreated();
}

void QuickNoteView::showModel()
{
    if (m_title->text() != m_model.title()) {
        m_title->setText(m_model.title());
    }
    // The editor writes the model itself; only a change from elsewhere ("Add" emptying the note)
    // goes back to the page (the host sends nothing when the page holds that text already).
    if (m_editor != nullptr && m_editor->editor()->host()->host().currentContent() != m_model.text()) {
        m_editor->reload();
    }
    m_add->setEnabled(!m_model.text().isEmpty());
}

void QuickNoteView::collectEdits()
{
    if (m_editor == nullptr) {
        return;
    }
    m_editor->deliverPendingEdits();
    // Keys typed just before: their report may still be on its way from the page.
    m_editor->editor()->host()->host().syncWithPage({});
}

} // namespace brindlet
