/*
 * Shows the folder form and the language list as two pages of one stack, with EditFolderForm as
 * the single source of the values. Edits go from the widgets into the form, whose changed() signal
 * runs syncFromForm() to redraw them. The form page lives as long as the sheet, while the language
 * page is built by showLanguagePicker() and discarded by showForm(). The confirm button leads
 * through confirm() to add() or update(), which write first and then close the sheet.
 */
#include "library/EditFolderView.h"

#include "library/EditFolderForm.h"
#include "library/SelectLanguageView.h"
#include "library/SheetNavigationBar.h"
#include "store/FolderLoader.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {
constexpr QSize kFormSize(400, 200);
constexpr QSize kPickerSize(400, 380);
} // namespace

EditFolderView::EditFolderView(ObjectRef<Folder> folder, QWidget* parent)
    : EditFolderView(std::move(folder), FolderLoader::shared(), QString(), Language::text, false, parent)
{
}

EditFolderView::EditFolderView(ObjectRef<Folder> folder, FolderLoader& folderLoader, const QString& name,
    Language language, bool hasAppeared, QWidget* parent)
    : QDialog(parent)
    , m_form(new EditFolderForm(std::move(folder), folderLoader, name, language, hasAppeared, this))
{
    setWindowTitle(QStringLiteral("Folder"));
    setFixedSize(kFormSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    // The page must exist before the first syncFromForm(), which uses its widgets without null
    // checks.
    buildFormPage();
    connect(m_form, &EditFolderForm::changed, this, [this] { syncFromForm(); });
    syncFromForm();
}

EditFolderView::~EditFolderView() = default;

EditFolderView* EditFolderView::present(QWidget* window, ObjectRef<Folder> folder)
{
    auto* sheet = new EditFolderView(std::move(folder), window != nullptr ? window->window() : nullptr);
    // open() returns at once, so the sheet outlives this function and deletes itself when
    // accepted, rejected or closed. The returned pointer is valid only until then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

void EditFolderView::buildFormPage()
{
    m_formPage = new QWidget(m_stack);
    auto* pageLayout = new QVBoxLayout(m_formPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    auto* bar = new SheetNavigationBar(QStringLiteral("Folder"), m_formPage);
    m_cancelButton = bar->addLeadingButton(QStringLiteral("Cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_confirmButton = bar->addButton(m_form->confirmTitle());
    m_confirmButton->setDefault(true);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    pageLayout->addWidget(bar);

    auto* group = new QFrame(m_formPage);
    group->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(group);
    form->setContentsMargins(12, 10, 12, 10);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    m_nameField = new QLineEdit(group);
    // Filled before the connection is made, so this first text is not sent back to the form.
    m_nameField->setText(m_form->name());
    // textChanged also fires for setText(), so text set by code reaches the form just as typed
    // text does.
    connect(m_nameField, &QLineEdit::textChanged, m_form, &EditFolderForm::setName);
    form->addRow(QStringLiteral("Name"), m_nameField);

    m_languageButton = new QToolButton(group);
    m_languageButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_languageButton->setIconSize(QSize(18, 18));
    m_languageButton->setAutoRaise(true);
    m_languageButton->setCursor(Qt::PointingHandCursor);
    m_languageButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_languageButton, &QToolButton::clicked, this, [this] { showLanguagePicker(); });
    form->addRow(QStringLiteral("Language"), m_languageButton);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 16);
    body->addWidget(group);
    body->addStretch(1);
    pageLayout->addLayout(body, 1);
    m_stack->addWidget(m_formPage);
}

void EditFolderView::syncFromForm()
{
    // Each typed character comes back here through changed(). Calling setText() with the same text
    // would still move the cursor to the end, which would disturb typing in the middle of a name.
    if (m_nameField->text() != m_form->name()) {
        m_nameField->setText(m_form->name());
    }
    const Language language = m_form->language();
    m_languageButton->setIcon(language.iconImage());
    m_languageButton->setText(language.title());
    m_confirmButton->setText(m_form->confirmTitle());
    m_confirmButton->setEnabled(m_form->canConfirm());
}

void EditFolderView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // May run on every show event; the form itself ignores the calls after the first.
    loadFolder();
    // The sheet opens ready for typing the name.
    if (m_pickerPage == nullptr) {
        m_nameField->setFocus(Qt::OtherFocusReason);
    }
}

void EditFolderView::loadFolder()
{
    m_form->loadFolder();
}

void EditFolderView::add()
{
    m_form->add();
    accept();
}

void EditFolderView::update(Folder& folder)
{
    m_form->update(folder);
    accept();
}

void EditFolderView::confirm()
{
    // add() and update() do not test the name themselves, so this check keeps an empty one from
    // being written on this path.
    if (!m_form->canConfirm()) {
        return;
    }
    if (m_form->folder()) {
        update(*m_form->folder());
    } else {
        add();
    }
}

void EditFolderView::showLanguagePicker()
{
    // A second call while the list is open would otherwise add another page and lose the pointer
    // to the first.
    if (m_pickerPage != nullptr) {
        return;
    }
    m_pickerPage = new QWidget(m_stack);
    auto* pageLayout = new QVBoxLayout(m_pickerPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* bar = new SheetNavigationBar(QStringLiteral("Language"), m_pickerPage);
    bar->showBackButton(QStringLiteral("Folder"));
    connect(bar, &SheetNavigationBar::backRequested, this, [this] { showForm(); });
    pageLayout->addWidget(bar);

    EditFolderForm* form = m_form;
    // Through an optional binding: the list shows the current language and cannot clear it.
    m_picker = new SelectLanguageView(
        plimsworth::Binding<std::optional<Language>>([form] { return std::optional<Language>(form->language()); },
            [form](const std::optional<Language>& language) {
                // The form's language is not optional, so an empty value is ignored and the
                // current choice stays.
                if (language) {
                    form->setLanguage(*language);
                }
            }),
        [this] {
            // Queued so that the list's own callback returns before showForm() takes its page off
            // the stack.
            QMetaObject::invokeMethod(
                this, [this] { showForm(); }, Qt::QueuedConnection);
        },
        m_pickerPage);
    pageLayout->addWidget(m_picker, 1);
    m_stack->addWidget(m_pickerPage);
    // The list page is 180 pixels taller than the form at the same width of 400; showForm()
    // restores the form's size.
    setFixedSize(kPickerSize);
    m_stack->setCurrentWidget(m_pickerPage);
    m_picker->setFocus();
}

void EditFolderView::showForm()
{
    // Makes a repeated request harmless, such as the back button pressed while a queued return is
    // still waiting.
    if (m_pickerPage == nullptr) {
        return;
    }
    m_stack->setCurrentWidget(m_formPage);
    QWidget* page = m_pickerPage;
    // Cleared before the page is really gone, so showLanguagePicker() can build a new one at once
    // and languagePicker() returns no dying widget.
    m_pickerPage = nullptr;
    m_picker = nullptr;
    // removeWidget() does not delete the page, hence the separate deleteLater().
    m_stack->removeWidget(page);
    page->deleteLater();
    setFixedSize(kFormSize);
    // Has no effect once the sheet has loaded, so the language just picked is not replaced by the
    // stored one.
    loadFolder();
    m_nameField->setFocus();
}

} // namespace brindlet
