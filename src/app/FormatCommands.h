#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QTextEdit;
class QWidget;

namespace brindlet {

class EditorView;

// The Format menu's commands, each acting on the view that has the keyboard focus and disabled
// where it cannot act: Bold, Italic and Underline in an editable rich-text view (on the
// selection, or on what is typed next), Bigger and Smaller in a code editor (its font size, one
// point at a time within the sizes the settings allow; the editor settings set it again when
// they change).
class FormatCommands : public QObject {
    Q_OBJECT
public:
    // Fills `menu` with the commands and follows the focus of the application.
    explicit FormatCommands(QMenu* menu);

    QAction* boldAction() const { return m_bold; }
    QAction* italicAction() const { return m_italic; }
    QAction* underlineAction() const { return m_underline; }
    QAction* biggerAction() const { return m_bigger; }
    QAction* smallerAction() const { return m_smaller; }

    // The view each kind of command acts on for a focus in `focus` (nullptr: none).
    static QTextEdit* richTextTarget(QWidget* focus);
    static EditorView* codeEditorTarget(QWidget* focus);

    // Enables the commands that can act on the view focused last.
    void update();

    static constexpr int smallestFontSize = 5;
    static constexpr int biggestFontSize = 100;

private:
    void focusChanged(QWidget* now);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void changeFontSize(int step);

    QAction* m_bold;
    QAction* m_italic;
    QAction* m_underline;
    QAction* m_bigger;
    QAction* m_smaller;
    // The view last focused outside the menus (opening a menu from the keyboard focuses the
    // menu bar, and the commands act on the view the user was in).
    QPointer<QWidget> m_focus;
};

} // namespace brindlet
