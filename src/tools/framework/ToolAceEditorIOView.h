#pragma once

#include "editors/web/Option.h"
#include "ui-kit/Binding.h"

#include <QScrollArea>
#include <QString>

#include <functional>

namespace brindlet {

class BusyIndicatorOverlay;
class EditorView;
class SectionView;
class ToolIOManager;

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

    // Sends the texts that changed to the panes. A new output counts as work until the output
    // page has taken it (a page takes megabytes in seconds), so the busy indicator shows then too.
    void reload();
    void setOptions(const Option& inputOption, const Option& outputOption);
    // The input pane takes no text longer than `manager` does: its page refuses a longer paste or
    // edit itself, and the manager's output says the input is too long.
    void limitInput(ToolIOManager& manager);
    // The same for a tool of its own: `refused` says why when the page refuses a text.
    void limitInput(qsizetype length, std::function<void()> refused);
    // The height below which the panes do not shrink (600 unless set); above it they share the
    // page's height with the option view.
    void setPaneMinimumHeight(int height);
    // Whether the tool is computing a new output: the output pane shows the busy indicator once
    // the work has lasted a moment (BusyIndicatorOverlay).
    void setWorking(bool working);
    bool showsBusyIndicator() const;
    // Whether the tool works or the output page has not yet taken the newest output.
    bool isWorking() const { return m_toolWorking || m_outputPending; }

    SectionView* inputSection() const { return m_inputSection; }
    SectionView* outputSection() const { return m_outputSection; }
    EditorView* inputEditor() const { return m_inputEditor; }
    EditorView* outputEditor() const { return m_outputEditor; }

private:
    void updateBusyIndicator();

    plimsworth::Binding<QString> m_input;
    plimsworth::Binding<QString> m_output;
    SectionView* m_inputSection = nullptr;
    SectionView* m_outputSection = nullptr;
    EditorView* m_inputEditor = nullptr;
    EditorView* m_outputEditor = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
    QString m_sentOutput; // the output last handed to the output page
    bool m_toolWorking = false;
    bool m_outputPending = false;
    quint64 m_outputRequest = 0;
};

} // namespace brindlet
