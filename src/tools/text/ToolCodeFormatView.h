#pragma once

#include "editors/web/Language.h"
#include "ui-kit/Binding.h"

#include <QWidget>

class QPushButton;

namespace brindlet {

class Store;
class ToolAceEditorIOView;

// The page of a tool that beautifies and minifies code (JSON, XML): input and output code
// editors that both highlight the tool's language (otherwise with the user's editor settings,
// followed as they change) and, below them, an option box with the "Beautify" and "Minify"
// actions. The tool connects the buttons and calls reload() when its texts change.
class ToolCodeFormatView : public QWidget {
    Q_OBJECT
public:
    // The editors follow the editor settings of `store`.
    ToolCodeFormatView(const QString& optionHeader, Language language, plimsworth::Binding<QString> input,
        plimsworth::Binding<QString> output, Store& store, QWidget* parent = nullptr);

    void reload();

    ToolAceEditorIOView* ioView() const { return m_io; }
    QPushButton* beautifyButton() const { return m_beautify; }
    QPushButton* minifyButton() const { return m_minify; }

private:
    ToolAceEditorIOView* m_io = nullptr;
    QPushButton* m_beautify = nullptr;
    QPushButton* m_minify = nullptr;
};

} // namespace brindlet
