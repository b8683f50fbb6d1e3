#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

class EditorView;
class MenuBarViewModel;
class Store;

// The quick note as the tray popover shows it: a one-line title ("Untitled" as placeholder),
// "Add" (disabled while the text is empty), which saves the note as a snippet, and the text in
// the code editor with the editor settings of the store's preference (a change of them reaches
// it at once).
//
// The editor is made when the view is first shown, so a session that never opens the note never
// starts the web engine. Every edit goes into the model as it is reported; when the view hides,
// the edits still held back are handed on and the page is asked for the rest.
class QuickNoteView : public QWidget {
    Q_OBJECT
public:
    explicit QuickNoteView(MenuBarViewModel& model, QWidget* parent = nullptr);
    QuickNoteView(MenuBarViewModel& model, Store& store, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_title; }
    // The text's editor; nullptr until the view has first been shown.
    EditorView* textEditor() const { return m_editor; }
    QToolButton* addButton() const { return m_add; }

signals:
    // The text's editor was made (on the first showing).
    void editorCreated();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void makeEditor();
    void showModel();
    void collectEdits();

    MenuBarViewModel& m_model;
    Store& m_store;
    QVBoxLayout* m_layout;
    QLineEdit* m_title;
    QToolButton* m_add;
    // Holds the editor's place until it is made.
    QWidget* m_placeholder;
    EditorView* m_editor = nullptr;
};

} // namespace brindlet
