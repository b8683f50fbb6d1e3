#pragma once

#include "editors/native/CodeEditor.h"
#include "editors/native/UXCodeTextView.h"

#include <QWidget>

#include <memory>

namespace gallimont {

// A flag shared by reference: flipping it changes no configuration.
class ReferenceTypeBool {
public:
    explicit ReferenceTypeBool(bool value = false)
        : value(value)
    {
    }
    bool value;
};

// The text view's part of a CodeEditor: the configuration it pushes into a UXCodeTextView on
// every update, and the coordinator that writes the user's edits and selection back.
struct UXCodeTextViewRepresentable {
    plimsworth::Binding<QString> source;
    std::optional<plimsworth::Binding<TextRange>> selection;
    std::optional<plimsworth::Binding<double>> fontSize;
    std::optional<Language> language;
    ThemeName themeName;
    Flags flags;
    IndentStyle indentStyle;
    QSizeF inset;
    PairTable autoPairs;
    bool autoscroll = true;
    std::shared_ptr<ReferenceTypeBool> isCurrentlyUpdatingView;

    // Made from the editor's fields (the resolved pair table) with the given update flag.
    UXCodeTextViewRepresentable(const CodeEditor& editor, std::shared_ptr<ReferenceTypeBool> isCurrentlyUpdatingView);

    // The text view's delegate (below).
    class Coordinator;

    std::unique_ptr<Coordinator> makeCoordinator() const;
    // A new text view, configured, with `coordinator` as its delegate.
    UXCodeTextView* makeView(Coordinator& coordinator, QWidget* parent) const;
    void updateView(UXCodeTextView& view, Coordinator& coordinator) const;

private:
    void pushConfiguration(UXCodeTextView& view) const;
};

// The text view's delegate: copies allowed by the flags, the bound font size, and the
// user's edits written back. It always works with the newest configuration it was given.
class UXCodeTextViewRepresentable::Coordinator : public UXCodeTextViewDelegate {
public:
    explicit Coordinator(UXCodeTextViewRepresentable parent);
    UXCodeTextViewRepresentable parent;

    bool allowCopy() const override;
    std::optional<double> fontSize() const override;
    void setFontSize(std::optional<double> size) override;

    // The view's text changed: the whole text goes into `source` (never during an update).
    void textDidChange(UXCodeTextView* view);
    // The view's selection changed: into `selection` when bound and different.
    void textViewDidChangeSelection(UXCodeTextView* view);
};

// A native code editor on screen: the text view of a CodeEditor configuration, kept across
// configurations. Give it each new configuration with setConfig().
//
//     auto* editor = new CodeEditorWidget(CodeEditor(Binding<QString>::to(m_text), std::nullopt,
//         Language::swift), parent);
//     editor->setConfig(CodeEditor(..., ThemeName::agate));   // pushed into the same view
class CodeEditorWidget : public QWidget {
    Q_OBJECT
public:
    explicit CodeEditorWidget(const CodeEditor& editor, QWidget* parent = nullptr);
    ~CodeEditorWidget() override;

    void setConfig(const CodeEditor& editor);
    UXCodeTextView* textView() const { return m_textView; }

private:
    std::shared_ptr<ReferenceTypeBool> m_isCurrentlyUpdatingView = std::make_shared<ReferenceTypeBool>(false);
    std::unique_ptr<UXCodeTextViewRepresentable::Coordinator> m_coordinator;
    UXCodeTextView* m_textView = nullptr;
};

} // namespace gallimont
