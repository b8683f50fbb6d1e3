#pragma once

#include "editors/native/HighlightSpan.h"
#include "foundation/Debouncer.h"

#include <QList>
#include <QSyntaxHighlighter>

#include <optional>

namespace plimsworth {
class FoldedTextDocument;
}

namespace gallimont {

class Highlighter;

// Colours a text document with a Highlighter by language and the highlighter's current theme.
//
// The runs of the whole text are kept; each block takes its formats from them. After an edit
// the runs are moved along with the text at once (an insertion inside a run widens it), so the
// edited line redraws in the old colours, then the whole text is highlighted again: at once up
// to `immediateLimit` UTF-16 units, otherwise `delay` seconds after the last edit on a worker
// thread (typing in a large file never waits for the script), the result kept only when the
// text has not changed since. Blocks whose runs changed are recoloured, so closing a comment
// recolours every line after it.
//
// A line longer than `longestColouredLine` units (a minified bundle, Base64) is left uncoloured:
// the highlighter reads the text without it, so it costs nothing, and the lines around it keep
// their colours. When the document shows long lines in parts (`folded`), the text highlighted
// is the text itself, and the runs are placed around the parts' breaks.
class HighlightingTextStorage : public QSyntaxHighlighter {
    Q_OBJECT
public:
    static constexpr qsizetype immediateLimit = 50 * 1024;
    static constexpr qsizetype longestColouredLine = 20000;
    static constexpr double delay = 0.3;

    HighlightingTextStorage(
        Highlighter* highlighter, QTextDocument* document, const plimsworth::FoldedTextDocument* folded = nullptr);
    ~HighlightingTextStorage() override;

    Highlighter* highlighter() const { return m_highlighter; }
    std::optional<QString> language() const { return m_language; }
    // Recolours the text for `language` when it differs (two absent values are equal).
    void setLanguage(const std::optional<QString>& language);
    // Redraws every block with the current theme's formats.
    void themeDidChange();

    // The runs in force (for tests and measurements).
    const QList<HighlightSpan>& spans() const { return m_spans; }
    // Whether a highlight of the current text is still to come (waiting or on the worker).
    bool isPending() const { return m_debouncer.isPending() || m_requestedRevision >= 0; }

    // The document's text with one "\n" per block break, as the highlighter sees it.
    static QString plainText(const QTextDocument& document);

signals:
    // A new set of runs was applied.
    void didHighlight();

protected:
    void highlightBlock(const QString& text) override;

private:
    void documentDidChange(int position, int removed, int added);
    // The text as it is, line breaks as "\n".
    QString text() const;
    // Runs over the text placed in the document.
    QList<HighlightSpan> inDocument(QList<HighlightSpan> spans) const;
    void highlightText(bool redraw);
    void highlightInBackground();
    void apply(QList<HighlightSpan> spans);

    Highlighter* m_highlighter;
    const plimsworth::FoldedTextDocument* m_folded;
    std::optional<QString> m_language;
    QList<HighlightSpan> m_spans;
    int m_lastRevision = -1;
    int m_requestedRevision = -1;
    plimsworth::Debouncer m_debouncer { delay };
};

} // namespace gallimont
