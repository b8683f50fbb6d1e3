#pragma once

#include "tools/generators/QuickType.h"
#include "ui-kit/Binding.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace brindlet {

class OptionSectionView;

// The "Types" rows of the Generate Model options: "Type name", "Source", "Language" (sorted by
// title), "Only type" and "Optional properties". Each edit writes the bound options at once.
class ToolGenerateModelRendererOptionSection : public QWidget {
    Q_OBJECT
public:
    explicit ToolGenerateModelRendererOptionSection(
        plimsworth::Binding<QuickType::Options> options, QWidget* parent = nullptr);

    // Shows the bound options (the caret of the type name stays where it is).
    void reload();

    QLineEdit* typeNameField() const { return m_typeName; }
    QComboBox* sourcePicker() const { return m_source; }
    QComboBox* languagePicker() const { return m_language; }
    QCheckBox* justTypesToggle() const { return m_justTypes; }
    QCheckBox* allPropertiesOptionalToggle() const { return m_allPropertiesOptional; }

private:
    plimsworth::Binding<QuickType::Options> m_options;
    QLineEdit* m_typeName = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_language = nullptr;
    QCheckBox* m_justTypes = nullptr;
    QCheckBox* m_allPropertiesOptional = nullptr;
};

// The rows of the Swift renderer: "Declare properties as var" and "Implement protocol".
class ToolGenerateModelSwiftOptionView : public QWidget {
    Q_OBJECT
public:
    explicit ToolGenerateModelSwiftOptionView(
        plimsworth::Binding<QuickType::SwiftOptions> swift, QWidget* parent = nullptr);

    void reload();

    QCheckBox* mutablePropertiesToggle() const { return m_mutableProperties; }
    QComboBox* protocolPicker() const { return m_protocol; }

private:
    plimsworth::Binding<QuickType::SwiftOptions> m_swift;
    QCheckBox* m_mutableProperties = nullptr;
    QComboBox* m_protocol = nullptr;
};

// The option form of the Generate Model page: the "Types" section and the "Swift" section,
// whose rows show only while the target language is Swift.
class ToolGenerateModelOptionSections : public QWidget {
    Q_OBJECT
public:
    explicit ToolGenerateModelOptionSections(
        plimsworth::Binding<QuickType::Options> options, QWidget* parent = nullptr);

    void reload();

    ToolGenerateModelRendererOptionSection* rendererSection() const { return m_renderer; }
    OptionSectionView* swiftSection() const { return m_swiftSection; }
    ToolGenerateModelSwiftOptionView* swiftOptionView() const { return m_swift; }

private:
    plimsworth::Binding<QuickType::Options> m_options;
    ToolGenerateModelRendererOptionSection* m_renderer = nullptr;
    OptionSectionView* m_swiftSection = nullptr;
    ToolGenerateModelSwiftOptionView* m_swift = nullptr;
};

} // namespace brindlet
