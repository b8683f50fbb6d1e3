#pragma once

#include "editors/web/Option.h"

#include <QWidget>

class QPushButton;

namespace brindlet {

class ToolAceEditorIOView;
class ToolJsonManager;

// The JSON tool's page: the input and output code editors (both highlighting JSON, otherwise
// with the user's editor settings) and the "Option" box with the "Beautify" and "Minify"
// actions. The output changes only when a button is pressed.
class ToolJsonView : public QWidget {
    Q_OBJECT
public:
    explicit ToolJsonView(ToolJsonManager& manager, QWidget* parent = nullptr);

    // The user's editor option with the language set to JSON.
    static Option editorOption(const Option& userOption);

    ToolAceEditorIOView* ioView() const { return m_io; }
    QPushButton* beautifyButton() const { return m_beautify; }
    QPushButton* minifyButton() const { return m_minify; }

private:
    ToolAceEditorIOView* m_io = nullptr;
    QPushButton* m_beautify = nullptr;
    QPushButton* m_minify = nullptr;
};

} // namespace brindlet
