/*
 * Builds the editor, theme and Markdown controls and keeps them in step with the Store in both
 * directions. A user's change goes through write(), which alters a copy of the whole preference
 * and hands it to the Store; preferenceChanged leads to show(), which sets the controls from the
 * stored values. The pickers carry each choice's integer value as item data, and that value links
 * an entry to the preference. Showing a preference must not count as a user's change, or it would
 * be written again.
 */
#include "settings/EditorSettingsView.h"

#include "preferences/Store.h"
#include "settings/EditorSettingChoices.h"
#include "settings/SettingStepper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

namespace brindlet {

namespace {

QComboBox* makePicker(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    // With this policy the width follows the minimum length set below, 12 characters and an icon,
    // and not the longest title, so a long theme name can't widen the form.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    picker->setMaxVisibleItems(16);
    return picker;
}

// Shows the entry whose value is `value`, or none when the list does not hold it.
void choose(QComboBox* picker, int value)
{
    const QSignalBlocker blocker(picker);
    // findData() returns -1 for a value not in the list, and index -1 leaves the picker without a
    // choice. A dark theme stored as the light one would show this way, and the preference itself
    // stays as it is.
    picker->setCurrentIndex(picker->findData(value));
}

} // namespace

// The form becomes the parent of this object and deletes it. `store` is kept by reference and used
// by the handlers, so it must outlive the section.
EditorSettingSection::EditorSettingSection(Store& store, SettingsForm& form)
    : QObject(&form)
    , m_store(store)
{
    QWidget* parent = form.widget();

    QFormLayout* editor = form.addSection(QStringLiteral("Editor"));
    m_lineNumber = new QCheckBox(QStringLiteral("Line Number"), parent);
    editor->addRow(m_lineNumber);
    m_wraps = new QCheckBox(QStringLiteral("Line Wrapping"), parent);
    editor->addRow(m_wraps);
    m_indentMethod = makePicker(parent);
    for (const IndentMethod method : IndentMethod::allCases()) {
        m_indentMethod->addItem(method.title(), int(method.value()));
    }
    editor->addRow(QStringLiteral("Indent Using:"), m_indentMethod);
    m_indentWidth = new SettingStepper(QStringLiteral("Indent Width: "), 1, 20, parent);
    editor->addRow(m_indentWidth);
    m_fontSize = new SettingStepper(QStringLiteral("Font Size: "), 5, 100, parent);
    editor->addRow(m_fontSize);
    m_language = makePicker(parent);
    for (const Language language : EditorSettingChoices::languages()) {
        m_language->addItem(language.title(), int(language.value()));
    }
    editor->addRow(QStringLiteral("Default Language:"), m_language);

    QFormLayout* themes = form.addSection(QStringLiteral("Themes"));
    m_lightTheme = makePicker(parent);
    for (const Theme theme : EditorSettingChoices::lightThemes()) {
        m_lightTheme->addItem(theme.title(), int(theme.value()));
    }
    themes->addRow(QStringLiteral("Light Theme:"), m_lightTheme);
    m_darkTheme = makePicker(parent);
    for (const Theme theme : EditorSettingChoices::darkThemes()) {
        m_darkTheme->addItem(theme.title(), int(theme.value()));
    }
    themes->addRow(QStringLiteral("Dark Theme:"), m_darkTheme);

    QFormLayout* markdown = form.addSection(QStringLiteral("Markdown"));
    m_markdownTheme = makePicker(parent);
    for (const MarkdownOption::Theme theme : EditorSettingChoices::markdownThemes()) {
        m_markdownTheme->addItem(theme.title(), int(theme.value()));
    }
    markdown->addRow(QStringLiteral("Preview Style:"), m_markdownTheme);

    // toggled is emitted for a change made by code as well as for a click, which is why show()
    // blocks the check boxes while it sets them.
    connect(m_lineNumber, &QCheckBox::toggled, this,
        [this](bool on) { write([on](Preference& p) { p.editor.showsLineNumber = on; }); });
    connect(
        m_wraps, &QCheckBox::toggled, this, [this](bool on) { write([on](Preference& p) { p.editor.wraps = on; }); });
    // activated is emitted only when the user picks an entry, not when code sets the index, so
    // what show() puts into a picker is not written back.
    connect(m_indentMethod, &QComboBox::activated, this, [this](int index) {
        const auto value = IndentMethod::Value(m_indentMethod->itemData(index).toInt());
        write([value](Preference& p) { p.editor.indentMethod = value; });
    });
    connect(m_indentWidth, &SettingStepper::stepped, this,
        [this](qint64 value) { write([value](Preference& p) { p.editor.indentWidth = value; }); });
    connect(m_fontSize, &SettingStepper::stepped, this,
        [this](qint64 value) { write([value](Preference& p) { p.editor.fontSize = value; }); });
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const auto value = Language::Value(m_language->itemData(index).toInt());
        write([value](Preference& p) { p.editor.language = value; });
    });
    connect(m_lightTheme, &QComboBox::activated, this, [this](int index) {
        // The row can't stand for the theme, as the entries are sorted and the dark ones left out.
        // If the entry at row 2 carries the value 7, then 7 is what gets written.
        const auto value = Theme::Value(m_lightTheme->itemData(index).toInt());
        write([value](Preference& p) { p.editor.lightTheme = value; });
    });
    connect(m_darkTheme, &QComboBox::activated, this, [this](int index) {
        const auto value = Theme::Value(m_darkTheme->itemData(index).toInt());
        write([value](Preference& p) { p.editor.darkTheme = value; });
    });
    connect(m_markdownTheme, &QComboBox::activated, this, [this](int index) {
        const auto value = MarkdownOption::Theme::Value(m_markdownTheme->itemData(index).toInt());
        write([value](Preference& p) { p.markdownOption.theme = value; });
    });

    connect(&m_store, &Store::preferenceChanged, this, &EditorSettingSection::show);
    // The signal tells of later changes only, so the present preference is shown once by hand.
    // This must come after the controls are made, since show() uses them without a null test.
    show(m_store.preference());
}

