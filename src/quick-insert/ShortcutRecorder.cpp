#include "quick-insert/ShortcutRecorder.h"

#include "quick-insert/GlobalShortcuts.h"

#include <QKeyEvent>

namespace brindlet {

ShortcutRecorder::ShortcutRecorder(const QString& name, GlobalShortcuts* shortcuts, QWidget* parent)
    : QKeySequenceEdit(parent)
    , m_name(name)
    , m_shortcuts(shortcuts ? shortcuts : &GlobalShortcuts::shared())
{
    showStored();
    // The clear button removes the combination, as Backspace does, and ends the recording too:
    // pressing it leaves the focus here, and the next keys (Ctrl+Q to quit, say) would
    // otherwise be stored in place of the cleared combination.
    setClearButtonEnabled(true);
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& shown) {
        if (shown.isEmpty() && m_shortcuts->shortcut(m_name)) {
            m_shortcuts->setShortcut(m_name, std::nullopt);
            clearFocus();
        }
    });
    connect(m_shortcuts, &GlobalShortcuts::shortcutChanged, this, [this](const QString& changed) {
        if (changed == m_name)
            showStored();
    });
}

void ShortcutRecorder::showStored()
{
    const auto combination = m_shortcuts->shortcut(m_name);
    const QKeySequence shown = combination ? QKeySequence(*combination) : QKeySequence();
    if (shown != keySequence())
        setKeySequence(shown);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr || key == Qt::Key_unknown
        || key == 0) {
        event->accept(); // a lone modifier is no combination
        return;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        showStored();
        clearFocus();
        event->accept();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        m_shortcuts->setShortcut(m_name, std::nullopt);
        clearFocus();
        event->accept();
        return;
    }
    m_shortcuts->setShortcut(m_name, QKeyCombination(modifiers, Qt::Key(key)));
    clearFocus();
    event->accept();
}

} // namespace brindlet
