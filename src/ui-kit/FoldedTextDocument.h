#pragma once

#include "foundation/LongLineFolding.h"

#include <QObject>
#include <QString>
#include <QTextCharFormat>

#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace plimsworth {

// A text document that shows long lines in parts (LongLineFolding) and knows the text itself,
// for editors that must stay quick with a line of megabytes: a text view lays a line out whole,
// on every edit, and a line without a place to break costs it time with the square of its length.
//
// The break between two parts of a line is a block break of the document marked as such (a
// property of its character format). Undo and redo put back exactly what an edit took away,
// formats included, so a break comes back as a break, never as a line break of the text. Every
// edit of the document, whoever makes it, is carried into text() as it happens: this object
// listens to the document before anything made after it, so a later listener to its changes
// reads the text already edited.
//
// Text put in through setText() and insert() has its long lines shown in parts; a part that
// grows by typing is not cut again. A caret may stand on either side of a break: both are the
// same place of the text.
//
//     FoldedTextDocument folded(editor->document());
//     folded.setText(megabyteLine);                // shown as parts of 2,048 units
//     folded.text();                                // the line, whole, with every edit typed since
//     folded.textBetween(cursor.selectionStart(), cursor.selectionEnd());   // what Copy takes
class FoldedTextDocument : public QObject {
    Q_OBJECT
public:
    // An edit of the text: `removed` (its units) at `position` gave way to `added` units, which
    // the document shows from `documentPosition` on, over `documentLength` (breaks included).
    struct TextEdit {
        qsizetype position = 0;
        QString removed;
        qsizetype added = 0;
        qsizetype documentPosition = 0;
        qsizetype documentLength = 0;
    };

    // Follows `document` from now on; its present contents are taken as they are. A
    // document without a layout gets the default one (a text view sets its own first).
    explicit FoldedTextDocument(QTextDocument* document);

    QTextDocument* document() const { return m_document; }
    // The text the document shows at this moment, line breaks as "\n" (a text going in or out
    // over several edits is read as far as it is in).
    const QString& text() const { return m_folding.text(); }
    // The document's text and the breaks between its parts, as they stand.
    const LongLineFolding& folding() const { return m_folding; }
    bool isFolded() const { return m_folding.isFolded(); }

    // A position of the document as a position of the text, and back (a text position where a
    // line is cut into parts is the end of the part before the break).
    qsizetype textPosition(qsizetype documentPosition) const { return m_folding.textPosition(documentPosition); }
    qsizetype documentPosition(qsizetype textPosition) const { return m_folding.shownPosition(textPosition); }
    // The document's characters [from, to) as they are in the text.
    QString textBetween(qsizetype from, qsizetype to) const { return m_folding.textBetween(from, to); }

    // Whether `block` ends in a break between two parts of one line of the text.
    static bool endsInPartBreak(const QTextBlock& block);
    // The format that marks a block break put in as a break between parts.
    static QTextCharFormat partBreakFormat();
    // The document's text and parts as they stand, read from its blocks and their marks.
    static LongLineFolding foldingOf(const QTextDocument& document);
    // Before Delete (`forward`) or Backspace with a caret and no selection: a caret just before,
    // or just after, a break steps over it, so that the key removes the character beyond it
    // rather than the break. Answers whether the caret moved.
    static bool stepOverPartBreak(QTextCursor& cursor, bool forward);

    // Room for a document that will hold `length` characters, `breaks` of them parts' breaks (a
    // text about to go in by chunks): the edits that append it are written into the text and the
    // shown text in place, never copying what is in already.
    void reserve(qsizetype length, qsizetype breaks) { m_folding.reserve(length, breaks); }

    // Replaces the whole text, as one edit (undoable); line breaks may be "\n", "\r\n", "\r".
    void setText(const QString& text);
    // Puts `text` in place of the cursor's selection, its long lines in parts, and leaves the
    // cursor after it. Every typed, pasted or replayed text goes in this way: in the format of
    // the characters around the cursor but never with a break's mark, which that format carries
    // in an empty part after a break, so that a line break put in is always the text's own.
    // Short text joins the typing before it in the undo history, as a key typed does.
    static void insert(QTextCursor& cursor, const QString& text);

signals:
    // After every edit of the characters (not of their formats), once text() has it.
    void textEdited(const plimsworth::FoldedTextDocument::TextEdit& edit);

private:
    // Carries an edit of the document (as its contentsChange reports it) into the folding of what
    // it showed before; an edit that cannot be followed reads the document as it is now.
    void contentsDidChange(int position, int removed, int added);
    // The offsets, from `position`, of the part breaks among the `length` characters there.
    static std::vector<qsizetype> partBreaksIn(const QTextDocument& document, int position, int length);
    // After a small edit of a large text: memory for the text's next copy, made ready on a
    // background thread (LongLineFolding::setSpare), so that a key typed into megabytes that a
    // tool also holds costs a copy, not the first touch of fresh memory.
    void prepareSpare();
    static void insertFolded(QTextCursor& cursor, const LongLineFolding& folded, const QTextCharFormat& format);

    QTextDocument* m_document;
    LongLineFolding m_folding;
    int m_revision;
    bool m_preparingSpare = false;
};

} // namespace plimsworth
