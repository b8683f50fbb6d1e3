/*
 * Sends keys, paste and copy of a plain text editor to the unfolded text behind it. keyPressEvent
 * sorts a key into one of the overridable type functions or leaves it to the base class. Newlines,
 * typed text and pasted text meet in insertAtCaret, while deletions first move the caret past a
 * break. Edits are made on a copy of the cursor, which takes effect in the editor through
 * setTextCursor.
 */
#include "ui-kit/FoldedTextEdit.h"

#include "ui-kit/FoldedTextDocument.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace plimsworth {

FoldedTextEdit::FoldedTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_folded(new FoldedTextDocument(document()))
{
}

bool FoldedTextEdit::isTypedText(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    // Tab (0x09) is refused here, so its key goes on to the base class.
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

void FoldedTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Keypad keys carry a flag of their own; without dropping it, the keypad's Enter would fail
    // the `plain` test.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        typeNewline();
    } else if (key == Qt::Key_Backspace && plain) {
        typeBackspace();
    } else if (isTypedText(event->text())
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        typeText(event->text());
    } else {
        if (event == QKeySequence::Delete) {
            stepOverPartBreak(true);
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    ensureCursorVisible();
    event->accept();
}

void FoldedTextEdit::typeNewline()
{
    insertAtCaret(QStringLiteral("\n"));
}

void FoldedTextEdit::typeText(const QString& text)
{
    insertAtCaret(text);
}

void FoldedTextEdit::typeBackspace()
{
    // This must come before the cursor is copied, since a copy taken earlier would still stand at
    // the old side of the break.
    stepOverPartBreak(false);
    QTextCursor cursor = textCursor();
    cursor.deletePreviousChar();
    setTextCursor(cursor);
}

void FoldedTextEdit::insertAtCaret(const QString& text)
{
    QTextCursor cursor = textCursor();
    FoldedTextDocument::insert(cursor, text);
    setTextCursor(cursor);
}

void FoldedTextEdit::stepOverPartBreak(bool forward)
{
    QTextCursor cursor = textCursor();
    if (FoldedTextDocument::stepOverPartBreak(cursor, forward)) {
        setTextCursor(cursor);
    }
}

QMimeData* FoldedTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(m_folded->textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void FoldedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        return;
    }
    insertAtCaret(source->text());
    ensureCursorVisible();
}

} // namespace plimsworth
