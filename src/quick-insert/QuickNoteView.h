#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace brindlet {

class MenuBarViewModel;

// The quick note as the tray popover shows it: a one-line title ("Untitled" as placeholder), the
// text, and "Add" (disabled while the text is empty), which saves the note as a snippet.
class QuickNoteView : public QWidget {
    Q_OBJECT
public:
    explicit QuickNoteView(MenuBarViewModel& model, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* textEditor() const { return m_text; }
    QToolButton* addButton() const { return m_add; }

private:
    MenuBarViewModel& m_model;
    QLineEdit* m_title;
    QPlainTextEdit* m_text;
    QToolButton* m_add;
};

} // namespace brindlet