// Applies `change` to a fresh copy of the Store's preference, so an edit is laid over the latest
// values. Going from font size 12 to 13 this way keeps a theme chosen elsewhere a moment before; a
// copy kept from construction would bring the old theme back. `change` runs before this returns.
void EditorSettingSection::write(const std::function<void(Preference&)>& change)
{
    Preference preference = m_store.preference();
    change(preference);
    m_store.setPreference(preference);
}

void EditorSettingSection::show(const Preference& preference)
{
    const Option& editor = preference.editor;
    {
        // Without the blocker, a new check state would emit toggled and send the preference
        // through write() while it is still being shown. The braces end the blocking at once, so
        // later clicks are heard.
        const QSignalBlocker blocker(m_lineNumber);
        m_lineNumber->setChecked(editor.showsLineNumber);
    }
    {
        const QSignalBlocker blocker(m_wraps);
        m_wraps->setChecked(editor.wraps);
    }
    choose(m_indentMethod, int(editor.indentMethod.value()));
    m_indentWidth->setValue(editor.indentWidth);
    m_fontSize->setValue(editor.fontSize);
    choose(m_language, int(editor.language.value()));
    choose(m_lightTheme, int(editor.lightTheme.value()));
    choose(m_darkTheme, int(editor.darkTheme.value()));
    choose(m_markdownTheme, int(preference.markdownOption.theme.value()));
}

// The base class is built before m_section, so the section finds a ready form to add its rows to.
EditorSettingsView::EditorSettingsView(Store& store, QWidget* parent)
    : SettingsForm(parent)
    , m_section(new EditorSettingSection(store, *this))
{
}

} // namespace brindlet
