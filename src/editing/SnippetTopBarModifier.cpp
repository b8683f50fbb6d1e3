/*
 * Lays out the fragment editor's toolbar and turns its controls into calls on the shared view
 * model, which does the actual work. Preview and placeholder state live in the model: a click
 * changes the model, and the model's change signal then updates the button or opens and closes the
 * popover. The title field writes straight into the current snippet, while reload() brings the
 * snippet's title, language and usability back into the controls. Handlers read m_snippet when
 * they run, so setSnippet() can re-target the bar without reconnecting anything.
 */
#include "editing/SnippetTopBarModifier.h"

#include "editing/InsertPlaceholderView.h"
#include "editing/Popover.h"
#include "editing/SnippetFragmentViewModel.h"
#include "library/SaveAsService.h"
#include "library/ShareButton.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/Styles.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// Tab focus only: a click on one of these buttons does not take the keyboard focus from the widget
// that has it. An empty `help` leaves the button without a tooltip.
QToolButton* toolButton(QWidget* parent, const QString& help)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setFocusPolicy(Qt::TabFocus);
    if (!help.isEmpty()) {
        button->setToolTip(help);
    }
    return button;
}

} // namespace

// Keeps `vm` by reference and uses it in the button handlers, so the model must outlive the bar's
// use.
SnippetTopBarModifier::SnippetTopBarModifier(
    const ObjectRef<Snippet>& snippet, SnippetFragmentViewModel& vm, QWidget* parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_vm(vm)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(4);

    m_title = new QLineEdit(this);
    m_title->setPlaceholderText(QStringLiteral("Untitled"));
    QFont titleFont = plimsworth::font(plimsworth::TextStyle::title3);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    plimsworth::clearBackgroundStyle(m_title);
    m_title->setMinimumWidth(160);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_title, 1);
    layout->addStretch(0);

    m_markdown = toolButton(this, QStringLiteral("Preview Markdown"));
    m_markdown->setCheckable(true);
    m_placeholder = toolButton(this, QStringLiteral("Insert placeholders"));
    m_info = toolButton(this, QString());
    m_copy = toolButton(this, QStringLiteral("Copy"));
    m_actions = toolButton(this, QString());
    m_actions->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow Qt draws on a button that has a menu.
    m_actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_menu = new QMenu(m_actions);
    // paintIcons() finds these actions by position, 0 for "Format" and 1 for "Save As", so an
    // action added before or between them shifts the icons.
    QAction* format = m_menu->addAction(QStringLiteral("Format"));
    format->setObjectName(QStringLiteral("format"));
    QAction* saveAs = m_menu->addAction(QStringLiteral("Save As"));
    saveAs->setObjectName(QStringLiteral("saveAs"));
    m_actions->setMenu(m_menu);

    layout->addWidget(m_markdown);
    layout->addWidget(m_placeholder);
    {
        // The share button keeps these closures and asks for the text when it needs it, so they
        // follow m_snippet after a switch. The guarded pointer gives an empty text or the untitled
        // file name once the bar is gone.
        QPointer<SnippetTopBarModifier> self(this);
        auto content
            = [self] { return self && self->m_snippet ? SnippetFragmentViewModel::body(*self->m_snippet) : QString(); };
        m_share = new ShareButton(content, this);
        // Saved to a file, the text is offered under the snippet's name, as "Save As" offers it.
        m_share->setFileName([self] {
            return self && self->m_snippet ? SaveAsService::suggestedName(*self->m_snippet)
                                           : SharingService::untitledFileName();
        });
        layout->addWidget(m_share);
    }
    layout->addWidget(m_info);
    layout->addWidget(m_copy);
    layout->addWidget(m_actions);

    // Runs after the buttons and the menu exist, since it dereferences them all.
    paintIcons();
    connect(
        &plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &SnippetTopBarModifier::paintIcons);
    connect(&vm, &SnippetFragmentViewModel::previewsMarkdownChanged, this, &SnippetTopBarModifier::paintIcons);

    // textEdited is emitted for the user's typing but not for setText(), so a title put in by
    // reload() is not written back or reported as an edit.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_snippet) {
            SnippetFragmentViewModel::titleBinding(m_snippet).set(text);
            emit titleEdited();
        }
    });
    // The checkable button has already flipped itself by now; paintIcons() then sets the checked
    // state from the model. setChecked() emits no clicked signal, so this does not loop.
    connect(m_markdown, &QToolButton::clicked, this, [this] { m_vm.togglePreviewsMarkdown(); });
    connect(m_placeholder, &QToolButton::clicked, this, [this] { m_vm.setShowsInsertPlaceholder(true); });
    connect(m_info, &QToolButton::clicked, this, [this] { m_vm.showInfo(m_snippet); });
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (m_snippet) {
            m_vm.copy(*m_snippet);
        }
    });
    connect(format, &QAction::triggered, this, [this] { m_vm.format(m_snippet); });
    connect(saveAs, &QAction::triggered, this, [this] {
        if (m_snippet) {
            m_vm.saveAs(*m_snippet);
        }
    });
    connect(&vm, &SnippetFragmentViewModel::showsInsertPlaceholderChanged, this,
        [this] { showPlaceholderSheet(m_vm.showsInsertPlaceholder()); });
    reload();
}

