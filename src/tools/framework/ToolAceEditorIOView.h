#pragma once

#include "editors/web/Option.h"
#include "ui-kit/Binding.h"

#include <QScrollArea>
#include <QString>

namespace brindlet {

class BusyIndicatorOverlay;
class EditorView;
class SectionView;

// The page shape of the tools with code panes: "Input" (Paste and Copy) and "Output" (Copy
// only) code editors side by side, at least 600 points high (the output at least 250 wide), and
// the tool's option view below. The panes take their language from the options. Edits in the
// output editor never reach the tool's output. Call reload() when the texts change in the tool's
// manager, setOptions() when the options change.
class ToolAceEditorIOView : public QScrollArea {
    Q_OBJECT
public:
    ToolAceEditorIOView(plimsworth::Binding<QString> input, plimsworth::Binding<QString> output,
        const Option& inputOption, const Option& outputOption, QWidget* optionView, QWidget* parent = nullptr);

    // The user's editor option with its language replaced by the pane's `language`.
    static Option editorOption(const Option& userOption, Language language);

    void reload();
    void setOptions(const Option& inputOption, const Option& outputOption);
    // Whether the tool is computing a new output: the output pane shows the busy indicator once
    // the work has lasted a moment (BusyIndicatorOverlay).
    void setWorking(bool working);
    bool showsBusyIndicator() const;

    SectionView* inputSection() const { return m_inputSection; }
    SectionView* outputSection() const { return m_outputSection; }
    EditorView* inputEditor() const { return m_inputEditor; }
    EditorView* outputEditor() const { return m_outputEditor; }

private:
    plimsworth::Binding<QString> m_input;
    plimsworth::Binding<QString> m_output;
    SectionView* m_inputSection = nullptr;
    SectionView* m_outputSection = nullptr;
    EditorView* m_inputEditor = nullptr;
    EditorView* m_outputEditor = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
};

} // namespace brindlet
