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
// out over several turns).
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
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void type(const QString& text);

    FoldedTextDocument* m_folded;
};

} // namespace plimsworth
