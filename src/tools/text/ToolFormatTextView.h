#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace brindlet {

class SectionView;
class ToolFormatTextManager;
class ToolIOView;

// Below the text panes of the Format Text tool: the list of transforms with its "plus" and
// "minus" buttons, and the editor of the selected transform ("Name" and "Function"). While
// nothing is selected the editor shows an empty transform; typing into it makes a real one.
class ToolFormatTextOptionView : public QWidget {
    Q_OBJECT
public:
    explicit ToolFormatTextOptionView(ToolFormatTextManager& manager, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* deleteButton() const { return m_delete; }
    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* scriptEditor() const { return m_script; }
    SectionView* functionSection() const { return m_function; }

    // As high as it can be made: the text panes above take the spare height first (up to
    // their greatest), then the list grows, so a short window shows the panes, the list and
    // its buttons without scrolling. (No height for width: that would ask for the full list.)
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    static constexpr int listWidth = 300;
    // The list's full height, and the least it shrinks to on a short window.
    static constexpr int listHeight = 500;
    static constexpr int listMinimumHeight = 150;
    static constexpr int scriptMinimumHeight = 120;

private:
    void showTransforms();
    void showSelected();

    ToolFormatTextManager& m_manager;
    QListWidget* m_list = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_script = nullptr;
    SectionView* m_function = nullptr;
};

// The Format Text tool's page: a bar with the "Format" button (Ctrl+Return) over the "Input"
// and "Output" panes, and the transforms below.
class ToolFormatTextView : public QWidget {
    Q_OBJECT
public:
    explicit ToolFormatTextView(ToolFormatTextManager& manager, QWidget* parent = nullptr);

    QPushButton* formatButton() const { return m_format; }
    ToolIOView* ioView() const { return m_io; }
    ToolFormatTextOptionView* optionView() const { return m_options; }

private:
    QPushButton* m_format = nullptr;
    ToolIOView* m_io = nullptr;
    ToolFormatTextOptionView* m_options = nullptr;
};

} // namespace brindlet
