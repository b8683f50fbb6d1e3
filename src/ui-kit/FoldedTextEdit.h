#pragma once

#include <QPlainTextEdit>
#include <QString>

class QKeyEvent;
class QMimeData;

namespace plimsworth {

class FoldedTextDocument;

// A plain text editor over a document that shows long lines in parts (FoldedTextDocument, which
// the editor keeps and which follows every edit of its document, whoever makes it): the keys act
// on the text itself, never on the breaks between parts. What is typed, pasted or dropped goes in
// through FoldedTextDocument::insert, never with a break's mark, so a line break typed is always
// the text's own, and a long pasted line is cut into parts. Backspace just after a break, and
// Delete just before one, remove the character beyond it. Copy (and dragging) takes the text's own
// characters, exactly those the editor shows at that moment (also while a long text is going in or
// out over several turns). An editor that does more with a key (indentation, closing pairs)
// overrides what the key does (typeNewline, typeText, typeBackspace), never how keys are read.
class FoldedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FoldedTextEdit(QWidget* parent = nullptr);

    // The document's text and parts. It hears of an edit before anything connected after the
    // editor was made.
    FoldedTextDocument& folded() const { return *m_folded; }

    // Whether a key's text is one that typing puts in (no control characters).
    static bool isTypedText(const QString& text);

protected:
    // Return or Enter (with Shift or not), a text typed, and Backspace (with Shift or not) on an
    // editable editor go to the type functions below, the caret then made visible; Delete first
    // steps over a break; every other key is the plain editor's.
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

    // What the keys do: a line break, the key's text, and Backspace (which removes the selection,
    // else the character before the caret, beyond a break).
    virtual void typeNewline();
    virtual void typeText(const QString& text);
    virtual void typeBackspace();

    // Puts `text` in place of the selection through FoldedTextDocument::insert, the caret after it.
    void insertAtCaret(const QString& text);
    // A caret without a selection next to a break steps over it (before Delete, `forward`, or
    // Backspace), so the deletion reaches a character of the text.
    void stepOverPartBreak(bool forward);

private:
    FoldedTextDocument* m_folded;
};

} // namespace plimsworth
