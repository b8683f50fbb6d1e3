#pragma once

#include <QWidget>

class QPushButton;

namespace brindlet {

class Store;
class ToolAceEditorIOView;
class ToolGenerateModelManager;
class ToolGenerateModelOptionSections;

// The Generate Model page: the "Generate" action (Ctrl+Return) in the page's bar, the "Input"
// pane (JSON) and the "Output" pane (in the target language's editor mode, following the
// language picker at once), and the option form below them. The user's editor settings apply
// to both panes as they change. The panes give way to the option form down to
// paneMinimumHeight, so in a window of the default size the whole form shows below them.
class ToolGenerateModelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int paneMinimumHeight = 300;

    // The editors follow the editor settings of `store`.
    ToolGenerateModelView(ToolGenerateModelManager& manager, Store& store, QWidget* parent = nullptr);

    QPushButton* generateButton() const { return m_generate; }
    ToolAceEditorIOView* ioView() const { return m_io; }
    ToolGenerateModelOptionSections* optionSections() const { return m_options; }

private:
    void applyEditorOptions();

    ToolGenerateModelManager& m_manager;
    Store& m_store;
    QPushButton* m_generate = nullptr;
    ToolAceEditorIOView* m_io = nullptr;
    ToolGenerateModelOptionSections* m_options = nullptr;
};

} // namespace brindlet
