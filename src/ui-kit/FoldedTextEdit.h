#pragma once

#include <QPlainTextEdit>
#include <QString>

class QKeyEvent;
class QMimeData;

namespace plimsworth {

class LongLineFolding;

// A plain text editor over a document that shows long lines in parts (FoldedTextDocument): the
// keys act on the text itself, never on the breaks between parts. What is typed, pasted or dropped
// goes in through FoldedTextDocument::insert, never with a break's mark, so a line break typed is
// always the text's own, and a long pasted line is cut into parts. Backspace just after a break, and Delete just before
// one, remove the character beyond it. Copy (and dragging) takes the text's own characters.
//
// The owner keeps the folding of the document (FoldedTextDocument::followEdit on every edit) and
// hands it over at construction; it must outlive the editor.
class FoldedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FoldedTextEdit(const LongLineFolding& folding, QWidget* parent = nullptr);

    // Whether a key's text is one that typing puts in (no control characters).
    static bool isTypedText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void type(const QString& text);

    const LongLineFolding& m_folding;
};

} // namespace plimsworth
