#pragma once

#include "ui-kit/Binding.h"

#include <QScrollArea>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace brindlet {

class BusyIndicatorOverlay;
class LargeTextEdit;
class SectionView;

// The page shape of most tools, with plain text panes: "Input" (Paste and Copy, edits written to
// the input binding) beside "Output" (Copy only, showing the output and ignoring typing), at
// least 400 and at most 800 points high, and the tool's option view centred below. Scrolls
// vertically. The texts live in the tool's manager; call reload() when they change there.
// Both panes are LargeTextEdits: a text of many megabytes or one long line shows without
// stalling the window, and a pane that shows only the start of a text says so below it.
class ToolIOView : public QScrollArea {
    Q_OBJECT
public:
    ToolIOView(plimsworth::Binding<QString> input, plimsworth::Binding<QString> output, QWidget* optionView,
        QWidget* parent = nullptr);

    // Shows the texts the bindings hold now.
    void reload();
    // Whether the tool is computing a new output: once it has been for workingDelay, the output
    // pane shows the busy indicator until the work ends.
    void setWorking(bool working);
    static constexpr int workingDelayMs = 300; // BusyIndicatorOverlay::delayMs
    bool showsBusyIndicator() const;

    SectionView* inputSection() const { return m_inputSection; }
    SectionView* outputSection() const { return m_outputSection; }
    QPlainTextEdit* inputEditor() const;
    QPlainTextEdit* outputEditor() const;
    QLabel* inputNotice() const { return m_inputNotice; }
    QLabel* outputNotice() const { return m_outputNotice; }
    QWidget* paneRow() const { return m_paneRow; }

private:
    plimsworth::Binding<QString> m_input;
    plimsworth::Binding<QString> m_output;
    SectionView* m_inputSection = nullptr;
    SectionView* m_outputSection = nullptr;
    LargeTextEdit* m_inputEditor = nullptr;
    LargeTextEdit* m_outputEditor = nullptr;
    QLabel* m_inputNotice = nullptr;
    QLabel* m_outputNotice = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
    QWidget* m_paneRow = nullptr;
};

} // namespace brindlet