// Serves both appearance changes and preview changes: the icons are made afresh, and the Markdown
// button takes its checked state and tint from the model.
void SnippetTopBarModifier::paintIcons()
{
    using plimsworth::Color;
    using plimsworth::SymbolIcons;
    const bool previewing = m_vm.previewsMarkdown();
    m_markdown->setChecked(previewing);
    m_markdown->setIcon(SymbolIcons::icon("markdown"_sym, previewing ? Color::accentColor() : Color::label()));
    m_placeholder->setIcon(SymbolIcons::icon("ellipsis.curlybraces"_sym));
    m_info->setIcon(SymbolIcons::icon("info.circle"_sym));
    m_copy->setIcon(SymbolIcons::icon("doc"_sym));
    m_actions->setIcon(SymbolIcons::icon("gearshape"_sym));
    const QList<QAction*> actions = m_menu->actions();
    actions[0]->setIcon(SymbolIcons::icon("paintbrush"_sym));
    actions[1]->setIcon(SymbolIcons::icon("square.and.arrow.down"_sym));
}

// Compares the objects themselves, not their contents: handing in the same object again refreshes
// nothing, and a changed title or language needs reload().
void SnippetTopBarModifier::setSnippet(const ObjectRef<Snippet>& snippet)
{
    if (snippet.get() == m_snippet.get()) {
        return;
    }
    m_snippet = snippet;
    reload();
}

void SnippetTopBarModifier::reload()
{
    // A null or deleted snippet counts as unusable: the title is cleared without reading the
    // object, and the && below likewise keeps its language from being read.
    const bool usable = m_snippet && !m_snippet->isDeleted();
    const QString title = usable ? SnippetFragmentViewModel::titleBinding(m_snippet).get() : QString();
    // setText() moves the caret to the end, so a field that already holds the title is left alone
    // while the user types in it.
    if (m_title->text() != title) {
        m_title->setText(title);
    }
    m_title->setEnabled(usable);
    m_markdown->setVisible(usable && SnippetFragmentViewModel::resolvedLanguage(*m_snippet) == Language::markdown);
    for (QWidget* control : { static_cast<QWidget*>(m_placeholder), static_cast<QWidget*>(m_info),
             static_cast<QWidget*>(m_copy), static_cast<QWidget*>(m_actions) }) {
        control->setEnabled(usable);
    }
}

InsertPlaceholderView* SnippetTopBarModifier::insertPlaceholderView() const
{
    return m_popover ? qobject_cast<InsertPlaceholderView*>(m_popover->content()) : nullptr;
}

// Follows the model's flag and is reached through its change signal, so code that wants the sheet
// open or closed sets the flag instead of calling this.
void SnippetTopBarModifier::showPlaceholderSheet(bool shows)
{
    if (!shows) {
        Popover::dismiss(m_popover);
        return;
    }
    // A sheet that is already open stays, with whatever the user has entered in it.
    if (m_popover) {
        return;
    }
    QPointer<SnippetTopBarModifier> self(this);
    // Closing goes through the model: the sheet's own dismissal and the popover's closed signal
    // both clear the flag, so it does not stay true after the popover has gone.
    auto dismiss = [self] {
        if (self) {
            self->m_vm.setShowsInsertPlaceholder(false);
        }
    };
    auto* sheet = new InsertPlaceholderView(
        [self](const QString& mark) {
            if (self) {
                self->m_vm.insert(mark);
            }
        },
        dismiss);
    m_popover = new Popover(QStringLiteral("Placeholder"), sheet, QSize(400, 500), this);
    connect(m_popover, &Popover::closed, this, dismiss);
    m_popover->showBelow(m_placeholder);
    sheet->setFocus();
}

} // namespace brindlet
