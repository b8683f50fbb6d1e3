#pragma once

#include "settings/SettingsForm.h"

#include <QObject>

#include <functional>

class QCheckBox;
class QComboBox;

namespace brindlet {

class SettingStepper;
class Store;
struct Preference;

// The rows of the "Text Editing" tab in three groups, "Editor", "Themes" and "Markdown", each
// bound to one field of the store's preference. A change writes the whole preference back at once
// (one announcement); every announcement, whatever made it, is shown.
class EditorSettingSection : public QObject {
    Q_OBJECT
public:
    EditorSettingSection(Store& store, SettingsForm& form);

    QCheckBox* lineNumberSwitch() const { return m_lineNumber; }
    QCheckBox* wrapsSwitch() const { return m_wraps; }
    QComboBox* indentMethodPicker() const { return m_indentMethod; }
    SettingStepper* indentWidthStepper() const { return m_indentWidth; }
    SettingStepper* fontSizeStepper() const { return m_fontSize; }
    QComboBox* languagePicker() const { return m_language; }
    QComboBox* lightThemePicker() const { return m_lightTheme; }
    QComboBox* darkThemePicker() const { return m_darkTheme; }
    QComboBox* markdownThemePicker() const { return m_markdownTheme; }

private:
    void show(const Preference& preference);
    // Reads the preference, lets `change` alter it and writes it back.
    void write(const std::function<void(Preference&)>& change);

    Store& m_store;
    QCheckBox* m_lineNumber;
    QCheckBox* m_wraps;
    QComboBox* m_indentMethod;
    SettingStepper* m_indentWidth;
    SettingStepper* m_fontSize;
    QComboBox* m_language;
    QComboBox* m_lightTheme;
    QComboBox* m_darkTheme;
    QComboBox* m_markdownTheme;
};

// The "Text Editing" tab: how every code editor looks and behaves, and the Markdown preview's
// style. It shows no editor of its own.
class EditorSettingsView : public SettingsForm {
    Q_OBJECT
public:
    explicit EditorSettingsView(Store& store, QWidget* parent = nullptr);

    EditorSettingSection* section() const { return m_section; }

private:
    EditorSettingSection* m_section;
};

} // namespace brindlet
