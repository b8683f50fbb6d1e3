#pragma once

#include "ui-kit/Binding.h"

#include <QScrollArea>
#include <QString>

class QPlainTextEdit;

namespace brindlet {

class SectionView;

// The page shape of most tools, with plain text panes: "Input" (Paste and Copy, edits written to
// the input binding) beside "Output" (Copy only, showing the output and ignoring typing), at
// least 400 and at most 800 points high, and the tool's option view centred below. Scrolls
// vertically. The texts live in the tool's manager; call reload() when they change there.
class ToolIOView : public QScrollArea {
    Q_OBJECT
public:
    ToolIOView(plimsworth::Binding<QString> input, plimsworth::Binding<QString> output, QWidget* optionView,
        QWidget* parent = nullptr);

    // Shows the texts the bindings hold now.
    void reload();

    SectionView* inputSection() const { return m_inputSection; }
    SectionView* outputSection() const { return m_outputSection; }
    QPlainTextEdit* inputEditor() const { return m_inputEditor; }
    QPlainTextEdit* outputEditor() const { return m_outputEditor; }
    QWidget* paneRow() const { return m_paneRow; }

private:
    plimsworth::Binding<QString> m_input;
    plimsworth::Binding<QString> m_output;
    SectionView* m_inputSection = nullptr;
    SectionView* m_outputSection = nullptr;
    QPlainTextEdit* m_inputEditor = nullptr;
    QPlainTextEdit* m_outputEditor = nullptr;
    QWidget* m_paneRow = nullptr;
};

} // namespace brindlet
