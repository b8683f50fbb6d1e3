/*
 * Fills a menu with text commands and routes each to the view that had the focus last. Focus
 * changes are remembered in m_focus, update() derives from it which actions are enabled, and each
 * command looks its target up again when it runs, doing nothing if there is none. The same two
 * target functions serve both the enabling and the running, so the two agree on what can be acted
 * on.
 */
#include "app/FormatCommands.h"

#include "editors/web/EditorView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>

#include <algorithm>

namespace brindlet {

namespace {

// Walks from the widget up through its parents, since the focus may sit on a child of the view.
// The cast comes before the window test, so a top-level T is still found, but the search does not
// pass on into the window's own parent.
template <class T> T* enclosing(QWidget* widget)
{
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* found = qobject_cast<T*>(at)) {
            return found;
        }
        if (at->isWindow()) {
            break;
        }
    }
    return nullptr;
}

} // namespace

FormatCommands::FormatCommands(QMenu* menu)
    : QObject(menu)
    , m_bold(menu->addAction(QStringLiteral("&Bold"), this, &FormatCommands::toggleBold))
    , m_italic(menu->addAction(QStringLiteral("&Italic"), this, &FormatCommands::toggleItalic))
    , m_underline(menu->addAction(QStringLiteral("&Underline"), this, &FormatCommands::toggleUnderline))
{
    menu->addSeparator();
    m_bigger = menu->addAction(QStringLiteral("Bi&gger"), this, [this] { changeFontSize(1); });
    m_smaller = menu->addAction(QStringLiteral("&Smaller"), this, [this] { changeFontSize(-1); });
    m_bold->setShortcut(QKeySequence::Bold);
    m_italic->setShortcut(QKeySequence::Italic);
    m_underline->setShortcut(QKeySequence::Underline);
    m_bigger->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    m_smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    // Disabled commands let their keys through to the focused view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    // A view can turn read-only or change its font size without a focus change, so the state is
    // worked out again before the menu shows.
    connect(menu, &QMenu::aboutToShow, this, &FormatCommands::update);
    m_focus = QApplication::focusWidget();
    update();
}

// Only the nearest QTextEdit counts: if that one is read-only, disabled or plain text, the result
// is nullptr even when another one encloses it.
QTextEdit* FormatCommands::richTextTarget(QWidget* focus)
{
    auto* edit = enclosing<QTextEdit>(focus);
    return edit != nullptr && edit->acceptRichText() && !edit->isReadOnly() && edit->isEnabled() ? edit : nullptr;
}

EditorView* FormatCommands::codeEditorTarget(QWidget* focus)
{
    auto* editor = enclosing<EditorView>(focus);
    return editor != nullptr && editor->isEnabled() ? editor : nullptr;
}

void FormatCommands::focusChanged(QWidget* now)
{
    if (qobject_cast<QMenuBar*>(now) != nullptr || qobject_cast<QMenu*>(now) != nullptr) {
        return;
    }
    // A null focus is stored too, which disables the five commands.
    m_focus = now;
    update();
}

void FormatCommands::update()
{
    QWidget* focus = m_focus;
    const bool rich = richTextTarget(focus) != nullptr;
    for (QAction* action : { m_bold, m_italic, m_underline }) {
        action->setEnabled(rich);
    }
    EditorView* editor = codeEditorTarget(focus);
    // The 0 is a filler for the case without an editor; both tests below check the editor first.
    const qint64 size = editor != nullptr ? editor->option().fontSize : 0;
    m_bigger->setEnabled(editor != nullptr && size < biggestFontSize);
    m_smaller->setEnabled(editor != nullptr && size > smallestFontSize);
}

void FormatCommands::toggleBold()
{
    if (QTextEdit* edit = richTextTarget(m_focus)) {
        // Every weight above Normal counts as bold, so DemiBold text goes to Normal on the first
        // toggle.
        edit->setFontWeight(edit->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    }
}

void FormatCommands::toggleItalic()
{
    if (QTextEdit* edit = richTextTarget(m_focus)) {
        edit->setFontItalic(!edit->fontItalic());
    }
}

void FormatCommands::toggleUnderline()
{
    if (QTextEdit* edit = richTextTarget(m_focus)) {
        edit->setFontUnderline(!edit->fontUnderline());
    }
}

void FormatCommands::changeFontSize(int step)
{
    EditorView* editor = codeEditorTarget(m_focus);
    if (editor == nullptr) {
        return;
    }
    Option option = editor->option();
    // Clamping also pulls in a size that was outside the range: 3 with a step of 1 gives 4, which
    // becomes 5. At 100 a further step gives 101 and stays 100.
    option.fontSize = std::clamp<qint64>(option.fontSize + step, smallestFontSize, biggestFontSize);
    editor->setOption(option);
    update();
}

} // namespace brindlet
